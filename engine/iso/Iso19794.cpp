/*
 * Converts between Features and ISO/IEC 19794-2:2005 finger minutiae records, whose integers are
 * big-endian. Import checks the magic and the stated record length, then reads the header, the
 * first finger view and its minutiae through a Reader confined to that length, checking with has()
 * before each variable-size part. Export writes the same fixed layout with exactly one view and no
 * extended data, so its length is always 24 + 4 + 6 × count + 2.
 */
#include "iso/Iso19794.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace fp {
namespace {

// Magic 8, record length 4, equipment 2, width 2, height 2, x and y resolution 2 each, view count
// 1 and reserved 1: 24 bytes.
constexpr std::size_t kHeaderSize = 24;
constexpr std::size_t kViewHeaderSize = 4;
// Type bits with a 14-bit x, 14-bit y in two bytes, angle, quality.
constexpr std::size_t kMinutiaSize = 6;
constexpr std::size_t kExtendedLengthSize = 2;
// The record gives resolution in pixels per centimetre.
constexpr double kCmPerInch = 2.54;

// Big-endian cursor over a byte span. u8, u16 and u32 do no bounds checks, so callers must check
// has() first.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    // Written as a subtraction so that m_pos + n cannot overflow; the first test covers a cursor
    // skipped past the end.
    bool has(std::size_t n) const { return m_pos <= m_bytes.size() && m_bytes.size() - m_pos >= n; }
    std::uint8_t u8() { return m_bytes[m_pos++]; }
    std::uint16_t u16() {
        // The high byte is read into its own variable so it is consumed first; `(u8() << 8) |
        // u8()` would leave the order unspecified.
        const auto hi = u8();
        return static_cast<std::uint16_t>((hi << 8) | u8());
    }
    std::uint32_t u32() {
        const std::uint32_t hi = u16();
        return (hi << 16) | u16();
    }
    void skip(std::size_t n) { m_pos += n; }
    std::size_t pos() const { return m_pos; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
}

// A coordinate as a 14-bit field; values out of range (or not numbers at all) are pinned to it.
unsigned coordinateField(float v) {
    if (!std::isfinite(v)) return 0;
    // For example, 20000.4 gives 16383, -3 gives 0, and 12.5 gives 13, since lround rounds halves
    // away from zero.
    return static_cast<unsigned>(std::lround(std::clamp(static_cast<double>(v), 0.0, 16383.0)));
}

Error corrupt(const std::string& what) { return makeError(ErrorCode::CorruptData, "ISO 19794-2 record: " + what); }

} // namespace

Result<Features> importIso19794(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kMagic[8] = {'F', 'M', 'R', 0, ' ', '2', '0', 0};
    // Only a wrong magic is UnsupportedFormat; every later failure is CorruptData.
    if (bytes.size() < sizeof kMagic || !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()))
        return makeError(ErrorCode::UnsupportedFormat, "not an ISO 19794-2:2005 finger minutiae record");
    if (bytes.size() < kHeaderSize) return corrupt("truncated header");

    Reader in(bytes);
    in.skip(sizeof kMagic);
    const std::uint32_t recordLength = in.u32();
    // 30 bytes is the smallest record: header, one view header and the extended-length field, with
    // zero minutiae.
    if (recordLength < kHeaderSize + kViewHeaderSize + kExtendedLengthSize)
        return corrupt("record length " + std::to_string(recordLength) + " too small");
    if (recordLength > bytes.size())
        return corrupt("truncated: record length " + std::to_string(recordLength) + ", have " +
                       std::to_string(bytes.size()) + " bytes");
    // Reads are bounded by the stated length, so trailing bytes are ignored. skip(12) passes the
    // magic and the length again.
    Reader rec(bytes.first(recordLength));
    rec.skip(12);

    rec.skip(2); // capture equipment: certification and device id, nothing we act on
    Features f;
    f.width = rec.u16();
    f.height = rec.u16();
    const int xRes = rec.u16();
    const int yRes = rec.u16();
    const int views = rec.u8();
    rec.skip(1);
    // Both resolutions are divisors later, in yScale and the dpi.
    if (xRes == 0 || yRes == 0) return corrupt("zero resolution");
    if (views == 0) return corrupt("no finger view");
    // For example, 197 pixels per cm × 2.54 = 500.38, which gives 500 dpi.
    f.dpi = static_cast<int>(std::lround(xRes * kCmPerInch));

    // Any views after the first are not read.
    if (!rec.has(kViewHeaderSize)) return corrupt("truncated finger view header");
    const int fingerPosition = rec.u8();
    rec.skip(1); // view number and impression type
    const int fingerQuality = rec.u8();
    const std::size_t count = rec.u8();
    if (fingerPosition > 10) return corrupt("finger position " + std::to_string(fingerPosition) + " out of range");
    if (fingerQuality > 100) return corrupt("finger quality above 100");
    // For example, 40 minutiae need 242 bytes: 40 × 6 plus the extended-length field.
    if (!rec.has(count * kMinutiaSize + kExtendedLengthSize)) return corrupt("truncated minutiae");
    f.quality = fingerQuality;

    // Coordinates are rescaled so that y uses the same pixel pitch as x (our features have one dpi).
    const double yScale = static_cast<double>(xRes) / yRes;
    f.minutiae.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t tx = rec.u16();
        const std::uint16_t ry = rec.u16();
        const std::uint8_t angle = rec.u8();
        const std::uint8_t quality = rec.u8();
        if (quality > 100) return corrupt("minutia quality above 100");
        Minutia m;
        // The top two bits give the type: 1 is an ending, 2 a bifurcation, and 0 or 3 become
        // Other.
        switch (tx >> 14) {
        case 1: m.type = MinutiaType::Ending; break;
        case 2: m.type = MinutiaType::Bifurcation; break;
        default: m.type = MinutiaType::Other; break;
        }
        m.x = static_cast<float>(tx & 0x3FFF);
        // The two top bits of y are reserved and masked off.
        m.y = static_cast<float>((ry & 0x3FFF) * yScale);
        // One step is 1/256 of a turn, so 64 becomes π/2.
        m.angle = static_cast<float>(angle * (2.0 * std::numbers::pi / 256.0));
        m.quality = quality;
        f.minutiae.push_back(m);
    }
    // The extended data itself is skipped, but it must lie within the record.
    const std::size_t extended = rec.u16();
    if (!rec.has(extended)) return corrupt("truncated extended data");
    return f;
}

