#pragma once
// Minutiae from the skeleton by crossing number, with the ridge walks that later checks reuse.
#include "core/Features.h"
#include "extract/OrientationField.h"
#include "extract/Skeleton.h"

#include <array>
#include <vector>

namespace fp {

struct Candidate {
    int x = 0, y = 0;   // skeleton pixel, working image coordinates
    float direction = 0; // radians, image axes (y down): the minutia points along (cos, sin)
    MinutiaType type = MinutiaType::Ending;
    int walkCount = 0;   // 1 for an ending, 3 for a bifurcation
    std::array<Walk, 3> walks{}; // the ridge(s) leaving the point, followed up to kCheckSteps
};

// How far the walks go: far enough to see spurs, bridges and short segments of a ridge period or two.
inline constexpr int kCheckSteps = 20;

std::vector<Candidate> detectMinutiae(const Skeleton& skeleton, const OrientationField& field,
                                      const Plane<std::uint8_t>& blockMask);

} // namespace fp
