// Decoding cost per image format, on a real FVC impression when available (else a generated
// pattern of the same size), and the template byte and text forms.
#include "image/ImageCodec.h"
#include "template/TemplateCodec.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

// Without the real impression, a 388 x 374 pattern of 4 x 5 pixel cells that alternate between 228
// and 28.
fp::Image sampleImage() {
    const std::filesystem::path file = std::filesystem::path(TAVO_FINGERPRINTS_DIR) / "fvc2002/DB1_B/101_1.tif";
    if (auto image = fp::loadImageFile(file.string()))
        return std::move(*image);
    fp::Image image(388, 374);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.at(x, y) = static_cast<std::uint8_t>(128 + 100 * ((x / 4 + y / 5) % 2 ? 1 : -1));
    return image;
}

// A missing file gives an empty vector, which decode reports as skipped.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void decode(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    // One decode runs before timing so that bad input skips the benchmark instead of timing a
    // failure.
    if (bytes.empty() || !fp::decodeImage(bytes).ok()) {
        state.SkipWithError("no sample bytes");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(fp::decodeImage(bytes));
    // Throughput is counted on the encoded size, which differs per format.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The sample image is made and encoded before timing, so only the decode is measured.
void BM_DecodeBmp(benchmark::State& state) { decode(state, *fp::encodeBmp(sampleImage())); }
void BM_DecodePng(benchmark::State& state) { decode(state, *fp::encodePng(sampleImage())); }
void BM_DecodeJpeg(benchmark::State& state) { decode(state, *fp::encodeJpeg(sampleImage(), 90)); }
// The real file is decoded as it is, so without it this benchmark is skipped rather than given the
// generated pattern.
void BM_DecodeTiff(benchmark::State& state) {
    decode(state, fileBytes(std::filesystem::path(TAVO_FINGERPRINTS_DIR) / "fvc2002/DB1_B/101_1.tif"));
}
void BM_DecodePgm(benchmark::State& state) {
    const fp::Image image = sampleImage();
    // A binary P5 header (width, height, maximum 255) followed by the image's pixel bytes
    // unchanged.
    const std::string header = "P5\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), image.pixels.begin(), image.pixels.end());
    decode(state, bytes);
}

void BM_EncodeJpeg(benchmark::State& state) {
    const fp::Image image = sampleImage();
    for (auto _ : state)
        benchmark::DoNotOptimize(fp::encodeJpeg(image, 90));
}

fp::Features sampleFeatures() {
    // A fixed seed gives the same 40 endings every run: x in 0..387, y in 0..373, angle in
    // hundredths over 0..6.27.
    std::mt19937 random(1);
    fp::Features f;
    f.width = 388;
    f.height = 374;
    for (int i = 0; i < 40; ++i)
        f.minutiae.push_back({static_cast<float>(random() % 388), static_cast<float>(random() % 374),
                              static_cast<float>(random() % 628) / 100.0f, fp::MinutiaType::Ending, 60});
    return f;
}

void BM_TemplateDecode(benchmark::State& state) {
    const auto bytes = fp::encodeTemplate(sampleFeatures());
    for (auto _ : state)
        benchmark::DoNotOptimize(fp::decodeTemplate(bytes));
}

void BM_TemplateFromText(benchmark::State& state) {
    // The text form is made before the loop, so only the parse back is timed.
    const auto text = fp::templateToText(fp::encodeTemplate(sampleFeatures()));
    for (auto _ : state)
        benchmark::DoNotOptimize(fp::templateFromText(text));
}

} // namespace

BENCHMARK(BM_DecodeBmp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeTiff)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodePgm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeJpeg)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TemplateDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TemplateFromText)->Unit(benchmark::kMicrosecond);
