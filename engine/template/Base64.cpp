/*
 * Encodes bytes as standard padded Base64 and decodes strictly, refusing any text that the encoder
 * would not have produced. A 256-entry table built at compile time maps each byte to its 6-bit
 * value, or to kInvalid for every other byte.
 */
#include "template/Base64.h"

#include <array>

namespace fp {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t kInvalid = -1;

constexpr std::array<std::int8_t, 256> makeDecodeTable() {
    // Every entry starts as kInvalid so that all bytes outside the alphabet, '=' included, are
    // refused by the lookup.
    std::array<std::int8_t, 256> table{};
    for (auto& v : table)
        v = kInvalid;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr auto kDecode = makeDecodeTable();

Error bad(const std::string& why) { return makeError(ErrorCode::CorruptData, "Base64: " + why); }

} // namespace

std::string base64Encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Four characters per started group of three bytes: 5 bytes reserve (5 + 2) / 3 × 4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
        text += kAlphabet[v >> 18];
        text += kAlphabet[(v >> 12) & 63];
        text += kAlphabet[(v >> 6) & 63];
        text += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Example: one leftover byte fills the top 8 of 24 bits. Two characters carry it (the
        // second with four zero bits), then "==" follows.
        const std::uint32_t v = std::uint32_t{bytes[i]} << 16 | (rest == 2 ? std::uint32_t{bytes[i + 1]} << 8 : 0);
        text += kAlphabet[v >> 18];
        text += kAlphabet[(v >> 12) & 63];
        text += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

Result<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return bad("length is not a multiple of four");
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const std::size_t pad = last ? padding : 0;
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            std::int8_t d = 0;
            if (k >= 4 - pad) {
                d = 0; // a padding position, checked above to hold '='
            } else {
                d = kDecode[c];
                if (d == kInvalid)
                    return bad(c == '=' ? "padding in the middle" : "invalid character at " + std::to_string(i + k));
            }
            v = v << 6 | static_cast<std::uint32_t>(d);
        }
        // Bits below the last whole byte must be zero, or two texts would give the same bytes.
        if ((pad == 1 && (v & 0xFF) != 0) || (pad == 2 && (v & 0xFFFF) != 0))
            return bad("non-zero bits before padding");
        bytes.push_back(static_cast<std::uint8_t>(v >> 16));
        // A group with one '=' yields two bytes, with two '=' one byte, and without padding three.
        if (pad < 2)
            bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        if (pad < 1)
            bytes.push_back(static_cast<std::uint8_t>(v));
    }
    return bytes;
}

} // namespace fp
