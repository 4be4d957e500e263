/*
 * Builds a width-by-height image of one gray level; a negative or zero width or height leaves no
 * pixels.
 */
#include "core/Image.h"

namespace fp {

Image::Image(int w, int h, int resolution, std::uint8_t fill)
    : width(w), height(h), dpi(resolution),
      pixels(static_cast<std::size_t>(w > 0 ? w : 0) * static_cast<std::size_t>(h > 0 ? h : 0), fill) {}

} // namespace fp
