#include "extract/Segmentation.h"

#include "extract/BlockGrid.h"

#include <algorithm>
#include <vector>

namespace fp {

namespace {
// Grey-level spread below which nothing is a ridge, whatever the rest of the image looks like.
constexpr float kMinSpread = 6.0f;
// A block needs this share of the spread seen in the print's well-contrasted part; dry or light
// regions of one impression stay in while the sensor's empty glass (or a capacitive pad's
// texture) drops out.
constexpr float kRelativeSpread = 0.3f;
// Random texture scores about 0.05 over a 40 px window; even blotchy ridges 0.3 or more.
constexpr float kMinCoherence = 0.15f;
// A print block keeps this share of the filtered-energy ratio of the print's best-ridged blocks
// (the 90th percentile).
constexpr float kRelativeRidgeEnergy = 0.15f;
// Closing radius in blocks: bridges the dry or smudged patches inside a print.
constexpr int kCloseRadius = 2;

using Mask = Plane<std::uint8_t>;

// Majority vote over the 3x3 neighbourhood: removes speckles and closes pinholes.
Mask majority(const Mask& m)
{
    Mask out(m.width, m.height);
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            int on = 0, all = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (m.contains(x + dx, y + dy)) {
                        ++all;
                        on += m.at(x + dx, y + dy);
                    }
            out.at(x, y) = static_cast<std::uint8_t>(2 * on > all ? 1 : 0);
        }
    }
    return out;
}

// Dilation (grow = true) or erosion by a square of the given radius; beyond the plane is background.
Mask morph(const Mask& m, int radius, bool grow)
{
    Mask out(m.width, m.height);
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            bool any = false, all = true;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const bool v = m.contains(x + dx, y + dy) && m.at(x + dx, y + dy) != 0;
                    any = any || v;
                    all = all && v;
                }
            out.at(x, y) = static_cast<std::uint8_t>(grow ? any : all);
        }
    }
    return out;
}

// Closing on a plane padded by the radius, so that a print cut by the image's edge keeps its edge
// blocks while a strip of background between print and edge stays background.
Mask close(const Mask& m, int radius)
{
    Mask padded(m.width + 2 * radius, m.height + 2 * radius);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            padded.at(x + radius, y + radius) = m.at(x, y);
    const Mask closed = morph(morph(padded, radius, true), radius, false);
    Mask out(m.width, m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            out.at(x, y) = closed.at(x + radius, y + radius);
    return out;
}

// Labels 4-connected regions of `value`; returns the label plane and the size of each label.
std::vector<int> label(const Mask& m, std::uint8_t value, Plane<int>& labels)
{
    labels = Plane<int>(m.width, m.height, -1);
    std::vector<int> sizes;
    std::vector<int> stack;
    for (int start = 0; start < static_cast<int>(m.data.size()); ++start) {
        if (m.data[static_cast<std::size_t>(start)] != value || labels.data[static_cast<std::size_t>(start)] >= 0)
            continue;
        const int id = static_cast<int>(sizes.size());
        sizes.push_back(0);
        stack.push_back(start);
        labels.data[static_cast<std::size_t>(start)] = id;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            ++sizes.back();
            const int x = p % m.width, y = p / m.width;
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (!m.contains(nx[k], ny[k]))
                    continue;
                const int q = ny[k] * m.width + nx[k];
                if (m.data[static_cast<std::size_t>(q)] == value && labels.data[static_cast<std::size_t>(q)] < 0) {
                    labels.data[static_cast<std::size_t>(q)] = id;
                    stack.push_back(q);
                }
            }
        }
    }
    return sizes;
}

} // namespace

int countForeground(const Plane<std::uint8_t>& mask)
{
    return static_cast<int>(std::count(mask.data.begin(), mask.data.end(), std::uint8_t{1}));
}

