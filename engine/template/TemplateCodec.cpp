/*
 * Turns features into a compact little-endian binary template and reads it back with full
 * validation. The layout is a fixed header, then per-view minutia counts only when there are
 * several views, then six-byte minutia records, then a CRC-32 of all preceding bytes. The header
 * holds magic, version, a zero byte, width, height, dpi, quality, view count and total count.
 * Encoding trims each view to its share of the minutia budget and clamps every field into the
 * range that decoding checks. Decoding checks the exact size and the checksum first, then every
 * field, and refuses rather than repairs. The text form is Base64 of these bytes.
 */
#include "template/TemplateCodec.h"

#include "template/Base64.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fp {

namespace {

constexpr std::uint8_t kMagic[4] = {'F', 'P', 'T', 0x1a};
constexpr double kTwoPi = 2 * std::numbers::pi;

// zlib's crc32, seeded with its own initial value.
std::uint32_t crcOf(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : m_out(out) {}
    void u8(unsigned v) { m_out.push_back(static_cast<std::uint8_t>(v)); }
    // Low byte first: 0x1234 is written as 0x34, 0x12.
    void u16(unsigned v) { u8(v & 0xFF); u8(v >> 8); }
    void u32(std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }

private:
    std::vector<std::uint8_t>& m_out;
};

// Reads are bounds-checked once up front (the size is exact), so these only index.
std::uint16_t u16At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t u32At(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{u16At(b, at)} | std::uint32_t{u16At(b, at + 2)} << 16;
}

int clampInt(double v, int low, int high) {
    // Any comparison with NaN is false, so NaN and values below low both give low.
    if (!(v >= low)) // NaN lands here too
        return low;
    return v > high ? high : static_cast<int>(std::lround(v));
}

unsigned quantiseAngle(float angle) {
    if (!std::isfinite(angle))
        return 0;
    // Example: an angle of -π/2 is -0.25 turns, 0.75 after taking off the floor, and 192 after
    // scaling. An angle just under 2π rounds to 256, which the mask turns into 0.
    double turns = angle / kTwoPi;
    turns -= std::floor(turns);
    return static_cast<unsigned>(std::lround(turns * 256)) & 0xFF;
}

Error corrupt(const std::string& why) { return makeError(ErrorCode::CorruptData, "template: " + why); }

} // namespace

std::vector<std::uint8_t> encodeTemplate(const Features& features) {
    const std::size_t views = std::min(features.viewCount(), kMaxTemplateViews);
    std::vector<std::vector<Minutia>> kept;
    kept.reserve(views);
    for (std::size_t v = 0; v < views; ++v) {
        // Each view is copied, so trimming below never changes the caller's features.
        kept.push_back(v == 0 ? features.minutiae : features.otherViews[v - 1]);
        std::vector<Minutia>& minutiae = kept.back();
        // The budget is split evenly, and the best-quality minutiae are kept. The stable sort
        // keeps the original order among equal qualities.
        const std::size_t share = kTemplateMaxMinutiae / views;
        if (minutiae.size() > share) {
            std::stable_sort(minutiae.begin(), minutiae.end(),
                             [](const Minutia& a, const Minutia& b) { return a.quality > b.quality; });
            minutiae.resize(share);
        }
    }
    std::size_t total = 0;
    for (const auto& minutiae : kept)
        total += minutiae.size();
    const int width = clampInt(features.width, 0, kTemplateMaxSide);
    const int height = clampInt(features.height, 0, kTemplateMaxSide);
    // A coordinate must lie inside the image when its size is known.
    const int maxX = width > 0 ? width - 1 : kTemplateMaxSide;
    const int maxY = height > 0 ? height - 1 : kTemplateMaxSide;

    std::vector<std::uint8_t> out;
    const std::size_t countsSize = views > 1 ? views * kTemplateViewCountSize : 0;
    out.reserve(kTemplateHeaderSize + countsSize + total * kTemplateMinutiaSize + kTemplateChecksumSize);
    Writer w(out);
    for (const std::uint8_t c : kMagic)
        w.u8(c);
    // Version 2 is used only for several views; a single view is still written as version 1 with
    // byte 13 left zero.
    w.u8(views > 1 ? kTemplateViewsVersion : kTemplateVersion);
    w.u8(0);
    w.u16(static_cast<unsigned>(width));
    w.u16(static_cast<unsigned>(height));
    w.u16(static_cast<unsigned>(clampInt(features.dpi, kTemplateMinDpi, kTemplateMaxDpi)));
    w.u8(static_cast<unsigned>(clampInt(features.quality, 0, 100)));
    w.u8(views > 1 ? static_cast<unsigned>(views) : 0U);
    w.u16(static_cast<unsigned>(total));
    if (views > 1)
        for (const auto& minutiae : kept)
            w.u16(static_cast<unsigned>(minutiae.size()));
    for (const auto& minutiae : kept)
        for (const auto& m : minutiae) {
            // Types above 2 are stored as 0. The type takes the top two bits of the x word, and
            // decoding reads x from the low 14 bits.
            const auto type = static_cast<unsigned>(m.type) <= 2 ? static_cast<unsigned>(m.type) : 0U;
            w.u16(static_cast<unsigned>(clampInt(m.x, 0, maxX)) | type << 14);
            w.u16(static_cast<unsigned>(clampInt(m.y, 0, maxY)));
            w.u8(quantiseAngle(m.angle));
            w.u8(m.quality > 100 ? 100U : m.quality);
        }
    // The checksum covers every byte written before it, header included.
    w.u32(crcOf(out));
    return out;
}

