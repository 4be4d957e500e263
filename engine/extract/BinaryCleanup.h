#pragma once
// Clean-up of the binarised ridges before thinning: every speck left would thin into a pair of
// false endings, every pinhole into a pair of false forks.
#include "extract/Plane.h"

#include <cstdint>

namespace fp {

// `binary` holds 1 for ridge, 0 for valley, with a zero border of one pixel. Ridge islands of at
// most maxSpeck pixels are erased; valley holes of at most maxHole pixels are filled.
void removeSpecksAndHoles(Plane<std::uint8_t>& binary, int maxSpeck, int maxHole);

} // namespace fp
