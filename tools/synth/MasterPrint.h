#pragma once
// The master print of a finger: its ridge pattern as the finger itself carries it, before any
// contact with a sensor. Impressions are taken from it.
#include "synth/Finger.h"

#include <vector>

namespace fp::synth {

struct MasterPrint {
    int width = 0;
    int height = 0;
    std::vector<float> ridge; // about +1 on a ridge, -1 in a valley
    std::vector<float> shape; // 1 inside the fingertip, 0 outside

    float ridgeAt(int x, int y) const { return ridge[static_cast<std::size_t>(y) * width + x]; }
    float shapeAt(int x, int y) const { return shape[static_cast<std::size_t>(y) * width + x]; }
};

// Grows the ridge pattern from random seeds by repeated filtering with Gabor filters tuned to the
// local ridge direction and period. Deterministic in the finger.
MasterPrint growMaster(const Finger& finger);

} // namespace fp::synth
