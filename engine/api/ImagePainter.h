#pragma once
// Draws a gray fingerprint image into a caller's 32-bit pixel buffer.
#include "api/FpEngineX.h"
#include "core/Image.h"

namespace fp {

// The image is scaled to fit the rectangle with its aspect kept and centred; the rest of the rectangle
// is filled with backColor. Parts of the rectangle outside the buffer are clipped.
Status paintImage(const Image& image, const PaintTarget& target, int x, int y, int width, int height,
                  std::uint32_t backColor);

} // namespace fp
