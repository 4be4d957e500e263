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

// Ring bits (N, NE, E, SE, S, SW, W, NW) -> may this pixel go without cutting or shortening a line?
// True when its neighbours stay one 8-connected group (a staircase corner), never for a line end.
struct ThinningTables {
    std::array<std::uint8_t, 256> redundant{};

    ThinningTables()
    {
        for (unsigned code = 0; code < 256; ++code)
            redundant[code] = static_cast<std::uint8_t>(neighbourCount(code) >= 2 && groups(code) == 1);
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

// Zhang-Suen on 64 pixels at once: a row is a string of words, bit j of word w the pixel 64 w + j,
// and every rule is a bit operation on the words of the eight neighbours.
class BitThinning {
public:
    BitThinning(const Plane<std::uint8_t>& pixels, std::vector<std::uint64_t>& bits, std::vector<std::uint64_t>& doomed)
        : m_width(pixels.width), m_height(pixels.height), m_words((pixels.width + 63) / 64), m_bits(bits),
          m_doomed(doomed)
    {
        m_bits.assign(static_cast<std::size_t>(m_words) * m_height, 0);
        m_doomed.assign(m_bits.size(), 0);
        for (int y = 0; y < m_height; ++y) {
            const std::uint8_t* row = pixels.row(y);
            std::uint64_t* out = word(y);
            for (int x = 0; x < m_width; ++x)
                out[x >> 6] |= static_cast<std::uint64_t>(row[x] != 0) << (x & 63);
        }
    }

    void run()
    {
        // Until a whole iteration (both sub-passes) removes nothing.
        for (bool changed = true; changed;) {
            changed = subPass(0);
            changed = subPass(1) || changed;
        }
    }

    void writeBack(Plane<std::uint8_t>& pixels) const
    {
        for (int y = 0; y < m_height; ++y) {
            const std::uint64_t* in = word(y);
            std::uint8_t* row = pixels.row(y);
            for (int x = 0; x < m_width; ++x)
                row[x] = static_cast<std::uint8_t>((in[x >> 6] >> (x & 63)) & 1u);
        }
    }

private:
    std::uint64_t* word(int y) { return m_bits.data() + static_cast<std::size_t>(y) * m_words; }
    const std::uint64_t* word(int y) const { return m_bits.data() + static_cast<std::size_t>(y) * m_words; }

    // Row `r` moved so that each bit sees its neighbour `dx` columns away (0 beyond the row).
    static std::uint64_t shifted(const std::uint64_t* r, int w, int words, int dx)
    {
        if (dx == 0)
            return r[w];
        if (dx > 0) // east: bit j takes bit j + 1
            return (r[w] >> 1) | (w + 1 < words ? r[w + 1] << 63 : 0);
        return (r[w] << 1) | (w > 0 ? r[w - 1] >> 63 : 0); // west
    }

    // Bits where at least one, and where at least two, of the eight words are set.
    static void oneAndTwo(const std::uint64_t* v, std::uint64_t& one, std::uint64_t& two)
    {
        one = 0;
        two = 0;
        for (int i = 0; i < 8; ++i) {
            two |= one & v[i];
            one |= v[i];
        }
    }

    bool subPass(int sub)
    {
        std::uint64_t any = 0;
        // The plane has a zero border: only its inner rows can change.
        for (int y = 1; y + 1 < m_height; ++y) {
            const std::uint64_t* up = word(y - 1);
            const std::uint64_t* mid = word(y);
            const std::uint64_t* down = word(y + 1);
            std::uint64_t* doomed = m_doomed.data() + static_cast<std::size_t>(y) * m_words;
            for (int w = 0; w < m_words; ++w) {
                const std::uint64_t p = mid[w];
                if (!p) {
                    doomed[w] = 0;
                    continue;
                }
                // Ring order N, NE, E, SE, S, SW, W, NW.
                const std::uint64_t r[8] = {
                    up[w], shifted(up, w, m_words, 1), shifted(mid, w, m_words, 1), shifted(down, w, m_words, 1),
                    down[w], shifted(down, w, m_words, -1), shifted(mid, w, m_words, -1), shifted(up, w, m_words, -1)};
                const std::uint64_t off[8] = {~r[0], ~r[1], ~r[2], ~r[3], ~r[4], ~r[5], ~r[6], ~r[7]};
                std::uint64_t rises[8]; // off here, on at the next neighbour round the ring
                for (int i = 0; i < 8; ++i)
                    rises[i] = off[i] & r[(i + 1) & 7];
                std::uint64_t set1, set2, clear1, clear2, rise1, rise2;
                oneAndTwo(r, set1, set2);
                oneAndTwo(off, clear1, clear2);
                oneAndTwo(rises, rise1, rise2);
                // 2 <= neighbours <= 6, and exactly one 0 -> 1 step around the ring.
                std::uint64_t go = p & set2 & clear2 & rise1 & ~rise2;
                const std::uint64_t n = r[0], e = r[2], s = r[4], wv = r[6];
                if (sub == 0)
                    go &= ~(n & e & s) & ~(e & s & wv);
                else
                    go &= ~(n & e & wv) & ~(n & s & wv);
                doomed[w] = go;
                any |= go;
            }
        }
        if (!any)
            return false;
        for (int y = 1; y + 1 < m_height; ++y) {
            std::uint64_t* row = word(y);
            const std::uint64_t* doomed = m_doomed.data() + static_cast<std::size_t>(y) * m_words;
            for (int w = 0; w < m_words; ++w)
                row[w] &= ~doomed[w];
        }
        return true;
    }

    int m_width, m_height, m_words;
    std::vector<std::uint64_t>& m_bits;
    std::vector<std::uint64_t>& m_doomed;
};

} // namespace

void thinLines(Plane<std::uint8_t>& pixels, ThinningScratch& scratch)
{
    BitThinning thinning(pixels, scratch.bits, scratch.doomed);
    thinning.run();
    thinning.writeBack(pixels);
    // Zhang-Suen leaves two-pixel staircases; removing them makes every line pixel have exactly
    // two neighbours, which the crossing number and the ridge walks rely on. One pixel after the
    // other, in row order: each removal changes what its neighbours see.
    const ThinningTables& t = tables();
    const int pw = pixels.width;
    std::uint8_t* px = pixels.data.data();
    const int offsets[8] = {-pw, -pw + 1, 1, pw + 1, pw, pw - 1, -1, -pw - 1};
    for (int y = 1; y + 1 < pixels.height; ++y)
        for (int x = 1; x + 1 < pw; ++x) {
            const int p = y * pw + x;
            if (!px[p])
                continue;
            unsigned code = 0;
            for (int i = 0; i < 8; ++i)
                code |= static_cast<unsigned>(px[p + offsets[i]] != 0) << i;
            if (t.redundant[code])
                px[p] = 0;
        }
}

void thinRidges(const Plane<float>& enhanced, const Plane<std::uint8_t>& blockMask, Skeleton& skel,
                ThinningScratch& scratch)
{
    skel.pixels.assign(enhanced.width + 2, enhanced.height + 2);
    for (int y = 0; y < enhanced.height; ++y) {
        const float* src = enhanced.row(y);
        const std::uint8_t* mrow = blockMask.row(y / kBlockSize);
        std::uint8_t* dst = skel.pixels.row(y + 1) + 1;
        for (int x = 0; x < enhanced.width; ++x)
            dst[x] = static_cast<std::uint8_t>(src[x] > 0 && mrow[x / kBlockSize]);
    }
    removeSpecksAndHoles(skel.pixels, kMaxSpeck, kMaxHole);
    thinLines(skel.pixels, scratch);
}

} // namespace fp
