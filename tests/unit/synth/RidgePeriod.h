#pragma once
// A plain Fourier estimate of the ridge period of a fingerprint image, independent of the
// generator's own maps: the strongest ring of the summed block powers.
#include "core/Image.h"

namespace synthtest {

// Mean ridge period in pixels over the blocks that hold ridges; 0 when no block does.
double dominantRidgePeriod(const fp::Image& image);

} // namespace synthtest
