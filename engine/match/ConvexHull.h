#pragma once
// The area a print covers, estimated as the convex hull of its minutiae grown by a margin: cells of
// a cylinder outside it carry no information and must not count against a match.
#include <cstdint>
#include <span>
#include <vector>

namespace fp {

struct Point2 {
    double x = 0;
    double y = 0;
};

class ConvexHull {
public:
    ConvexHull() = default; // no area: contains nothing
    explicit ConvexHull(std::vector<Point2> points);

    // True when p lies inside the hull grown by margin. The grown hull keeps sharp corners (a point
    // is tested against each edge's line), which is cheap and makes no difference to matching.
    bool contains(Point2 p, double margin) const;
    // True when the whole disc of the given radius around p is inside (a quick answer for all
    // points of a neighbourhood).
    bool containsDisc(Point2 p, double radius, double margin) const;
    // contains() for many points at once: inside[i] is cleared for each point (xs[i], ys[i]) outside.
    void keepInside(std::span<const float> xs, std::span<const float> ys, double margin,
                    std::span<std::uint8_t> inside) const;

    // The hull's own area (without a margin); 0 for fewer than three points.
    double surface() const;
    std::size_t memoryBytes() const { return m_vertices.capacity() * sizeof(Point2) + m_edges.capacity() * sizeof(Edge); }

private:
    struct Edge {
        double nx, ny, offset; // outward unit normal; n.p - offset = signed distance from the edge line
    };
    std::vector<Point2> m_vertices; // counter-clockwise
    std::vector<Edge> m_edges;
};

} // namespace fp
