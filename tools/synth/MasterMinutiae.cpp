#include "synth/MasterMinutiae.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace fp::synth {

namespace {

constexpr int kMargin = 8;    // from the outline, where growth stops and lines end for no reason
constexpr int kWalkSteps = 10; // a minutia's direction is taken this far along its line

// Neighbours in ring order, starting east, going clockwise on screen.
constexpr std::array<int, 8> kDx{1, 1, 0, -1, -1, -1, 0, 1};
constexpr std::array<int, 8> kDy{0, 1, 1, 1, 0, -1, -1, -1};

class Binary {
public:
    Binary(int w, int h) : m_w(w), m_h(h), m_bits(static_cast<std::size_t>(w) * h, 0) {}
    int width() const { return m_w; }
    int height() const { return m_h; }
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < m_w && y < m_h && m_bits[index(x, y)]; }
    void set(int x, int y, bool v) { m_bits[index(x, y)] = v ? 1 : 0; }
    int neighbours(int x, int y, std::array<bool, 8>& ring) const
    {
        int n = 0;
        for (int i = 0; i < 8; ++i)
            n += (ring[static_cast<std::size_t>(i)] = at(x + kDx[static_cast<std::size_t>(i)], y + kDy[static_cast<std::size_t>(i)]));
        return n;
    }

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * m_w + x; }
    int m_w, m_h;
    std::vector<std::uint8_t> m_bits;
};

// Zhang-Suen thinning: peel boundary pixels in two alternating sub-passes until one pixel wide.
void thin(Binary& b)
{
    std::vector<std::pair<int, int>> removable;
    for (bool changed = true; changed;) {
        changed = false;
        for (int pass = 0; pass < 2; ++pass) {
            removable.clear();
            for (int y = 0; y < b.height(); ++y) {
                for (int x = 0; x < b.width(); ++x) {
                    if (!b.at(x, y))
                        continue;
                    std::array<bool, 8> r{};
                    const int n = b.neighbours(x, y, r);
                    if (n < 2 || n > 6)
                        continue;
                    // Zhang-Suen's P2..P9 are north, north-east, east, ... in ring order from north.
                    const bool north = r[6], east = r[0], south = r[2], west = r[4];
                    int transitions = 0;
                    const std::array<int, 8> order{6, 7, 0, 1, 2, 3, 4, 5};
                    for (int i = 0; i < 8; ++i)
                        transitions += !r[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] &&
                                       r[static_cast<std::size_t>(order[static_cast<std::size_t>((i + 1) % 8)])];
                    if (transitions != 1)
                        continue;
                    const bool ok = pass == 0 ? !(north && east && south) && !(east && south && west)
                                              : !(north && east && west) && !(north && south && west);
                    if (ok)
                        removable.emplace_back(x, y);
                }
            }
            for (const auto& [x, y] : removable)
                b.set(x, y, false);
            changed = changed || !removable.empty();
        }
    }
}

// Follows a one-pixel line from an end; false when the line ends again within the walk (a
// fragment, not a ridge).
bool walkFromEnd(const Binary& b, int x, int y, int& endX, int& endY)
{
    int px = -1, py = -1;
    for (int step = 0; step < kWalkSteps; ++step) {
        int nx = -1, ny = -1, count = 0;
        for (int i = 0; i < 8; ++i) {
            const int qx = x + kDx[static_cast<std::size_t>(i)], qy = y + kDy[static_cast<std::size_t>(i)];
            if (b.at(qx, qy) && !(qx == px && qy == py) && std::abs(qx - px) + std::abs(qy - py) > 1) {
                nx = qx;
                ny = qy;
                ++count;
            }
        }
        if (count == 0)
            return false; // the line stopped: too short
        if (count > 1 && step > 0) {
            if (step < 4)
                return false; // a spur off a junction, left by thinning
            break; // a junction: the direction so far is good enough
        }
        px = x;
        py = y;
        x = nx;
        y = ny;
    }
    endX = x;
    endY = y;
    return true;
}

bool wellInside(const MasterPrint& m, int x, int y)
{
    if (x < kMargin || y < kMargin || x >= m.width - kMargin || y >= m.height - kMargin)
        return false;
    for (int dy = -kMargin; dy <= kMargin; dy += kMargin)
        for (int dx = -kMargin; dx <= kMargin; dx += kMargin)
            if (m.shapeAt(x + dx, y + dy) < 1.0f)
                return false;
    return true;
}

void collectEndings(const MasterPrint& m, bool ridges, fp::MinutiaType type, fp::Features& out)
{
    Binary b(m.width, m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            b.set(x, y, m.shapeAt(x, y) > 0.0f && (ridges ? m.ridgeAt(x, y) > 0.0f : m.ridgeAt(x, y) < 0.0f));
    thin(b);
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            if (!b.at(x, y) || !wellInside(m, x, y))
                continue;
            std::array<bool, 8> r{};
            const int n = b.neighbours(x, y, r);
            // An end: one neighbour, or two that touch each other (a corner of the line's tip).
            bool end = n == 1;
            if (n == 2)
                for (int i = 0; i < 8; ++i)
                    end = end || (r[static_cast<std::size_t>(i)] && r[static_cast<std::size_t>((i + 1) % 8)]);
            int ex = 0, ey = 0;
            if (!end || !walkFromEnd(b, x, y, ex, ey))
                continue;
            fp::Minutia mi;
            mi.x = static_cast<float>(x);
            mi.y = static_cast<float>(y);
            double a = std::atan2(-static_cast<double>(ey - y), static_cast<double>(ex - x));
            mi.angle = static_cast<float>(a < 0 ? a + 2 * std::numbers::pi : a);
            mi.type = type;
            mi.quality = 100;
            out.minutiae.push_back(mi);
        }
    }
}

} // namespace

fp::Features masterMinutiae(const MasterPrint& master)
{
    fp::Features f;
    f.width = master.width;
    f.height = master.height;
    f.dpi = 500;
    f.quality = 100;
    collectEndings(master, true, fp::MinutiaType::Ending, f);
    // Where a ridge forks, the valley between the branches ends.
    collectEndings(master, false, fp::MinutiaType::Bifurcation, f);
    return f;
}

} // namespace fp::synth
