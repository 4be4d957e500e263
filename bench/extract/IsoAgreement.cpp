// Agreement of our minutiae with third-party ISO 19794-2 minutiae of the same images: recall,
// precision and direction error per set. A measuring aid for extraction work, not a benchmark.
//   iso_agreement [--verbose] SETDIR ISODIR [SETDIR ISODIR ...]
// The ISO files of the FVC2002 sets are stretched to a 300 x 400 frame; they are scaled back to
// the image's own pixels here.
#include "extract/Extractor.h"
#include "image/ImageCodec.h"
#include "iso/Iso19794.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Both limits apply after their coordinates are scaled to our pixels; kMaxAngle is 30 degrees.
constexpr float kMaxDistance = 12.0f;
constexpr float kMaxAngle = kPi / 6;

// Chosen from the directory path alone: any path containing DB2 loads at 569 dpi.
int dpiFor(const std::string& dir)
{
    return dir.find("DB2") != std::string::npos ? 569 : 500;
}

// The remainder of the difference by 2π lies in [-π, π], so the gap is 0..π: for 0.1 and 6.2 the
// difference -6.1 becomes about 0.18.
float angleGap(float a, float b) { return std::abs(std::remainder(a - b, 2 * kPi)); }

// paired and typeAgree come from the pass that also checks direction; positioned, angleError and
// reversed come from the pass by position alone.
struct Tally {
    int ours = 0, theirs = 0, paired = 0, positioned = 0;
    double angleError = 0; // over minutiae paired by position alone
    int reversed = 0;      // position pairs pointing the opposite way
    int typeAgree = 0;
};

// Greedy pairing, nearest first.
void compare(const fp::Features& ours, const fp::Features& theirs, float sx, float sy, Tally& t, bool useAngle)
{
    struct Pair {
        float d;
        std::size_t i, j;
    };
    // Every candidate within the limits is listed, then taken shortest first while neither of its
    // minutiae is used yet, so each minutia is paired at most once.
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < ours.minutiae.size(); ++i)
        for (std::size_t j = 0; j < theirs.minutiae.size(); ++j) {
            const auto& a = ours.minutiae[i];
            const auto& b = theirs.minutiae[j];
            // Their coordinates are brought into our pixels: a 300-wide ISO frame over a 388-wide
            // image gives sx = 388 / 300 ≈ 1.29.
            const float d = std::hypot(a.x - b.x * sx, a.y - b.y * sy);
            if (d > kMaxDistance || (useAngle && angleGap(a.angle, b.angle) > kMaxAngle))
                continue;
            pairs.push_back({d, i, j});
        }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.d < b.d; });
    std::vector<char> usedA(ours.minutiae.size()), usedB(theirs.minutiae.size());
    for (const Pair& p : pairs) {
        if (usedA[p.i] || usedB[p.j])
            continue;
        usedA[p.i] = usedB[p.j] = 1;
        const auto& a = ours.minutiae[p.i];
        const auto& b = theirs.minutiae[p.j];
        if (useAngle) {
            ++t.paired;
            t.typeAgree += a.type == b.type ? 1 : 0;
        } else {
            ++t.positioned;
            const float g = angleGap(a.angle, b.angle);
            // A gap over 90 degrees counts as reversed and is kept out of the error sum, so a
            // flipped direction does not swamp the average.
            if (g > kPi / 2)
                ++t.reversed;
            else
                t.angleError += g;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    bool verbose = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--verbose")
            verbose = true;
        else
            args.emplace_back(argv[i]);
    }
    // Directories come in set and ISO pairs, so an odd count or none is a usage error.
    if (args.empty() || args.size() % 2 != 0) {
        std::fprintf(stderr, "usage: iso_agreement [--verbose] SETDIR ISODIR [SETDIR ISODIR ...]\n");
        return 2;
    }
    double recallSum = 0, precisionSum = 0;
    for (std::size_t s = 0; s < args.size(); s += 2) {
        const std::string setDir = args[s], isoDir = args[s + 1];
        std::vector<std::filesystem::path> images;
        for (const auto& e : std::filesystem::directory_iterator(setDir))
            if (e.path().extension() == ".tif")
                images.push_back(e.path());
        std::sort(images.begin(), images.end());
        Tally total;
        for (const auto& path : images) {
            auto img = fp::loadImageFile(path.string(), dpiFor(setDir));
            std::ifstream in(isoDir + "/" + path.stem().string() + ".iso", std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            auto iso = fp::importIso19794(bytes);
            // An image with no readable picture or ISO record, or no extraction result, is left
            // out of every count.
            if (!img || !iso)
                continue;
            auto ours = fp::extractFeatures(*img);
            if (!ours)
                continue;
            const float sx = static_cast<float>(img->width) / static_cast<float>(iso->width);
            const float sy = static_cast<float>(img->height) / static_cast<float>(iso->height);
            Tally t;
            t.ours = static_cast<int>(ours->minutiae.size());
            t.theirs = static_cast<int>(iso->minutiae.size());
            // Each pass has its own used flags, so a minutia can pair in both passes.
            compare(*ours, *iso, sx, sy, t, true);
            compare(*ours, *iso, sx, sy, t, false);
            if (verbose)
                std::printf("  %s: ours %d theirs %d paired %d quality %d\n", path.stem().c_str(), t.ours, t.theirs,
                            t.paired, ours->quality);
            total.ours += t.ours;
            total.theirs += t.theirs;
            total.paired += t.paired;
            total.positioned += t.positioned;
            total.angleError += t.angleError;
            total.reversed += t.reversed;
            total.typeAgree += t.typeAgree;
        }
        // recall is pairs over their minutiae and precision is pairs over ours; either is 0 when
        // its denominator is 0.
        const double recall = total.theirs ? static_cast<double>(total.paired) / total.theirs : 0;
        const double precision = total.ours ? static_cast<double>(total.paired) / total.ours : 0;
        recallSum += recall;
        precisionSum += precision;
        // The mean error is taken over pairs that are not reversed and shown in degrees.
        const int aligned = total.positioned - total.reversed;
        std::printf("%s: ours %d theirs %d recall %.3f precision %.3f angle error %.1f deg reversed %d type %.2f\n",
                    std::filesystem::path(setDir).filename().c_str(), total.ours, total.theirs, recall, precision,
                    aligned ? total.angleError / aligned * 180 / std::numbers::pi : 0.0, total.reversed,
                    total.paired ? static_cast<double>(total.typeAgree) / total.paired : 0.0);
    }
    // A plain mean of the per-set figures, so each set weighs the same whatever its number of
    // images.
    const double sets = static_cast<double>(args.size() / 2);
    std::printf("average: recall %.3f precision %.3f\n", recallSum / sets, precisionSum / sets);
    return 0;
}
