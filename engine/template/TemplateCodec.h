#pragma once
// The engine's own template byte form and its text form.
//
// Byte form, little-endian, 20 + 6 * n bytes:
//   0  magic "FPT\x1a"       4  version (1)         5  flags (0)
//   6  width  u16            8  height u16          10 dpi u16
//   12 image quality 0..100  13 reserved (0)        14 minutia count n u16
//   16 n minutiae of 6 bytes: x u16 whose top two bits are the type, y u16,
//      angle u8 (256 steps per turn, counter-clockwise), quality u8 0..100
//   16 + 6n  CRC-32 of everything before it
// Coordinates are whole pixels; the angle step is 1.4 degrees, both well inside what
// extraction can locate. Every field is checked on decoding, so a damaged or foreign
// template is refused rather than half-read.
//
// A template of several views (an enrollment's samples) is version 2, 20 + 2 * v + 6 * n bytes:
// the same header with version 2, byte 13 the view count v (2..kMaxTemplateViews) and at 14 the
// minutia count n of all views together; then v minutia counts u16, one per view (main view
// first, their sum n); then the views' minutiae one after the other; then the CRC-32. A template
// of one view is always written as version 1, so every reader of version 1 keeps working.
#include "core/Features.h"
#include "core/Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fp {

inline constexpr std::uint8_t kTemplateVersion = 1;
inline constexpr std::uint8_t kTemplateViewsVersion = 2;
inline constexpr std::size_t kTemplateHeaderSize = 16;
inline constexpr std::size_t kTemplateMinutiaSize = 6;
inline constexpr std::size_t kTemplateChecksumSize = 4;
// Far above what one impression yields; the cap keeps a template under 7 KB whatever it holds (over
// all its views; each view then keeps at most its share).
inline constexpr std::size_t kTemplateMaxMinutiae = 1024;
inline constexpr std::size_t kTemplateViewCountSize = 2;
inline constexpr int kTemplateMaxSide = 16383;
inline constexpr int kTemplateMinDpi = 100;
inline constexpr int kTemplateMaxDpi = 2000;

// Values outside the byte form's ranges are clamped; beyond kTemplateMaxMinutiae (divided among the
// views) the highest-quality minutiae of a view are kept; views beyond kMaxTemplateViews are left out.
std::vector<std::uint8_t> encodeTemplate(const Features& features);
Result<Features> decodeTemplate(std::span<const std::uint8_t> bytes);

// Base64 (RFC 4648, padded) of the byte form.
std::string templateToText(std::span<const std::uint8_t> bytes);
Result<std::vector<std::uint8_t>> templateFromText(std::string_view text);

} // namespace fp
