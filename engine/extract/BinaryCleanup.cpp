#include "extract/BinaryCleanup.h"

#include <vector>

namespace fp {

namespace {

// Flips every component of `value` no larger than maxSize. Ridges connect through corners
// (8-neighbours), valleys only through sides, so the two never cross each other.
void flipSmall(Plane<std::uint8_t>& img, std::uint8_t value, bool eightConnected, int maxSize)
{
    const int w = img.width;
    std::vector<std::uint8_t> seen(img.data.size(), 0);
    std::vector<int> component;
    std::vector<int> stack;
    const int four[4] = {-1, 1, -w, w};
    const int eight[8] = {-1, 1, -w, w, -w - 1, -w + 1, w - 1, w + 1};
    const int* offsets = eightConnected ? eight : four;
    const int count = eightConnected ? 8 : 4;
    // The zero border belongs to the valleys: start inside it so border pixels are never read past.
    for (int y = 1; y + 1 < img.height; ++y) {
        for (int x = 1; x + 1 < w; ++x) {
            const int start = y * w + x;
            if (img.data[static_cast<std::size_t>(start)] != value || seen[static_cast<std::size_t>(start)])
                continue;
            component.clear();
            stack.push_back(start);
            seen[static_cast<std::size_t>(start)] = 1;
            bool touchesBorder = false;
            while (!stack.empty()) {
                const int p = stack.back();
                stack.pop_back();
                component.push_back(p);
                const int px = p % w, py = p / w;
                if (px == 0 || py == 0 || px == w - 1 || py == img.height - 1) {
                    touchesBorder = true;
                    continue;
                }
                for (int k = 0; k < count; ++k) {
                    const int q = p + offsets[k];
                    if (img.data[static_cast<std::size_t>(q)] == value && !seen[static_cast<std::size_t>(q)]) {
                        seen[static_cast<std::size_t>(q)] = 1;
                        stack.push_back(q);
                    }
                }
            }
            if (!touchesBorder && static_cast<int>(component.size()) <= maxSize)
                for (int p : component)
                    img.data[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(1 - value);
        }
    }
}

} // namespace

void removeSpecksAndHoles(Plane<std::uint8_t>& binary, int maxSpeck, int maxHole)
{
    flipSmall(binary, 1, true, maxSpeck);
    flipSmall(binary, 0, false, maxHole);
}

} // namespace fp
