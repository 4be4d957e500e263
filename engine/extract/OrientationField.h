#pragma once
// Block-wise ridge orientation and its coherence, from averaged squared gradients.
#include "extract/Plane.h"

namespace fp {

struct OrientationField {
    // Ridge direction per block in radians [0, pi), image axes (x right, y down): the ridge runs
    // along (cos a, sin a).
    Plane<float> angle;
    // How consistently the gradients agree around the block: 0 = noise or flat, 1 = clean parallel ridges.
    Plane<float> coherence;
    // The same over 5x5 blocks: steadier on blotchy or pored ridges, for telling print from background.
    Plane<float> wideCoherence;
};

OrientationField estimateOrientation(const Plane<float>& normalized);
// The same with the orientation averaged over (2 * smoothRadius + 1)^2 blocks.
OrientationField estimateOrientation(const Plane<float>& image, int smoothRadius);

// Smallest difference between two undirected orientations, in [0, pi/2].
float orientationDistance(float a, float b);

} // namespace fp
