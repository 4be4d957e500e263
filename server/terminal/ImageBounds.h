#pragma once
// What a terminal may send as its image on the network, decided from the bytes before anything is
// decoded: the raw pixels of a known sensor, or an image file (PNG, BMP, PGM, TIFF, JPEG) whose header
// names no more pixels than the largest known sensor has. A small compressed file that would inflate
// to millions of pixels is refused before any memory is taken for it.
#include <cstdint>
#include <optional>
#include <span>

namespace tavo {

struct ImageSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// Width and height as an image file's header gives them; nothing for bytes that are no file we know
// or whose header cannot be read.
std::optional<ImageSize> imageFileSize(std::span<const std::uint8_t> bytes);

// Pixels of the largest sensor in the table of known sensors.
std::int64_t largestSensorPixels();

// True when the bytes are a known sensor's raw image, or an image file within largestSensorPixels().
bool acceptableNetworkImage(std::span<const std::uint8_t> bytes);

} // namespace tavo