std::vector<std::uint8_t> exportIso19794(const Features& features) {
    // The count field is one byte, so only the first 255 minutiae are written.
    const std::size_t count = std::min<std::size_t>(features.minutiae.size(), 255);
    // For example, 40 minutiae give 24 + 4 + 240 + 2 = 270 bytes.
    const std::uint32_t length =
        static_cast<std::uint32_t>(kHeaderSize + kViewHeaderSize + count * kMinutiaSize + kExtendedLengthSize);
    std::vector<std::uint8_t> out;
    out.reserve(length);
    for (const char c : {'F', 'M', 'R', '\0', ' ', '2', '0', '\0'}) out.push_back(static_cast<std::uint8_t>(c));
    put32(out, length);
    put16(out, 0); // capture equipment unknown
    put16(out, static_cast<unsigned>(std::clamp(features.width, 0, 0xFFFF)));
    put16(out, static_cast<unsigned>(std::clamp(features.height, 0, 0xFFFF)));
    const int dpi = features.dpi > 0 ? features.dpi : 500;
    // 500 dpi / 2.54 = 196.85, which rounds to 197. The lower bound of 1 keeps a zero resolution
    // out, which import would refuse.
    const auto ppcm = static_cast<unsigned>(std::clamp(std::lround(dpi / kCmPerInch), 1L, 0xFFFFL));
    put16(out, ppcm);
    put16(out, ppcm);
    out.push_back(1); // one finger view
    // Reserved byte.
    out.push_back(0);

    out.push_back(0); // finger position unknown
    out.push_back(0); // view 0, live-scan plain
    out.push_back(static_cast<std::uint8_t>(std::clamp(features.quality, 0, 100)));
    out.push_back(static_cast<std::uint8_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const Minutia& m = features.minutiae[i];
        unsigned typeBits = 0;
        if (m.type == MinutiaType::Ending) typeBits = 1;
        if (m.type == MinutiaType::Bifurcation) typeBits = 2;
        const unsigned x = coordinateField(m.x);
        const unsigned y = coordinateField(m.y);
        double turns = std::isfinite(m.angle) ? m.angle / (2.0 * std::numbers::pi) : 0.0;
        // Reduces to one turn: -π/2 gives -0.25, then 0.75, which becomes step 192.
        turns -= std::floor(turns);
        // A value just under a full turn rounds to 256; the mask wraps it to 0.
        const auto angle = static_cast<unsigned>(std::lround(turns * 256.0)) & 0xFF;
        // Type in the top two bits above the 14-bit x.
        put16(out, (typeBits << 14) | x);
        put16(out, y);
        out.push_back(static_cast<std::uint8_t>(angle));
        out.push_back(static_cast<std::uint8_t>(std::min<unsigned>(m.quality, 100)));
    }
    put16(out, 0); // no extended data
    return out;
}

} // namespace fp
