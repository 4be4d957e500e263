#pragma once
// Smooth random fields (value noise on a coarse lattice, bicubically blended): the slow changes of
// ridge spacing, skin dryness, pressure and background shading all come from such fields.
#include <cstdint>
#include <vector>

namespace fp::synth {

class NoiseField {
public:
    // A field over width x height pixels whose features are about `scale` pixels wide; values are
    // roughly in [-1, 1] with zero mean.
    NoiseField(int width, int height, double scale, std::uint64_t seed);

    double at(double x, double y) const;
    // The field at every pixel of a width x height raster (row-major), the same values as at()
    // but computed row by row, which is several times faster for whole images.
    std::vector<float> raster(int width, int height) const;

private:
    double lattice(int i, int j) const;

    int m_columns = 0;
    int m_rows = 0;
    double m_scale = 1;
    std::vector<float> m_values;
};

} // namespace fp::synth
