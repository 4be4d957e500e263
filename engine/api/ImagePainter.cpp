/*
 * Draws an 8-bit gray image into a 32-bit pixel buffer by nearest-neighbour sampling. Each written
 * pixel is opaque, with the gray copied into its three low bytes.
 */
#include "api/ImagePainter.h"

#include <algorithm>
#include <cstddef>

namespace fp {

Status paintImage(const Image& image, const PaintTarget& target, int x, int y, int width, int height,
                  std::uint32_t backColor) {
    // A stride of 0 means rows are packed at target.width pixels apiece.
    const int stride = target.stride == 0 ? target.width : target.stride;
    if (target.pixels == nullptr || target.width <= 0 || target.height <= 0 || stride < target.width) {
        return makeError(ErrorCode::InvalidArgument, "no pixel buffer to paint into");
    }
    if (width <= 0 || height <= 0) {
        return makeError(ErrorCode::InvalidArgument, "the paint rectangle is empty");
    }
    if (image.empty()) {
        return makeError(ErrorCode::NotFound, "no image to paint");
    }
    // Scale factor that fits the whole image; computed in 64 bits so that huge rectangles cannot overflow.
    const bool widthBound = static_cast<long long>(width) * image.height <= static_cast<long long>(height) * image.width;
    // Example: a 300x400 image in a 200x200 rectangle gives 200*400 > 200*300, so height binds.
    // drawnWidth = 200*300/400 = 150, drawnHeight = 200, and left = x + 25. max(1, ...) keeps a
    // very thin image at least one pixel wide.
    const int drawnWidth = widthBound ? width : std::max(1, static_cast<int>(static_cast<long long>(height) * image.width / image.height));
    const int drawnHeight = widthBound ? std::max(1, static_cast<int>(static_cast<long long>(width) * image.height / image.width)) : height;
    const int left = x + (width - drawnWidth) / 2;
    const int top = y + (height - drawnHeight) / 2;

    // Only the part of the rectangle inside the buffer is visited.
    const int rowBegin = std::max(0, y);
    const int rowEnd = std::min(target.height, y + height);
    const int colBegin = std::max(0, x);
    const int colEnd = std::min(target.width, x + width);
    for (int row = rowBegin; row < rowEnd; ++row) {
        std::uint32_t* line = target.pixels + static_cast<std::ptrdiff_t>(row) * stride;
        const int sy = row - top;
        for (int col = colBegin; col < colEnd; ++col) {
            const int sx = col - left;
            if (sy < 0 || sy >= drawnHeight || sx < 0 || sx >= drawnWidth) {
                line[col] = backColor;
                continue;
            }
            // Maps back proportionally; since sx < drawnWidth, ix stays below image.width (and iy
            // below image.height).
            const int ix = static_cast<int>(static_cast<long long>(sx) * image.width / drawnWidth);
            const int iy = static_cast<int>(static_cast<long long>(sy) * image.height / drawnHeight);
            const std::uint32_t gray = image.at(ix, iy);
            line[col] = 0xFF000000u | (gray << 16) | (gray << 8) | gray;
        }
    }
    return Ok{};
}

} // namespace fp
