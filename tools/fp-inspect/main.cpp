// fp-inspect: the hardest genuine pairs of a set, and what extraction found in them.
//
//   fp-inspect tail DIR [COUNT]       the COUNT lowest-scoring genuine pairs (single impressions)
//   fp-inspect draw DIR A B OUT.ppm   impressions A and B of DIR (e.g. 101_1 101_4) side by side
#include "extract/Extractor.h"
#include "fp-eval/ImageSet.h"
#include "fp-eval/ParallelFor.h"
#include "fp-eval/Protocol.h"
#include "fp-inspect/Overlay.h"
#include "image/ImageCodec.h"
#include "match/Matcher.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace fp;

// Everything one impression yields: the trace and features for drawing, and the prepared template
// for matching.
struct Sample {
    Image image;
    Features features;
    MatchTemplate prepared;
    ExtractionTrace trace;
};

// Returns false if the image cannot be read or extraction fails; s may then be partly filled.
bool load(const std::string& path, int dpi, Sample& s)
{
    auto image = loadImageFile(path, dpi);
    if (!image)
        return false;
    s.image = std::move(*image);
    auto features = extractFeatures(s.image, ExtractorOptions{}, &s.trace);
    if (!features)
        return false;
    s.features = std::move(*features);
    s.prepared = prepareTemplate(s.features);
    return true;
}

// Gives names like "101_4", the same form that draw takes from the command line.
std::string nameOf(const eval::SampleId& id) { return std::to_string(id.finger) + "_" + std::to_string(id.impression); }

int tail(const eval::ImageSet& set, int count)
{
    std::vector<Sample> samples(set.files.size());
    // Each index writes only its own slot, so the threads share no writable state.
    eval::parallelFor(samples.size(), eval::defaultThreadCount(),
                      [&](std::size_t i) { load(set.files[i].path, set.dpi, samples[i]); });
    std::vector<eval::SampleId> ids;
    for (const auto& f : set.files)
        ids.push_back(f.id);
    struct Row {
        int score;
        std::size_t a, b;
    };
    std::vector<Row> rows;
    // matchScore takes the probe first; each row stores the candidate as a and the probe as b.
    for (const auto& pair : eval::genuinePairs(ids))
        rows.push_back({matchScore(samples[pair.probe].prepared, samples[pair.candidate].prepared), pair.candidate,
                        pair.probe});
    // Lowest scores first; std::sort is not stable, so rows with tied scores come in no fixed
    // order.
    std::sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) { return x.score < y.score; });
    // Prints at most count rows, fewer if the set has fewer genuine pairs.
    for (int i = 0; i < count && i < static_cast<int>(rows.size()); ++i) {
        const Row& r = rows[static_cast<std::size_t>(i)];
        const Features& fa = samples[r.a].features;
        const Features& fb = samples[r.b].features;
        std::printf("%3d  %-6s %-6s minutiae %3zu %3zu quality %3d %3d\n", r.score, nameOf(ids[r.a]).c_str(),
                    nameOf(ids[r.b]).c_str(), fa.minutiae.size(), fb.minutiae.size(), fa.quality, fb.quality);
    }
    return 0;
}

int draw(const eval::ImageSet& set, const std::string& a, const std::string& b, const std::string& out)
{
    // Linear search by name; the first file with that name wins.
    auto find = [&](const std::string& name) -> const eval::SampleFile* {
        for (const auto& f : set.files)
            if (nameOf(f.id) == name)
                return &f;
        return nullptr;
    };
    const eval::SampleFile* fa = find(a);
    const eval::SampleFile* fb = find(b);
    Sample sa, sb;
    if (!fa || !fb || !load(fa->path, set.dpi, sa) || !load(fb->path, set.dpi, sb)) {
        std::cerr << "cannot read " << a << " or " << b << "\n";
        return 1;
    }
    // Same argument order as tail: the second impression named is the probe.
    std::printf("score %d; minutiae %zu / %zu, quality %d / %d\n", matchScore(sb.prepared, sa.prepared),
                sa.features.minutiae.size(), sb.features.minutiae.size(), sa.features.quality, sb.features.quality);
    // Two images side by side with an 8-pixel gap; the gap and any space below the shorter image
    // stay white, as the Rgb constructor fills every byte with 255.
    inspect::Rgb canvas(sa.image.width + 8 + sb.image.width, std::max(sa.image.height, sb.image.height));
    inspect::drawOverlay(canvas, 0, sa.image, sa.features, sa.trace);
    inspect::drawOverlay(canvas, sa.image.width + 8, sb.image, sb.features, sb.trace);
    return inspect::writePpm(canvas, out) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    // tail needs at least DIR, while draw needs exactly DIR, A, B and OUT.
    if (args.size() < 2 || (args[0] != "tail" && args[0] != "draw") || (args[0] == "draw" && args.size() != 5)) {
        std::cerr << "usage: fp-inspect tail DIR [COUNT] | fp-inspect draw DIR A B OUT.ppm\n";
        return 2;
    }
    // No dpi is passed here, unlike fp-eval's --dpi.
    auto set = eval::listImageSet(args[1]);
    if (!set) {
        std::cerr << set.error().message << "\n";
        return 1;
    }
    if (args[0] == "tail")
        return tail(*set, args.size() > 2 ? std::stoi(args[2]) : 20);
    return draw(*set, args[2], args[3], args[4]);
}
