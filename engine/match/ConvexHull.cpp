/*
 * Builds the convex hull of a point set by the monotone chain method, keeps its vertices
 * counter-clockwise, and stores each edge's outward unit normal and offset so that every inside
 * test is a dot product per edge. contains(), containsDisc() and keepInside() test against these
 * edge lines. Fewer than three hull vertices leave no edges: contains() then measures distance to
 * the point or segment, keepInside() calls contains(), and surface() and containsDisc() report
 * nothing.
 */
#include "match/ConvexHull.h"

#include <algorithm>
#include <cmath>

namespace fp {
namespace {

// Positive when o, a, b turn counter-clockwise, zero when they are collinear.
double cross(Point2 o, Point2 a, Point2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

double segmentDistance(Point2 p, Point2 a, Point2 b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // The projection of p onto the segment, clamped so the nearest point stays on it; a
    // zero-length segment uses a.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

} // namespace

ConvexHull::ConvexHull(std::vector<Point2> points) {
    // Monotone chain.
    std::sort(points.begin(), points.end(), [](Point2 a, Point2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3) {
        m_vertices = std::move(points);
        return;
    }
    std::vector<Point2> hull(2 * points.size());
    std::size_t k = 0;
    for (const Point2& p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    // The upper chain may not pop back into the lower chain.
    const std::size_t lower = k + 1;
    for (std::size_t i = points.size() - 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The last point pushed repeats the first.
    hull.resize(k - 1);
    m_vertices = std::move(hull);
    // All points on one line leave two vertices and no edges.
    if (m_vertices.size() < 3) return;
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        const Point2 a = m_vertices[i], b = m_vertices[(i + 1) % m_vertices.size()];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        // For example, edge (0,0)→(1,0) gives normal (0,-1), pointing away from a
        // counter-clockwise hull lying above it.
        const double nx = (b.y - a.y) / len, ny = -(b.x - a.x) / len;
        m_edges.push_back({nx, ny, nx * a.x + ny * a.y});
    }
}

double ConvexHull::surface() const {
    if (m_edges.empty()) return 0.0;
    double twice = 0;
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        const Point2 a = m_vertices[i], b = m_vertices[(i + 1) % m_vertices.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

bool ConvexHull::containsDisc(Point2 p, double radius, double margin) const {
    if (m_edges.empty()) return false;
    for (const Edge& e : m_edges)
        if (e.nx * p.x + e.ny * p.y - e.offset + radius > margin) return false;
    return true;
}

void ConvexHull::keepInside(std::span<const float> xs, std::span<const float> ys, double margin,
                            std::span<std::uint8_t> inside) const {
    if (m_edges.empty()) {
        for (std::size_t i = 0; i < inside.size(); ++i)
            if (!contains({xs[i], ys[i]}, margin)) inside[i] = 0;
        return;
    }
    // Edge by edge over all points: a plain loop the compiler turns into vector code.
    for (const Edge& e : m_edges) {
        const auto nx = static_cast<float>(e.nx), ny = static_cast<float>(e.ny);
        // A point survives only if it is within every edge's limit, since each edge can only clear
        // its byte.
        const auto limit = static_cast<float>(e.offset + margin);
        for (std::size_t i = 0; i < inside.size(); ++i)
            inside[i] &= static_cast<std::uint8_t>(nx * xs[i] + ny * ys[i] <= limit);
    }
}

bool ConvexHull::contains(Point2 p, double margin) const {
    const std::size_t n = m_vertices.size();
    if (n == 0) return false;
    if (!m_edges.empty()) {
        for (const Edge& e : m_edges)
            if (e.nx * p.x + e.ny * p.y - e.offset > margin) return false;
        return true;
    }
    // One point: a disc of radius margin; two or more: within margin of some segment.
    if (n == 1) return std::hypot(p.x - m_vertices[0].x, p.y - m_vertices[0].y) <= margin;
    for (std::size_t i = 0; i < n; ++i)
        if (segmentDistance(p, m_vertices[i], m_vertices[(i + 1) % n]) <= margin) return true;
    return false;
}

} // namespace fp
