#include "extract/Extractor.h"

#include "extract/GaborEnhancement.h"
#include "extract/MinutiaeDetection.h"
#include "extract/MinutiaeFilter.h"
#include "extract/Normalize.h"
#include "extract/OrientationField.h"
#include "extract/Quality.h"
#include "extract/Resample.h"
#include "extract/RidgeFrequency.h"
#include "extract/Segmentation.h"
#include "extract/Thinning.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace fp {

namespace {
// Resolutions outside this range are not fingerprint scans we could resample meaningfully.
constexpr int kMinDpi = 250;
constexpr int kMaxDpi = 1200;
// Below this many working pixels a side there is no room for even a few ridges.
constexpr int kMinSide = 32;
// Orientation measured again on the filtered ridges, then the grey image filtered again: each pass
// costs about 1.5 ms on a 500 dpi print (FVC2002 average EER 3.7% with none, 3.2% after one,
// 3.0% after two, 2.75% after three, no better after four).
constexpr int kRefinePasses = 3;
// Averaging window of the refined orientation, in blocks either side (24 px).
constexpr int kRefinedSmoothRadius = 1;

// The image-sized planes of one extraction. Each thread keeps its own between calls: fresh
// storage for every image costs more than the work on it (the pages are faulted in anew each time).
struct Workspace {
    Plane<float> grey;
    Normalized norm;
    PaddedImage padded;
    Plane<float> enhanced;
    Skeleton skeleton;
    ThinningScratch thinning;
};
// Zeroes the filtered image outside the print's blocks.
void clearOutside(const Plane<std::uint8_t>& mask, Plane<float>& img)
{
    for (int y = 0; y < img.height; ++y) {
        float* row = img.row(y);
        const int by = y / kBlockSize;
        for (int bx = 0; bx < mask.width; ++bx)
            if (!mask.at(bx, by))
                std::fill(row + bx * kBlockSize, row + std::min(img.width, (bx + 1) * kBlockSize), 0.0f);
    }
}
} // namespace

Result<Features> extractFeatures(const Image& image) { return extractFeatures(image, ExtractorOptions{}); }

Result<Features> extractFeatures(const Image& image, const ExtractorOptions& options)
{
    return extractFeatures(image, options, nullptr);
}

Result<Features> extractFeatures(const Image& image, const ExtractorOptions& options, ExtractionTrace* trace)
{
    if (image.empty() || image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
        return makeError(ErrorCode::InvalidArgument, "empty or inconsistent image");
    const int dpi = image.dpi > 0 ? image.dpi : kWorkingDpi;
    if (dpi < kMinDpi || dpi > kMaxDpi)
        return makeError(ErrorCode::InvalidArgument, "unsupported image resolution " + std::to_string(dpi) + " dpi");

    Features features;
    features.width = image.width;
    features.height = image.height;
    features.dpi = dpi;

    thread_local Workspace work;
    const float scale = workingScale(dpi);
    resampleToWorking(image, scale, work.grey);
    const Plane<float>& grey = work.grey;
    if (grey.width < kMinSide || grey.height < kMinSide)
        return features; // quality 0: too small to hold a print

    normalize(grey, work.norm);
    const Normalized& norm = work.norm;
    // The grey image's own field: it says how clear the ridges really are, which the print's
    // outline and every quality judgement rest on.
    const OrientationField greyField = estimateOrientation(norm.plane);
    Plane<std::uint8_t> mask = segmentPrint(norm.contrast, greyField);
    features.quality = imageQuality(greyField, mask);
    if (trace) {
        trace->scale = scale;
        trace->blockMask = mask;
    }
    if (features.quality == 0)
        return features;

    Plane<float> period = estimateRidgePeriod(norm.plane, greyField, mask);
    OrientationField field = greyField;
    padForEnhancement(norm.plane, mask.width, mask.height, work.padded);
    Plane<float>& enhanced = work.enhanced;
    enhanceRidges(work.padded, field, period, mask, enhanced);
    // Blocks the filter could make no ridges of leave the print before anything is measured on them.
    mask = keepFilteredRidges(mask, norm.plane, enhanced);
    clearOutside(mask, enhanced);
    if (trace)
        trace->blockMask = mask;
    // The filtered ridges are far cleaner than the grey image the field was measured on: measured
    // again on them, over a narrower window that keeps the curvature near cores and deltas, the
    // field is truer, and filtering the grey image again with it gives truer ridges.
    for (int pass = 0; pass < kRefinePasses; ++pass) {
        field = estimateOrientation(enhanced, kRefinedSmoothRadius);
        // The period is read off a grey profile across the ridges: once the direction is truer,
        // so is the profile. Once is enough (FMR 0.1% point 8.0% -> 7.1% of genuine pairs lost).
        // The grey profile carries pores, sweat and breaks; the filtered ridges' profile is clean but
        // leans towards the period the filter was tuned to: the two readings are weighed together.
        if (pass == 0)
            period = estimateRidgePeriod(norm.plane, enhanced, field, mask);
        enhanceRidges(work.padded, field, period, mask, enhanced);
    }
    Skeleton& skeleton = work.skeleton;
    thinRidges(enhanced, mask, skeleton, work.thinning);
    if (trace) {
        trace->filtered = enhanced;
        trace->ridges.assign(grey.width, grey.height);
        for (int y = 0; y < grey.height; ++y)
            for (int x = 0; x < grey.width; ++x)
                trace->ridges.at(x, y) = static_cast<std::uint8_t>(skeleton.on(x, y));
    }
    const std::vector<Candidate> candidates = detectMinutiae(skeleton, field, mask);
    const FilterContext context{mask, period, field, grey.width, grey.height};
    const FilterContext greyContext{mask, period, greyField, grey.width, grey.height};
    const std::vector<Candidate> kept = removeFalseMinutiae(candidates, context);

    features.minutiae.reserve(kept.size());
    constexpr float twoPi = 2 * std::numbers::pi_v<float>;
    for (const Candidate& c : kept) {
        Minutia m;
        m.x = std::clamp((static_cast<float>(c.x) + 0.5f) / scale - 0.5f, 0.0f, static_cast<float>(image.width - 1));
        m.y = std::clamp((static_cast<float>(c.y) + 0.5f) / scale - 0.5f, 0.0f, static_cast<float>(image.height - 1));
        // Image axes have y down; minutia angles turn counter-clockwise on screen.
        float a = -c.direction;
        a = std::fmod(a, twoPi);
        if (a < 0)
            a += twoPi;
        m.angle = a >= twoPi ? 0.0f : a;
        m.type = c.type;
        m.quality = minutiaQuality(c, greyContext);
        features.minutiae.push_back(m);
    }
    std::stable_sort(features.minutiae.begin(), features.minutiae.end(),
                     [](const Minutia& a, const Minutia& b) { return a.quality > b.quality; });
    if (options.maxMinutiae > 0 && features.minutiae.size() > static_cast<std::size_t>(options.maxMinutiae))
        features.minutiae.resize(static_cast<std::size_t>(options.maxMinutiae));
    return features;
}

} // namespace fp
