#pragma once
// A dense 2-D array of samples: the working currency between extraction stages.
#include <cstddef>
#include <vector>

namespace fp {

template <class T>
struct Plane {
    int width = 0;
    int height = 0;
    std::vector<T> data;

    Plane() = default;
    Plane(int w, int h, T fill = T{})
        : width(w), height(h), data(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

    // Resizes and fills in place: a plane reused across calls keeps its storage, so large images
    // do not fault in fresh pages for every extraction.
    void assign(int w, int h, T fill = T{})
    {
        width = w;
        height = h;
        data.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill);
    }

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    T& at(int x, int y) { return data[static_cast<std::size_t>(y) * width + x]; }
    const T& at(int x, int y) const { return data[static_cast<std::size_t>(y) * width + x]; }
    T* row(int y) { return data.data() + static_cast<std::size_t>(y) * width; }
    const T* row(int y) const { return data.data() + static_cast<std::size_t>(y) * width; }
};

// Every block-wise stage works on the same square blocks of the 500 dpi working image.
inline constexpr int kBlockSize = 8;
inline constexpr int kWorkingDpi = 500;

} // namespace fp
