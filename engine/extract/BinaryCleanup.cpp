#include "extract/BinaryCleanup.h"

#include <utility>
#include <vector>

namespace fp {

namespace {

// Connected components over horizontal runs (union-find): a few runs per ridge per row instead of
// a flood over every pixel.
struct Run {
    int y, x0, x1; // x1 inclusive
};

class RunForest {
public:
    int add(const Run& run, bool onBorder)
    {
        m_runs.push_back(run);
        m_parent.push_back(static_cast<int>(m_parent.size()));
        m_size.push_back(run.x1 - run.x0 + 1);
        m_border.push_back(onBorder ? 1 : 0);
        return static_cast<int>(m_parent.size()) - 1;
    }
    int root(int i)
    {
        while (m_parent[static_cast<std::size_t>(i)] != i) {
            auto& p = m_parent[static_cast<std::size_t>(i)];
            p = m_parent[static_cast<std::size_t>(p)];
            i = p;
        }
        return i;
    }
    void join(int a, int b)
    {
        a = root(a);
        b = root(b);
        if (a == b)
            return;
        if (m_size[static_cast<std::size_t>(a)] < m_size[static_cast<std::size_t>(b)])
            std::swap(a, b);
        m_parent[static_cast<std::size_t>(b)] = a;
        m_size[static_cast<std::size_t>(a)] += m_size[static_cast<std::size_t>(b)];
        m_border[static_cast<std::size_t>(a)] |= m_border[static_cast<std::size_t>(b)];
    }
    std::size_t count() const { return m_runs.size(); }
    const Run& run(std::size_t i) const { return m_runs[i]; }
    bool small(int i, int maxSize)
    {
        const int r = root(i);
        return !m_border[static_cast<std::size_t>(r)] && m_size[static_cast<std::size_t>(r)] <= maxSize;
    }

private:
    std::vector<Run> m_runs;
    std::vector<int> m_parent;
    std::vector<int> m_size;
    std::vector<std::uint8_t> m_border;
};

// Flips every component of `value` no larger than maxSize that does not touch the plane's edge.
// Ridges connect through corners (8-neighbours), valleys only through sides, so the two never
// cross each other.
void flipSmall(Plane<std::uint8_t>& img, std::uint8_t value, bool eightConnected, int maxSize)
{
    RunForest forest;
    const int reach = eightConnected ? 1 : 0;
    std::size_t prevBegin = 0, prevEnd = 0;
    for (int y = 0; y < img.height; ++y) {
        const std::uint8_t* row = img.row(y);
        const std::size_t begin = forest.count();
        for (int x = 0; x < img.width;) {
            if (row[x] != value) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < img.width && row[x] == value)
                ++x;
            const bool border = y == 0 || y == img.height - 1 || x0 == 0 || x == img.width;
            forest.add(Run{y, x0, x - 1}, border);
        }
        const std::size_t end = forest.count();
        // Both rows' runs are sorted by x: one merge-like sweep finds every touching pair.
        std::size_t p = prevBegin;
        for (std::size_t c = begin; c < end; ++c) {
            const Run cur = forest.run(c);
            while (p < prevEnd && forest.run(p).x1 + reach < cur.x0)
                ++p;
            for (std::size_t q = p; q < prevEnd && forest.run(q).x0 <= cur.x1 + reach; ++q)
                forest.join(static_cast<int>(c), static_cast<int>(q));
        }
        prevBegin = begin;
        prevEnd = end;
    }
    const auto flipped = static_cast<std::uint8_t>(1 - value);
    for (std::size_t i = 0; i < forest.count(); ++i) {
        if (!forest.small(static_cast<int>(i), maxSize))
            continue;
        const Run& r = forest.run(i);
        std::uint8_t* row = img.row(r.y);
        for (int x = r.x0; x <= r.x1; ++x)
            row[x] = flipped;
    }
}

} // namespace

void removeSpecksAndHoles(Plane<std::uint8_t>& binary, int maxSpeck, int maxHole)
{
    flipSmall(binary, 1, true, maxSpeck);
    flipSmall(binary, 0, false, maxHole);
}

} // namespace fp
