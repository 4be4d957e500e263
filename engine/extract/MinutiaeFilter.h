#pragma once
// Removal of false minutiae: the print's border, spurs, bridges, holes, broken ridges and clusters.
#include "extract/MinutiaeDetection.h"

namespace fp {

struct FilterContext {
    const Plane<std::uint8_t>& blockMask;
    const Plane<float>& period; // per block, working pixels
    const OrientationField& field;
    int width = 0; // of the working image
    int height = 0;
};

std::vector<Candidate> removeFalseMinutiae(const std::vector<Candidate>& candidates, const FilterContext& context);

// Distance in working pixels from (x, y) to the nearest background block or the image's edge, capped at `cap`.
float distanceToBackground(const Plane<std::uint8_t>& blockMask, int width, int height, float x, float y, float cap);

} // namespace fp
