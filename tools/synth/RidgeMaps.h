#pragma once
// The per-pixel plan of a master print: where the finger is, which way its ridges run and how far
// apart they are. Ridge growth follows these maps.
#include "synth/Finger.h"

#include <vector>

namespace fp::synth {

struct RidgeMaps {
    int width = 0;
    int height = 0;
    std::vector<float> angle;  // ridge direction, radians in [0, pi), counter-clockwise on screen
    std::vector<float> period; // ridge period in pixels
    std::vector<float> shape;  // 1 inside the fingertip, 0 outside, a short ramp between

    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
};

// The ridge direction at a point: the zero-pole model (cores turn the direction by +pi around
// themselves, deltas by -pi), or a bowed field for plain arches.
double ridgeAngle(const Finger& finger, double x, double y);

// How far inside the fingertip outline a point lies: < 1 inside, 1 on the outline.
double shapeRadius(const FingerShape& shape, double x, double y);

RidgeMaps computeRidgeMaps(const Finger& finger);

} // namespace fp::synth
