/*
 * Estimates the mean ridge period of an image from its spectrum. blockPower transforms one
 * 64-pixel block after removing its mean and reports the block's gray standard deviation.
 * dominantRidgePeriod tiles the image with whole blocks, skips flat blocks, sums each remaining
 * block's power into rings by rounded radius and turns the strongest ring into pixels per ridge.
 */
#include "RidgePeriod.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace synthtest {

namespace {

// Block side in pixels: ring r means r cycles per block, so its period is 64 / r pixels; partial
// blocks at the right and bottom edges are never read.
constexpr int kBlock = 64;

// Power of every frequency of one block by a separable discrete Fourier transform.
std::vector<double> blockPower(const fp::Image& image, int bx, int by, double& contrast)
{
    std::vector<double> v(kBlock * kBlock);
    double mean = 0;
    for (int y = 0; y < kBlock; ++y)
        for (int x = 0; x < kBlock; ++x)
            mean += v[y * kBlock + x] = image.at(bx + x, by + y);
    // Subtracting the mean empties the zero-frequency term, so plain brightness cannot win the
    // ring search.
    mean /= v.size();
    double var = 0;
    for (auto& p : v) {
        p -= mean;
        var += p * p;
    }
    contrast = std::sqrt(var / v.size());
    std::vector<std::complex<double>> rows(v.size()), out(v.size());
    const double w = -2 * std::numbers::pi / kBlock;
    // Rows first, then columns of the row sums: two passes of 64 terms per frequency instead of
    // one sum of 4096.
    for (int y = 0; y < kBlock; ++y)
        for (int u = 0; u < kBlock; ++u) {
            std::complex<double> s = 0;
            for (int x = 0; x < kBlock; ++x)
                s += v[y * kBlock + x] * std::polar(1.0, w * u * x);
            rows[y * kBlock + u] = s;
        }
    std::vector<double> power(v.size());
    for (int u = 0; u < kBlock; ++u)
        for (int f = 0; f < kBlock; ++f) {
            std::complex<double> s = 0;
            for (int y = 0; y < kBlock; ++y)
                s += rows[y * kBlock + u] * std::polar(1.0, w * f * y);
            // Power is indexed by vertical frequency f, then horizontal frequency u.
            power[f * kBlock + u] = std::norm(s);
        }
    return power;
}

} // namespace

double dominantRidgePeriod(const fp::Image& image)
{
    // Rings by radius in frequency steps of one cycle per block.
    std::vector<double> ring(kBlock / 2 + 1, 0.0);
    int used = 0;
    for (int by = 0; by + kBlock <= image.height; by += kBlock) {
        for (int bx = 0; bx + kBlock <= image.width; bx += kBlock) {
            double contrast = 0;
            const std::vector<double> power = blockPower(image, bx, by, contrast);
            if (contrast < 20) // background or nearly empty
                continue;
            ++used;
            for (int f = 0; f < kBlock; ++f)
                for (int u = 0; u < kBlock; ++u) {
                    // Indices above 32 stand for negative frequencies, so u = 60 counts as -4 and
                    // both halves of the spectrum fall on the same rings.
                    const int fu = u <= kBlock / 2 ? u : u - kBlock;
                    const int ff = f <= kBlock / 2 ? f : f - kBlock;
                    const int r = static_cast<int>(std::lround(std::hypot(fu, ff)));
                    // Rings 0 and 1 are left out, so no period above 32 pixels is reported; ring
                    // 32 is a 2-pixel period.
                    if (r >= 2 && r <= kBlock / 2)
                        ring[r] += power[f * kBlock + u];
                }
        }
    }
    // Returns 0 when no block passes the contrast test, including images narrower or shorter than
    // 64.
    if (used == 0)
        return 0;
    // Strict comparison keeps the smaller radius on ties.
    int best = 2;
    for (int r = 2; r <= kBlock / 2; ++r)
        if (ring[r] > ring[best])
            best = r;
    // Refine the peak between its neighbours (parabola through three rings).
    double peak = best;
    if (best > 2 && best < kBlock / 2) {
        const double a = ring[best - 1], b = ring[best], c = ring[best + 1];
        const double d = a - 2 * b + c;
        // Only a concave triple moves the peak: a=1, b=4, c=3 gives d=-4 and offset 0.25, so ring
        // 8.25 and a period of about 7.76 pixels.
        if (d < 0)
            peak += 0.5 * (a - c) / d;
    }
    return kBlock / peak;
}

} // namespace synthtest