Plane<std::uint8_t> segmentPrint(const BlockContrast& contrast, const OrientationField& field)
{
    const int cols = contrast.stddev.width;
    const int rows = contrast.stddev.height;
    Mask mask(cols, rows);
    if (cols == 0 || rows == 0)
        return mask;

    // The reference spread: a high percentile, so a print covering only part of the glass still sets it.
    std::vector<float> spreads = contrast.ridgeSpread.data;
    const auto nth = spreads.begin() + static_cast<std::ptrdiff_t>(spreads.size() * 9 / 10);
    std::nth_element(spreads.begin(), nth, spreads.end());
    const float threshold = std::max(kMinSpread, kRelativeSpread * *nth);

    for (std::size_t i = 0; i < mask.data.size(); ++i)
        mask.data[i] = static_cast<std::uint8_t>(contrast.ridgeSpread.data[i] >= threshold &&
                                                 field.wideCoherence.data[i] >= kMinCoherence);
    return solidRegion(mask, true);
}

Plane<std::uint8_t> keepFilteredRidges(const Plane<std::uint8_t>& mask, const Plane<float>& normalized,
                                       const Plane<float>& filtered)
{
    const int cols = mask.width, rows = mask.height;
    Plane<float> in(cols, rows), out(cols, rows);
    for (int y = 0; y < normalized.height; ++y) {
        const float* a = normalized.row(y);
        const float* b = filtered.row(y);
        const int by = y / kBlockSize;
        for (int bx = 0; bx < cols; ++bx) {
            if (!mask.at(bx, by))
                continue;
            float sa = 0, sb = 0;
            const int x1 = std::min(normalized.width, (bx + 1) * kBlockSize);
            for (int x = bx * kBlockSize; x < x1; ++x) {
                sa += a[x] * a[x];
                sb += b[x] * b[x];
            }
            in.at(bx, by) += sa;
            out.at(bx, by) += sb;
        }
    }
    // Over the print's own blocks only, so the edge of the print is judged by what lies inside it.
    const Plane<float> inSum = boxSumBlocks(in, 1);
    const Plane<float> outSum = boxSumBlocks(out, 1);
    Plane<float> ratio(cols, rows);
    std::vector<float> ratios;
    for (std::size_t i = 0; i < ratio.data.size(); ++i) {
        if (!mask.data[i] || inSum.data[i] <= 0)
            continue;
        ratio.data[i] = outSum.data[i] / inSum.data[i];
        ratios.push_back(ratio.data[i]);
    }
    if (ratios.empty())
        return mask;
    const auto nth = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() * 9 / 10);
    std::nth_element(ratios.begin(), nth, ratios.end());
    const float threshold = kRelativeRidgeEnergy * *nth;
    Plane<std::uint8_t> kept(cols, rows);
    for (std::size_t i = 0; i < kept.data.size(); ++i)
        kept.data[i] = static_cast<std::uint8_t>(mask.data[i] && ratio.data[i] >= threshold);
    // A blotch inside the print stays out: a hole where the filter found no ridges is no print.
    return solidRegion(std::move(kept), false);
}

Plane<std::uint8_t> solidRegion(Plane<std::uint8_t> mask, bool fillHoles)
{
    const int cols = mask.width, rows = mask.height;
    mask = majority(majority(mask));
    mask = close(mask, kCloseRadius);
    // One finger, one region: keep the largest and give it back the holes that noise punched in it.
    Plane<int> labels;
    const std::vector<int> sizes = label(mask, 1, labels);
    if (sizes.empty())
        return mask;
    const int best = static_cast<int>(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
    for (std::size_t i = 0; i < mask.data.size(); ++i)
        mask.data[i] = static_cast<std::uint8_t>(labels.data[i] == best);
    if (!fillHoles)
        return mask;
    Plane<int> holes;
    label(mask, 0, holes);
    std::vector<std::uint8_t> touchesEdge(static_cast<std::size_t>(cols * rows + 1), 0);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            if ((x == 0 || y == 0 || x == cols - 1 || y == rows - 1) && holes.at(x, y) >= 0)
                touchesEdge[static_cast<std::size_t>(holes.at(x, y))] = 1;
    for (std::size_t i = 0; i < mask.data.size(); ++i)
        if (holes.data[i] >= 0 && !touchesEdge[static_cast<std::size_t>(holes.data[i])])
            mask.data[i] = 1;
    return mask;
}

} // namespace fp
