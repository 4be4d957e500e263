#pragma once
// RFC 4648 Base64 with padding. Decoding is strict: only the standard alphabet, a length that
// is a multiple of four, padding only at the end and unused bits zero, so that every text has
// exactly one byte form and a mangled text is noticed instead of decoded to something else.
#include "core/Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fp {

std::string base64Encode(std::span<const std::uint8_t> bytes);
Result<std::vector<std::uint8_t>> base64Decode(std::string_view text);

} // namespace fp
