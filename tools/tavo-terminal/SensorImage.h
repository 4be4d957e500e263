#pragma once
// What a terminal puts on the wire: the raw 8-bit pixels of its sensor, top row first, with no
// header. The server tells the sensor by the byte count alone, so an image file is only sent
// when its size is one the server's sensor table knows, or after fitting it to one.
#include "core/Result.h"
#include "image/SensorSizes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavo::terminal {

// Loads an image file (any format the engine reads) and returns its raw sensor bytes. With a
// fit geometry the image is centred on a white canvas of that size, cropping what sticks out.
fp::Result<std::vector<std::uint8_t>> loadSensorBytes(const std::string& path,
                                                      const std::optional<fp::SensorGeometry>& fit = std::nullopt);

// The template text a station sends: the file's text when it already is a template text,
// otherwise the template extracted from the file's image by our engine.
fp::Result<std::string> loadTemplateText(const std::string& path);

} // namespace tavo::terminal