Result<Features> decodeTemplate(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kTemplateHeaderSize + kTemplateChecksumSize)
        return corrupt(bytes.empty() ? "empty" : "truncated header");
    if (!std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()))
        return makeError(ErrorCode::UnsupportedFormat, "not a template of this engine");
    if (bytes[4] != kTemplateVersion && bytes[4] != kTemplateViewsVersion)
        return makeError(ErrorCode::UnsupportedFormat, "template version " + std::to_string(bytes[4]) + " is not supported");
    const bool severalViews = bytes[4] == kTemplateViewsVersion;
    // Version 1 keeps byte 13 reserved; version 2 counts its views there.
    const std::size_t views = severalViews ? bytes[13] : 1;
    const std::size_t countsSize = severalViews ? views * kTemplateViewCountSize : 0;
    const std::size_t count = u16At(bytes, 14);
    const std::size_t expected = kTemplateHeaderSize + countsSize + count * kTemplateMinutiaSize + kTemplateChecksumSize;
    // The size must match exactly; this single check is what lets u16At and u32At index without
    // bounds checks.
    if (bytes.size() != expected)
        return corrupt(bytes.size() < expected ? "truncated" : "extra bytes after the end");
    if (u32At(bytes, expected - kTemplateChecksumSize) != crcOf(bytes.first(expected - kTemplateChecksumSize)))
        return corrupt("checksum mismatch");

    // With a good checksum a bad field means a faulty writer, not line noise; still refused.
    Features features;
    features.width = u16At(bytes, 6);
    features.height = u16At(bytes, 8);
    features.dpi = u16At(bytes, 10);
    features.quality = bytes[12];
    // Field checks come after the checksum, so a corrupted file is reported as a checksum mismatch
    // first.
    if (bytes[5] != 0 || (!severalViews && bytes[13] != 0))
        return corrupt("reserved bits set");
    if (severalViews && (views < 2 || views > kMaxTemplateViews))
        return corrupt("view count out of range");
    if (features.width > kTemplateMaxSide || features.height > kTemplateMaxSide)
        return corrupt("image size out of range");
    if (features.dpi < kTemplateMinDpi || features.dpi > kTemplateMaxDpi)
        return corrupt("resolution out of range");
    if (features.quality > 100)
        return corrupt("quality out of range");
    if (count > kTemplateMaxMinutiae)
        return corrupt("too many minutiae");
    // A single view has one size, the total count; for several views it is replaced by the stored
    // counts.
    std::vector<std::size_t> viewSizes{count};
    if (severalViews) {
        viewSizes.clear();
        std::size_t sum = 0;
        for (std::size_t v = 0; v < views; ++v) {
            viewSizes.push_back(u16At(bytes, kTemplateHeaderSize + v * kTemplateViewCountSize));
            sum += viewSizes.back();
        }
        // The per-view counts must add up to the header's total, or the records would not fill the
        // exact size checked above.
        if (sum != count)
            return corrupt("view sizes do not add up");
    }

    std::size_t at = kTemplateHeaderSize + countsSize;
    for (std::size_t v = 0; v < views; ++v) {
        // View 0 fills features.minutiae, and each later view is appended to otherViews in stored
        // order.
        std::vector<Minutia>& minutiae = v == 0 ? features.minutiae : features.otherViews.emplace_back();
        minutiae.reserve(viewSizes[v]);
        for (std::size_t i = 0; i < viewSizes[v]; ++i, at += kTemplateMinutiaSize) {
            const unsigned xAndType = u16At(bytes, at);
            Minutia m;
            const unsigned type = xAndType >> 14;
            const unsigned x = xAndType & 0x3FFF;
            const unsigned y = u16At(bytes, at + 2);
            if (type > 2)
                return corrupt("unknown minutia type");
            // With an unknown width or height, only y is bounded by kTemplateMaxSide; x is already
            // bounded by its 14-bit field.
            if ((features.width > 0 && x >= static_cast<unsigned>(features.width))
                || (features.height > 0 && y >= static_cast<unsigned>(features.height)) || y > kTemplateMaxSide)
                return corrupt("minutia outside the image");
            if (bytes[at + 5] > 100)
                return corrupt("minutia quality out of range");
            m.x = static_cast<float>(x);
            m.y = static_cast<float>(y);
            // Inverse of quantiseAngle: byte 192 gives 192 × 2π / 256 = 1.5π. The round trip can
            // be off by up to half a step of 2π/256.
            m.angle = static_cast<float>(bytes[at + 4] * kTwoPi / 256);
            m.type = static_cast<MinutiaType>(type);
            m.quality = bytes[at + 5];
            minutiae.push_back(m);
        }
    }
    return features;
}

std::string templateToText(std::span<const std::uint8_t> bytes) { return base64Encode(bytes); }

Result<std::vector<std::uint8_t>> templateFromText(std::string_view text) {
    // Refused here because base64Decode would accept an empty text as zero bytes.
    if (text.empty())
        return corrupt("empty text");
    return base64Decode(text);
}

} // namespace fp
