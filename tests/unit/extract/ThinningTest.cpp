// The word-parallel thinning against the rules applied one pixel at a time, on thick random strokes
// of many widths (rows that end inside a word, on a word's last bit, a word later).
#include "extract/Thinning.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace fp {
namespace {

using Binary = Plane<std::uint8_t>;

// Ring in the order N, NE, E, SE, S, SW, W, NW.
unsigned ringOf(const Binary& b, int x, int y)
{
    // Bit i is set when neighbour i, at offset (kRingDx[i], kRingDy[i]), is nonzero. (x, y) must
    // lie at least one pixel inside the plane, which every caller here keeps.
    unsigned code = 0;
    for (int i = 0; i < 8; ++i)
        code |= static_cast<unsigned>(b.at(x + kRingDx[static_cast<std::size_t>(i)], y + kRingDy[static_cast<std::size_t>(i)]) != 0) << i;
    return code;
}

// i & 7 wraps index 8 back to 0, so the i + 1 read for NW lands on N again and closes the ring.
bool on(unsigned code, int i) { return ((code >> (i & 7)) & 1u) != 0; }

// Zhang & Suen (1984): P2..P9 = N, NE, E, SE, S, SW, W, NW.
bool zhangSuenRemoves(unsigned code, int sub)
{
    // b counts set neighbours, and a counts off-to-on steps going once round the ring. With only N
    // and NE set, b = 2 and a = 1. With only N and E set, a = 2 because NE is off between them, so
    // that pixel stays.
    int b = 0, a = 0;
    for (int i = 0; i < 8; ++i) {
        b += on(code, i) ? 1 : 0;
        a += !on(code, i) && on(code, i + 1) ? 1 : 0;
    }
    const bool n = on(code, 0), e = on(code, 2), s = on(code, 4), w = on(code, 6);
    // Subiteration 0 keeps a pixel whose N, E and S are all set or whose E, S and W are all set.
    // Subiteration 1 uses N·E·W and N·S·W instead.
    const bool rule = sub == 0 ? !(n && e && s) && !(e && s && w) : !(n && e && w) && !(n && s && w);
    return b >= 2 && b <= 6 && a == 1 && rule;
}

// A staircase pixel: at least two neighbours, all in one 8-connected group.
bool staircase(unsigned code)
{
    int count = 0;
    for (int i = 0; i < 8; ++i)
        count += on(code, i) ? 1 : 0;
    if (count < 2)
        return false;
    // Flood fill over ring positions. Two positions join when their offsets differ by at most 1 on
    // each axis, so N joins NE and E but never S.
    int groups = 0;
    unsigned seen = 0;
    for (int start = 0; start < 8; ++start) {
        if (!on(code, start) || ((seen >> start) & 1u))
            continue;
        ++groups;
        std::vector<int> stack{start};
        seen |= 1u << start;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            for (int j = 0; j < 8; ++j) {
                const int dx = kRingDx[static_cast<std::size_t>(i)] - kRingDx[static_cast<std::size_t>(j)];
                const int dy = kRingDy[static_cast<std::size_t>(i)] - kRingDy[static_cast<std::size_t>(j)];
                if (on(code, j) && !((seen >> j) & 1u) && dx * dx <= 1 && dy * dy <= 1) {
                    seen |= 1u << j;
                    stack.push_back(j);
                }
            }
        }
    }
    // One group means removing the pixel can't split its neighbours. For example, N and E alone
    // form one group, so the inner corner of a one-pixel step is cleared.
    return groups == 1;
}

void thinOnePixelAtATime(Binary& b)
{
    // Both subiterations repeat until a full pass removes nothing.
    for (bool changed = true; changed;) {
        changed = false;
        for (int sub = 0; sub < 2; ++sub) {
            // Removals are collected before any pixel is cleared, so every decision in a
            // subiteration sees the plane as it stood at its start. Clearing in place would let
            // earlier removals change later decisions.
            std::vector<std::pair<int, int>> doomed;
            for (int y = 1; y + 1 < b.height; ++y)
                for (int x = 1; x + 1 < b.width; ++x)
                    if (b.at(x, y) && zhangSuenRemoves(ringOf(b, x, y), sub))
                        doomed.emplace_back(x, y);
            for (const auto& [x, y] : doomed)
                b.at(x, y) = 0;
            changed = changed || !doomed.empty();
        }
    }
    // Unlike the thinning passes, this sweep clears in place in raster order, so later pixels see
    // earlier removals. thinLines must reproduce that order to match bit for bit.
    for (int y = 1; y + 1 < b.height; ++y)
        for (int x = 1; x + 1 < b.width; ++x)
            if (b.at(x, y) && staircase(ringOf(b, x, y)))
                b.at(x, y) = 0;
}

// Random discs and bars on a plane with a zero border of one pixel.
Binary strokes(int width, int height, unsigned seed)
{
    Binary b(width, height);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> px(1, width - 2), py(1, height - 2), radius(1, 5), length(0, 40);
    // The stroke count scales with area: 450 x 480 gives 3600 strokes, while 3 x 3 gives 0, so
    // that case thins an empty plane.
    const int count = width * height / 60;
    for (int k = 0; k < count; ++k) {
        const int cx = px(rng), cy = py(rng), r = radius(rng), len = length(rng);
        // A random bit chooses whether the disc is dragged sideways into a horizontal bar or
        // downwards into a vertical one.
        const bool across = (rng() & 1u) != 0;
        for (int t = 0; t <= len; ++t)
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const int x = cx + dx + (across ? t : 0), y = cy + dy + (across ? 0 : t);
                    // Strokes never touch the outer ring of pixels. That ring is never visited by
                    // the reference, and ringOf needs it to stay in bounds.
                    if (dx * dx + dy * dy <= r * r && x >= 1 && y >= 1 && x + 1 < width && y + 1 < height)
                        b.at(x, y) = 1;
                }
    }
    return b;
}

struct PlaneCase {
    int width, height;
    unsigned seed;
};

class ThinningRules : public ::testing::TestWithParam<PlaneCase> {};

TEST_P(ThinningRules, WordParallelThinningMatchesThePixelRules)
{
    const PlaneCase c = GetParam();
    const Binary input = strokes(c.width, c.height, c.seed);
    Binary expected = input;
    thinOnePixelAtATime(expected);
    Binary actual = input;
    ThinningScratch scratch;
    thinLines(actual, scratch);
    int differ = 0;
    // Every pixel must agree; a count of differing pixels reports how far off a failing run is.
    for (std::size_t i = 0; i < actual.data.size(); ++i)
        differ += actual.data[i] != expected.data[i] ? 1 : 0;
    EXPECT_EQ(differ, 0);
    // Scratch kept from a larger plane gives the same.
    Binary again = input;
    thinLines(again, scratch);
    EXPECT_EQ(again.data, actual.data);
}

// Widths 63, 64 and 65, and 128 and 130, sit on and beside multiples of 64.
INSTANTIATE_TEST_SUITE_P(Widths, ThinningRules,
                         ::testing::Values(PlaneCase{3, 3, 1}, PlaneCase{20, 17, 2}, PlaneCase{63, 40, 3},
                                           PlaneCase{64, 64, 4}, PlaneCase{65, 30, 5}, PlaneCase{128, 50, 6},
                                           PlaneCase{130, 90, 7}, PlaneCase{202, 160, 8}, PlaneCase{450, 480, 9}),
                         [](const ::testing::TestParamInfo<PlaneCase>& test) {
                             // Names are built as width x height, and no two cases share a size.
                             return std::to_string(test.param.width) + "x" + std::to_string(test.param.height);
                         });

} // namespace
} // namespace fp
