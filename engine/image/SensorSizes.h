#pragma once
// A terminal sends its sensor's image as raw 8-bit gray bytes with no header; the byte count
// is all there is to tell the geometry by. This table maps byte counts to known sensors.
#include "core/Image.h"
#include "core/Result.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace fp {

struct SensorGeometry {
    int width = 0;
    int height = 0;
    int dpi = 500;
    std::size_t byteCount() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
};

class SensorSizes {
public:
    SensorSizes() = default;
    explicit SensorSizes(std::vector<SensorGeometry> geometries);

    // The sensors our terminals are known to carry.
    static const SensorSizes& standard();

    // Refuses a geometry whose byte count is already taken: the count must identify the sensor.
    Status add(SensorGeometry geometry);
    std::optional<SensorGeometry> find(std::size_t byteCount) const;
    const std::vector<SensorGeometry>& geometries() const { return m_geometries; }

private:
    std::vector<SensorGeometry> m_geometries;
};

// "WIDTHxHEIGHT" or "WIDTHxHEIGHT@DPI" (500 dpi when omitted), as settings files write them.
Result<SensorGeometry> parseSensorGeometry(std::string_view text);

// Rows top to bottom, 0 = black, as terminals send them.
Result<Image> decodeRawSensorImage(std::span<const std::uint8_t> bytes,
                                   const SensorSizes& sizes = SensorSizes::standard());

} // namespace fp
