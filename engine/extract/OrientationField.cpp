#include "extract/OrientationField.h"

#include "extract/BlockGrid.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace fp {

namespace {
// Coherence over 3x3 blocks (24 px): local enough to see noise, wide enough for two ridges.
constexpr int kCoherenceRadius = 1;
// Orientation averaged over 5x5 blocks (40 px), weighted by coherence, so noisy blocks borrow
// from clean neighbours while curvature near cores and deltas survives.
constexpr int kSmoothRadius = 2;
} // namespace

float orientationDistance(float a, float b)
{
    float d = std::fmod(std::abs(a - b), std::numbers::pi_v<float>);
    return d > std::numbers::pi_v<float> / 2 ? std::numbers::pi_v<float> - d : d;
}

OrientationField estimateOrientation(const Plane<float>& img) { return estimateOrientation(img, kSmoothRadius); }

OrientationField estimateOrientation(const Plane<float>& img, int smoothRadius)
{
    const int cols = blockCols(img.width);
    const int rows = blockRows(img.height);
    Plane<float> gxx(cols, rows), gyy(cols, rows), gxy(cols, rows);
    const int w = img.width;
    const int h = img.height;
    // The gradients of a row first, in a loop the compiler vectorises, then their products summed
    // per block in pixel order.
    std::vector<float> gxs(static_cast<std::size_t>(w)), gys(static_cast<std::size_t>(w));
    for (int y = 1; y + 1 < h; ++y) {
        const float* up = img.row(y - 1);
        const float* mid = img.row(y);
        const float* down = img.row(y + 1);
        float* gxr = gxs.data();
        float* gyr = gys.data();
        for (int x = 1; x + 1 < w; ++x) {
            gxr[x] = (up[x + 1] + 2 * mid[x + 1] + down[x + 1]) - (up[x - 1] + 2 * mid[x - 1] + down[x - 1]);
            gyr[x] = (down[x - 1] + 2 * down[x] + down[x + 1]) - (up[x - 1] + 2 * up[x] + up[x + 1]);
        }
        const int by = y / kBlockSize;
        for (int bx = 0; bx < cols; ++bx) {
            const int x0 = std::max(1, bx * kBlockSize);
            const int x1 = std::min(w - 1, (bx + 1) * kBlockSize);
            float sxx = 0, syy = 0, sxy = 0;
            for (int x = x0; x < x1; ++x) {
                const float gx = gxr[x], gy = gyr[x];
                sxx += gx * gx;
                syy += gy * gy;
                sxy += gx * gy;
            }
            gxx.at(bx, by) += sxx;
            gyy.at(bx, by) += syy;
            gxy.at(bx, by) += sxy;
        }
    }

    Plane<float> vx(cols, rows), vy(cols, rows), energy(cols, rows);
    for (std::size_t i = 0; i < vx.data.size(); ++i) {
        vx.data[i] = gxx.data[i] - gyy.data[i];
        vy.data[i] = 2 * gxy.data[i];
        energy.data[i] = gxx.data[i] + gyy.data[i];
    }
    const Plane<float> lx = boxSumBlocks(vx, kCoherenceRadius);
    const Plane<float> ly = boxSumBlocks(vy, kCoherenceRadius);
    const Plane<float> le = boxSumBlocks(energy, kCoherenceRadius);

    OrientationField field;
    field.coherence = Plane<float>(cols, rows);
    Plane<float> ux(cols, rows), uy(cols, rows);
    for (std::size_t i = 0; i < lx.data.size(); ++i) {
        const float e = le.data[i];
        if (e <= 1e-6f)
            continue;
        const float mag = std::hypot(lx.data[i], ly.data[i]);
        field.coherence.data[i] = mag / e;
        ux.data[i] = lx.data[i] / e; // coherence-weighted unit vector of the doubled angle
        uy.data[i] = ly.data[i] / e;
    }
    const Plane<float> wx = boxSumBlocks(vx, kSmoothRadius);
    const Plane<float> wy = boxSumBlocks(vy, kSmoothRadius);
    const Plane<float> we = boxSumBlocks(energy, kSmoothRadius);
    field.wideCoherence = Plane<float>(cols, rows);
    for (std::size_t i = 0; i < wx.data.size(); ++i)
        if (we.data[i] > 1e-6f)
            field.wideCoherence.data[i] = std::hypot(wx.data[i], wy.data[i]) / we.data[i];

    const Plane<float> sx = boxSumBlocks(ux, smoothRadius);
    const Plane<float> sy = boxSumBlocks(uy, smoothRadius);
    field.angle = Plane<float>(cols, rows);
    constexpr float pi = std::numbers::pi_v<float>;
    for (std::size_t i = 0; i < sx.data.size(); ++i) {
        // The doubled angle of the gradient; ridges run perpendicular to it.
        float a = 0.5f * std::atan2(sy.data[i], sx.data[i]) + pi / 2;
        if (a >= pi)
            a -= pi;
        if (a < 0)
            a += pi;
        field.angle.data[i] = a;
    }
    return field;
}

} // namespace fp
