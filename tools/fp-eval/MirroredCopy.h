#pragma once
// Impostors beyond the real fingers a set holds: a print mirrored left to right has the make-up of a real
// finger (ridge spacing, minutia density, the extractor's habits) but is another finger, as a left hand's
// print is to a right hand's. Each copy is also turned, shifted a little, loses some minutiae and gains a
// few strays, so many copies of one print are many different impostors.
#include "core/Features.h"

#include <random>

namespace fp::eval {

// A mirrored, jittered copy of a single view (further views are dropped).
Features mirroredCopy(const Features& source, std::mt19937& rng);

} // namespace fp::eval
