#include "extract/RidgeFrequency.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace fp {

namespace {
constexpr int kAcross = 32; // samples across the ridges: three or more periods
constexpr int kAlong = 12;  // samples along them, averaged to suppress pores and noise
constexpr float kTypicalPeriod = 9.0f; // adult fingers at 500 dpi
// Measuring every other block is plenty: the period changes slowly across a finger.
constexpr int kStride = 2;
// A peak of the normalised profile below this is no ridge.
constexpr float kMinPeak = 0.2f;
// Ridge spacings of a clean print still vary by about a tenth of a period from one ridge to the next:
// a reading that uneven counts as even, one much more uneven has missed or made up a ridge.
constexpr float kSpacingJitter = 0.1f;

struct Reading {
    float period = 0;   // 0 when the profile shows no regular ridges
    float unevenness = 0; // largest departure of one ridge spacing from the period, in periods
};

// Bilinear sample at the pixel (x0, y0) below and left of (x, y), which the caller has found inside
// together with its right and lower neighbours.
inline float sampleAt(const Plane<float>& img, int x0, int y0, float x, float y)
{
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const float* r0 = img.row(y0);
    const float* r1 = r0 + img.width;
    const float top = r0[x0] + fx * (r0[x0 + 1] - r0[x0]);
    const float bottom = r1[x0] + fx * (r1[x0 + 1] - r1[x0]);
    return top + fy * (bottom - top);
}

// The same, 0 outside the image.
float sample(const Plane<float>& img, float x, float y)
{
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    if (x0 < 0 || y0 < 0 || x0 + 1 >= img.width || y0 + 1 >= img.height)
        return 0.0f;
    return sampleAt(img, x0, y0, x, y);
}

using Profile = std::array<float, kAcross>;

// Profiles across the ridges through (cx, cy), of one image or of two of the same size at once (the
// second, when given, shares the sample positions and their weights): samples along the ridges
// averaged, then smoothed.
void sampleProfiles(const Plane<float>& img, const Plane<float>* other, float cx, float cy, float angle,
                    Profile& profile, Profile& otherProfile)
{
    const float rx = std::cos(angle), ry = std::sin(angle);
    const float nx = -ry, ny = rx;
    // The sampled rectangle reaches this far from its centre along either axis (with a pixel to spare).
    constexpr float kReach = kAcross / 2.0f + kAlong / 2.0f + 1.0f;
    const bool inside = cx - kReach >= 0 && cy - kReach >= 0 && cx + kReach + 1 < static_cast<float>(img.width) &&
                        cy + kReach + 1 < static_cast<float>(img.height);
    // Across positions in the inner loop: independent sums, so the samples overlap in the pipeline.
    Profile sig{}, otherSig{};
    for (int j = 0; j < kAlong; ++j) {
        const float t = static_cast<float>(j) - kAlong / 2.0f + 0.5f;
        for (int k = 0; k < kAcross; ++k) {
            const float d = static_cast<float>(k) - kAcross / 2.0f + 0.5f;
            const float x = cx + d * nx + t * rx, y = cy + d * ny + t * ry;
            const auto at = static_cast<std::size_t>(k);
            if (inside) {
                // Both coordinates are positive: truncation is the floor, without its cost.
                const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
                sig[at] += sampleAt(img, x0, y0, x, y);
                if (other)
                    otherSig[at] += sampleAt(*other, x0, y0, x, y);
            } else {
                sig[at] += sample(img, x, y);
                if (other)
                    otherSig[at] += sample(*other, x, y);
            }
        }
    }
    const auto smooth = [](Profile& raw, Profile& out) {
        for (float& v : raw)
            v /= kAlong;
        out = Profile{};
        for (int k = 1; k + 1 < kAcross; ++k)
            out[static_cast<std::size_t>(k)] = 0.25f * raw[static_cast<std::size_t>(k - 1)] +
                                               0.5f * raw[static_cast<std::size_t>(k)] +
                                               0.25f * raw[static_cast<std::size_t>(k + 1)];
    };
    smooth(sig, profile);
    if (other)
        smooth(otherSig, otherProfile);
}

// Peaks below minPeak (0.2 of the image's spread) are not ridges.
Reading readPeriod(const Profile& sm, float minPeak)
{
    // Peak positions; float, since a split ridge's centre lies midway between its halves.
    std::array<float, kAcross> centre{};
    float first = -1, last = -1;
    int lastPeak = -1, peaks = 0;
    for (int k = 1; k + 1 < kAcross - 1; ++k) {
        const float v = sm[static_cast<std::size_t>(k)];
        if (v > minPeak && v > sm[static_cast<std::size_t>(k - 1)] && v >= sm[static_cast<std::size_t>(k + 1)]) {
            // Two ridge centres are never closer than the shortest period: a peak that near the last one,
            // with no valley between them, is the same ridge split by a pore or a sweat channel (wet,
            // pored prints), not a ridge of its own. The ridge's centre is then midway between its two
            // halves. Close peaks with valleys between are left to count: grain, not ridges, whose
            // spacing the period's bounds reject.
            if (lastPeak >= 0 && static_cast<float>(k - lastPeak) < kMinRidgePeriod &&
                *std::min_element(sm.begin() + lastPeak, sm.begin() + k) > 0.0f) {
                last = 0.5f * static_cast<float>(lastPeak + k);
                centre[static_cast<std::size_t>(peaks - 1)] = last;
                if (peaks == 1)
                    first = last;
                lastPeak = -1; // a third peak that near is a ridge of its own again
                continue;
            }
            if (peaks == 0)
                first = static_cast<float>(k);
            last = static_cast<float>(k);
            lastPeak = k;
            centre[static_cast<std::size_t>(peaks)] = last;
            ++peaks;
        }
    }
    if (peaks < 2)
        return {};
    const float period = (last - first) / static_cast<float>(peaks - 1);
    if (period < kMinRidgePeriod - 1 || period > kMaxRidgePeriod + 2)
        return {};
    float worst = 0;
    for (int i = 1; i < peaks; ++i)
        worst = std::max(worst, std::fabs(centre[static_cast<std::size_t>(i)] -
                                          centre[static_cast<std::size_t>(i - 1)] - period));
    return {period, worst / period};
}

// Root mean square of the print's filtered ridges (0 outside the print).
float spreadOf(const Plane<float>& img)
{
    double sum = 0;
    std::size_t n = 0;
    for (const float v : img.data)
        if (v != 0.0f) {
            sum += static_cast<double>(v) * v;
            ++n;
        }
    return n > 0 ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 1.0f;
}

Plane<float> estimate(const Plane<float>& img, const Plane<float>* filtered, const OrientationField& field,
                      const Plane<std::uint8_t>& mask)
{
    const int cols = field.angle.width, rows = field.angle.height;
    if (filtered && (filtered->width != img.width || filtered->height != img.height))
        filtered = nullptr; // never so in the extractor; its profile could not share the samples
    const float filteredMinPeak = filtered ? kMinPeak * spreadOf(*filtered) : 0.0f;
    Plane<float> measured(cols, rows);
    double total = 0;
    int valid = 0;
    for (int by = 0; by < rows; by += kStride) {
        for (int bx = 0; bx < cols; bx += kStride) {
            if (!mask.at(bx, by))
                continue;
            const float cx = (bx + 0.5f) * kBlockSize, cy = (by + 0.5f) * kBlockSize;
            Profile greyProfile, filteredProfile;
            sampleProfiles(img, filtered, cx, cy, field.angle.at(bx, by), greyProfile, filteredProfile);
            const Reading grey = readPeriod(greyProfile, kMinPeak);
            float p = grey.period;
            // Where the grey profile shows regular ridges the filtered ridges' reading joins it, each
            // weighted by how evenly its ridges are spaced: a grey profile that misses a faint or broken
            // ridge spaces the others unevenly, and so do filtered ridges the filter made up. Where the
            // grey profile shows none (a crease, a blotch, the print's rim, the turmoil at a core) the
            // filtered ridges are what the filter drew there with its first guess, as often longer or
            // shorter than it as near it: such blocks are left to their neighbours, as before.
            if (filtered && p > 0) {
                const Reading clean = readPeriod(filteredProfile, filteredMinPeak);
                if (clean.period > 0) {
                    const float wg = 1.0f / (kSpacingJitter + grey.unevenness);
                    const float wf = 1.0f / (kSpacingJitter + clean.unevenness);
                    p = (wg * p + wf * clean.period) / (wg + wf);
                }
            }
            measured.at(bx, by) = p;
            if (p > 0) {
                total += p;
                ++valid;
            }
        }
    }
    const float fallback = valid > 0 ? static_cast<float>(total / valid) : kTypicalPeriod;

    // Every block takes the weighted mean of the measurements around it (wider search where
    // measurements are missing), which both fills gaps and smooths outliers.
    Plane<float> period(cols, rows, fallback);
    for (int by = 0; by < rows; ++by) {
        for (int bx = 0; bx < cols; ++bx) {
            for (int radius = 2; radius <= 6; radius += 2) {
                float s = 0, n = 0;
                // Only blocks on the measuring stride hold measurements.
                const int y0 = (std::max(0, by - radius) + kStride - 1) / kStride * kStride;
                const int x0 = (std::max(0, bx - radius) + kStride - 1) / kStride * kStride;
                for (int y = y0; y <= std::min(rows - 1, by + radius); y += kStride)
                    for (int x = x0; x <= std::min(cols - 1, bx + radius); x += kStride) {
                        const float p = measured.at(x, y);
                        if (p > 0) {
                            s += p;
                            n += 1;
                        }
                    }
                if (n >= 2 || (n >= 1 && radius >= 4)) {
                    period.at(bx, by) = s / n;
                    break;
                }
            }
            period.at(bx, by) = std::clamp(period.at(bx, by), kMinRidgePeriod, kMaxRidgePeriod);
        }
    }
    return period;
}

} // namespace

Plane<float> estimateRidgePeriod(const Plane<float>& normalized, const OrientationField& field,
                                 const Plane<std::uint8_t>& mask)
{
    return estimate(normalized, nullptr, field, mask);
}

Plane<float> estimateRidgePeriod(const Plane<float>& normalized, const Plane<float>& filtered,
                                 const OrientationField& field, const Plane<std::uint8_t>& mask)
{
    return estimate(normalized, &filtered, field, mask);
}

} // namespace fp
