#pragma once
// The area a print covers, estimated as the convex hull of its minutiae grown by a margin: cells of
// a cylinder outside it carry no information and must not count against a match.
#include <vector>

namespace fp {

struct Point2 {
    double x = 0;
    double y = 0;
};

class ConvexHull {
public:
    explicit ConvexHull(std::vector<Point2> points);

    // True when p lies inside the hull or within margin of it.
    bool contains(Point2 p, double margin) const;

private:
    std::vector<Point2> m_vertices; // counter-clockwise
};

} // namespace fp
