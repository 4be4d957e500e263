#include "extract/Thinning.h"

#include "extract/BinaryCleanup.h"

#include <array>
#include <bit>
#include <vector>

namespace fp {

namespace {

// A ridge dot of up to about 6 x 6 pixels (a pore's rim, a speck of dirt) is never a ridge, and a
// valley hole of up to 5 x 5 is a pore or a sweat drop. Larger limits start erasing the short
// ridges and dots that are real features (measured on FVC2002: EER 3.8% here, 4.7% at twice these).
constexpr int kMaxSpeck = 40;
constexpr int kMaxHole = 25;

// Ring bits (N, NE, E, SE, S, SW, W, NW) -> may this pixel go in the given Zhang-Suen sub-pass?
struct ThinningTables {
    std::array<std::uint8_t, 256> pass[2]{};
    // After the passes: may this pixel go without cutting or shortening a line? True when its
    // neighbours stay one 8-connected group (a staircase corner), never for a line end.
    std::array<std::uint8_t, 256> redundant{};

    ThinningTables()
    {
        for (unsigned code = 0; code < 256; ++code) {
            auto bit = [code](int i) { return (code >> (i & 7)) & 1u; };
            const int b = neighbourCount(code);
            int a = 0;
            for (int i = 0; i < 8; ++i)
                a += (!bit(i) && bit(i + 1)) ? 1 : 0;
            const unsigned n = bit(0), e = bit(2), s = bit(4), w = bit(6);
            const bool base = b >= 2 && b <= 6 && a == 1;
            pass[0][code] = static_cast<std::uint8_t>(base && !(n && e && s) && !(e && s && w));
            pass[1][code] = static_cast<std::uint8_t>(base && !(n && e && w) && !(n && s && w));
            redundant[code] = static_cast<std::uint8_t>(b >= 2 && groups(code) == 1);
        }
    }

    // 8-connected groups among the ring neighbours themselves.
    static int groups(unsigned code)
    {
        int count = 0;
        unsigned seen = 0;
        for (int start = 0; start < 8; ++start) {
            if (!((code >> start) & 1u) || ((seen >> start) & 1u))
                continue;
            ++count;
            unsigned frontier = 1u << start;
            seen |= frontier;
            while (frontier) {
                const int i = std::countr_zero(frontier);
                frontier &= frontier - 1;
                for (int j = 0; j < 8; ++j) {
                    if (!((code >> j) & 1u) || ((seen >> j) & 1u))
                        continue;
                    const int dx = kRingDx[static_cast<std::size_t>(i)] - kRingDx[static_cast<std::size_t>(j)];
                    const int dy = kRingDy[static_cast<std::size_t>(i)] - kRingDy[static_cast<std::size_t>(j)];
                    if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) {
                        seen |= 1u << j;
                        frontier |= 1u << j;
                    }
                }
            }
        }
        return count;
    }
};

const ThinningTables& tables()
{
    static const ThinningTables instance;
    return instance;
}

} // namespace

void thinRidges(const Plane<float>& enhanced, const Plane<std::uint8_t>& blockMask, Skeleton& skel,
                ThinningScratch& scratch)
{
    const ThinningTables& t = tables();
    skel.pixels.assign(enhanced.width + 2, enhanced.height + 2);
    const int pw = skel.pixels.width;
    for (int y = 0; y < enhanced.height; ++y) {
        const float* src = enhanced.row(y);
        const std::uint8_t* mrow = blockMask.row(y / kBlockSize);
        std::uint8_t* dst = skel.pixels.row(y + 1) + 1;
        for (int x = 0; x < enhanced.width; ++x)
            dst[x] = static_cast<std::uint8_t>(src[x] > 0 && mrow[x / kBlockSize]);
    }
    removeSpecksAndHoles(skel.pixels, kMaxSpeck, kMaxHole);
    std::vector<int>& live = scratch.live;
    live.clear();
    for (int p = 0; p < static_cast<int>(skel.pixels.data.size()); ++p)
        if (skel.pixels.data[static_cast<std::size_t>(p)])
            live.push_back(p);

    std::uint8_t* px = skel.pixels.data.data();
    const int offsets[8] = {-pw, -pw + 1, 1, pw + 1, pw, pw - 1, -1, -pw - 1};
    auto ringAt = [&](int p) {
        unsigned code = 0;
        for (int i = 0; i < 8; ++i)
            code |= static_cast<unsigned>(px[p + offsets[i]] != 0) << i;
        return code;
    };
    // A pixel's verdict in a sub-pass depends only on its ring: once it has stayed, it needs looking
    // at again in that sub-pass only after a neighbour went. Each sub-pass therefore visits the
    // pixels pending for it (all of them at first), and every removal makes the remaining
    // neighbours pending in both; the result is that of visiting every pixel every time.
    std::vector<int>& doomed = scratch.doomed;
    std::vector<std::uint8_t>& pendingIn = scratch.pendingIn; // bit s: pending for sub-pass s
    pendingIn.assign(skel.pixels.data.size(), 3);
    scratch.pending[0] = live;
    scratch.pending[1] = live;
    while (!scratch.pending[0].empty() || !scratch.pending[1].empty()) {
        for (int sub = 0; sub < 2; ++sub) {
            std::vector<int>& pending = scratch.pending[sub];
            const auto bit = static_cast<std::uint8_t>(1u << sub);
            doomed.clear();
            for (int p : pending) {
                pendingIn[static_cast<std::size_t>(p)] &= static_cast<std::uint8_t>(~bit);
                if (px[p] && t.pass[sub][ringAt(p)])
                    doomed.push_back(p);
            }
            pending.clear();
            for (int p : doomed)
                px[p] = 0;
            for (int p : doomed)
                for (int offset : offsets) {
                    const int q = p + offset;
                    std::uint8_t& flags = pendingIn[static_cast<std::size_t>(q)];
                    if (!px[q] || flags == 3)
                        continue;
                    for (int s2 = 0; s2 < 2; ++s2)
                        if (!(flags & (1u << s2)))
                            scratch.pending[s2].push_back(q);
                    flags = 3;
                }
        }
    }
    std::erase_if(live, [px](int p) { return px[p] == 0; });
    // Zhang-Suen leaves two-pixel staircases; removing them makes every line pixel have exactly
    // two neighbours, which the crossing number and the ridge walks rely on.
    for (int p : live)
        if (t.redundant[ringAt(p)])
            px[p] = 0;
}

} // namespace fp
