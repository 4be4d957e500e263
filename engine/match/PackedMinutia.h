#pragma once
// A gallery minutia in 5 bytes: x and y as 12-bit offsets from its template's origin (the smallest x
// and y of the template's minutiae), the direction in whole 1/1024 turns (10 bits, all the compact
// form holds), the type (2 bits) and the quality in sixteen steps (4 bits, MinutiaQuality.h). A large
// zone holds over a hundred minutiae a template, so the byte saved on each is a twentieth of its memory.
#include "match/CompactTemplate.h"
#include "match/MinutiaQuality.h"

#include <cstdint>

namespace fp {

static_assert(65536 / kDirectionStep == 1 << 10, "a packed direction has 10 bits");
static_assert(static_cast<unsigned>(MinutiaType::Bifurcation) < 4, "a packed type has 2 bits");

struct PackedMinutia {
    static constexpr int kMaxOffset = (1 << 12) - 1;
    std::uint8_t bytes[5] = {};
};
static_assert(sizeof(PackedMinutia) == 5);

struct MinutiaOrigin {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

// dx and dy must lie in 0..kMaxOffset.
inline PackedMinutia packMinutia(const CompactMinutia& m, MinutiaOrigin origin) {
    const auto dx = static_cast<unsigned>(m.x - origin.x), dy = static_cast<unsigned>(m.y - origin.y);
    const unsigned direction = m.angle / kDirectionStep, step = static_cast<unsigned>(qualityStep(m.quality));
    return {{static_cast<std::uint8_t>(dx), static_cast<std::uint8_t>(dx >> 8 | (dy & 0x0Fu) << 4), static_cast<std::uint8_t>(dy >> 4),
             static_cast<std::uint8_t>(direction),
             static_cast<std::uint8_t>(direction >> 8 | static_cast<unsigned>(m.type) << 2 | step << 4)}};
}

inline CompactMinutia unpackMinutia(const PackedMinutia& p, MinutiaOrigin origin) {
    const unsigned dx = p.bytes[0] | (p.bytes[1] & 0x0Fu) << 8, dy = p.bytes[1] >> 4 | static_cast<unsigned>(p.bytes[2]) << 4;
    const unsigned direction = p.bytes[3] | (p.bytes[4] & 0x03u) << 8;
    return {static_cast<std::int16_t>(origin.x + static_cast<int>(dx)), static_cast<std::int16_t>(origin.y + static_cast<int>(dy)),
            static_cast<std::uint16_t>(direction * kDirectionStep), static_cast<std::uint8_t>(qualityOfStep(p.bytes[4] >> 4)),
            static_cast<MinutiaType>(p.bytes[4] >> 2 & 0x03u)};
}

} // namespace fp
