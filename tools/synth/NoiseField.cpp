/*
 * Value noise: a lattice of uniform values in [-1, 1), spaced scale pixels apart, blended by
 * Catmull-Rom cubics along x and then along y. at() evaluates single points. raster() blends each
 * lattice row along x once and then blends those results along y, sharing work between pixels. The
 * field is fixed by its seed and size, so it can be rebuilt from them.
 */
#include "synth/NoiseField.h"

#include "synth/Random.h"

#include <algorithm>
#include <cmath>

namespace fp::synth {

NoiseField::NoiseField(int width, int height, double scale, std::uint64_t seed)
    : m_scale(scale > 1 ? scale : 1)
{
    // Two extra lattice points on each side so that the cubic blend never reads outside.
    m_columns = static_cast<int>(std::ceil(std::max(width, 1) / m_scale)) + 4;
    m_rows = static_cast<int>(std::ceil(std::max(height, 1) / m_scale)) + 4;
    m_values.resize(static_cast<std::size_t>(m_columns) * m_rows);
    Random random(seed);
    for (auto& v : m_values)
        v = static_cast<float>(random.uniform(-1.0, 1.0));
}

double NoiseField::lattice(int i, int j) const
{
    // Clamping repeats the edge values for any point beyond the lattice, including negative
    // coordinates.
    i = std::clamp(i, 0, m_columns - 1);
    j = std::clamp(j, 0, m_rows - 1);
    return m_values[static_cast<std::size_t>(j) * m_columns + i];
}

namespace {
// Catmull-Rom weights: smooth, and the field passes through its lattice values.
double cubic(double p0, double p1, double p2, double p3, double t)
{
    // t = 0 returns p1 and t = 1 returns p2, so results can overshoot the lattice values slightly
    // between points.
    return p1 + 0.5 * t * (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0)));
}
} // namespace

double NoiseField::at(double x, double y) const
{
    // The +1 offset puts pixel 0 on lattice column 1, leaving column 0 for the p0 tap. So x = 0
    // gives i = 1, tx = 0 and exactly lattice(1, j).
    const double gx = x / m_scale + 1.0;
    const double gy = y / m_scale + 1.0;
    // floor rather than truncation keeps negative coordinates in the cell below.
    const int i = static_cast<int>(std::floor(gx));
    const int j = static_cast<int>(std::floor(gy));
    const double tx = gx - i;
    const double ty = gy - j;
    double rows[4];
    for (int r = 0; r < 4; ++r)
        rows[r] = cubic(lattice(i - 1, j - 1 + r), lattice(i, j - 1 + r), lattice(i + 1, j - 1 + r),
                        lattice(i + 2, j - 1 + r), tx);
    return cubic(rows[0], rows[1], rows[2], rows[3], ty);
}

std::vector<float> NoiseField::raster(int width, int height) const
{
    // Negative sizes give an empty raster.
    width = std::max(width, 0);
    height = std::max(height, 0);
    // First along x for every lattice row, then along y: the same two blends as at(), in the same order.
    std::vector<double> alongX(static_cast<std::size_t>(m_rows) * width);
    // This costs m_rows * width cubics here plus one per pixel below, against five per pixel
    // through at().
    for (int j = 0; j < m_rows; ++j) {
        for (int x = 0; x < width; ++x) {
            const double gx = x / m_scale + 1.0;
            const int i = static_cast<int>(std::floor(gx));
            alongX[static_cast<std::size_t>(j) * width + x] =
                cubic(lattice(i - 1, j), lattice(i, j), lattice(i + 1, j), lattice(i + 2, j), gx - i);
        }
    }
    std::vector<float> out(static_cast<std::size_t>(width) * height);
    // Clamps j the same way lattice() does, so rows past the lattice repeat the edge row.
    auto row = [&](int j, int x) { return alongX[static_cast<std::size_t>(std::clamp(j, 0, m_rows - 1)) * width + x]; };
    for (int y = 0; y < height; ++y) {
        const double gy = y / m_scale + 1.0;
        const int j = static_cast<int>(std::floor(gy));
        const double ty = gy - j;
        for (int x = 0; x < width; ++x)
            out[static_cast<std::size_t>(y) * width + x] =
                static_cast<float>(cubic(row(j - 1, x), row(j, x), row(j + 1, x), row(j + 2, x), ty));
    }
    return out;
}

} // namespace fp::synth
