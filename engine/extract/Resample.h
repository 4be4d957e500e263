#pragma once
// Brings a scan of any usual resolution to the working resolution the pipeline's constants assume.
#include "core/Image.h"
#include "extract/Plane.h"

namespace fp {

// Scale factor from source pixels to working pixels (1 when the scan is already close to it).
float workingScale(int dpi);

// The image as floats, resampled by `scale` (bilinear: enough for the 450..600 dpi scanners we meet).
void resampleToWorking(const Image& image, float scale, Plane<float>& out);

} // namespace fp
