#pragma once
// Integers on the terminal wire are little-endian whatever the host; these helpers never touch
// more bytes than the span holds (callers check the size first, the asserts catch our own slips).
#include <cassert>
#include <cstdint>
#include <span>
#include <vector>

namespace tavo::protocol {

inline std::uint16_t readU16(std::span<const std::uint8_t> bytes)
{
    assert(bytes.size() >= 2);
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline std::uint32_t readU32(std::span<const std::uint8_t> bytes)
{
    assert(bytes.size() >= 4);
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

inline std::int32_t readI32(std::span<const std::uint8_t> bytes)
{
    return static_cast<std::int32_t>(readU32(bytes));
}

inline void appendU16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void appendU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

inline void appendI32(std::vector<std::uint8_t>& out, std::int32_t value)
{
    appendU32(out, static_cast<std::uint32_t>(value));
}

} // namespace tavo::protocol
