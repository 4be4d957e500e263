// Binary PGM (P5) and PPM (P6): the form many capture tools and research sets use.
#include "image/ImageFormats.h"

namespace fp::imageformat {

namespace {

Error corrupt(const std::string& why) { return makeError(ErrorCode::CorruptData, "PGM: " + why); }

bool isSpace(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Reads one header number, skipping white space and '#' comments. Fails on anything else.
bool readNumber(Bytes b, std::size_t& at, std::int64_t& value) {
    while (at < b.size()) {
        if (isSpace(b[at])) {
            ++at;
        } else if (b[at] == '#') {
            // A '#' comment runs to the end of its line; the line break itself is then skipped as
            // white space on the next pass.
            while (at < b.size() && b[at] != '\n' && b[at] != '\r')
                ++at;
        } else {
            break;
        }
    }
    if (at >= b.size() || b[at] < '0' || b[at] > '9')
        return false;
    value = 0;
    while (at < b.size() && b[at] >= '0' && b[at] <= '9') {
        value = value * 10 + (b[at] - '0');
        // Anything above a billion is refused, which keeps value from overflowing; the actual size
        // limits are applied later by checkDimensions.
        if (value > 1'000'000'000)
            return false;
        ++at;
    }
    return true;
}

} // namespace

bool isPnm(Bytes bytes) {
    return bytes.size() >= 3 && bytes[0] == 'P' && (bytes[1] == '5' || bytes[1] == '6') && isSpace(bytes[2]);
}

Result<Image> decodePnm(Bytes bytes) {
    // decodeImage calls this only after isPnm, which ensures the first three bytes exist and that
    // bytes[1] is '5' or '6'.
    const bool color = bytes[1] == '6';
    std::size_t at = 2;
    std::int64_t width = 0, height = 0, maxValue = 0;
    if (!readNumber(bytes, at, width) || !readNumber(bytes, at, height) || !readNumber(bytes, at, maxValue))
        return corrupt("malformed header");
    // A maximum above 255 means two big-endian bytes per sample.
    if (maxValue < 1 || maxValue > 65535)
        return corrupt("invalid maximum value");
    if (at >= bytes.size() || !isSpace(bytes[at]))
        return corrupt("malformed header");
    // at is at most the size after this step, so the subtraction in the length check below cannot
    // wrap.
    ++at; // exactly one white-space byte separates the header from the samples
    if (auto ok = checkDimensions(width, height, "PGM"); !ok)
        return ok.error();

    const std::size_t sampleBytes = maxValue > 255 ? 2 : 1;
    const std::size_t channels = color ? 3 : 1;
    const std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The sides are capped by checkDimensions, so this product cannot overflow.
    if (pixelCount * channels * sampleBytes > bytes.size() - at)
        return corrupt("truncated pixel data");

    // PNM carries no resolution, so dpi 0 leaves the choice to decodeImage.
    Image image(static_cast<int>(width), static_cast<int>(height), 0, 255);
    // Rescales to 0..255 with rounding and clamps samples above maxValue: with maxValue 15, a raw
    // 7 gives (1785 + 7) / 15 = 119.
    const auto scale = [&](unsigned raw) {
        const unsigned clamped = raw > maxValue ? static_cast<unsigned>(maxValue) : raw;
        return static_cast<std::uint8_t>((clamped * 255 + static_cast<unsigned>(maxValue) / 2)
                                         / static_cast<unsigned>(maxValue));
    };
    if (sampleBytes == 1) {
        // With one-byte samples, every possible value is scaled once into a table.
        std::uint8_t level[256];
        for (unsigned v = 0; v < 256; ++v)
            level[v] = scale(v);
        const std::uint8_t* p = bytes.data() + at;
        for (std::size_t i = 0; i < pixelCount; ++i, p += channels)
            image.pixels[i] = color ? grayOf(level[p[0]], level[p[1]], level[p[2]]) : level[p[0]];
        return image;
    }
    // index counts samples, not pixels, and each sample is a big-endian 16-bit value: 0x8000 with
    // maxValue 65535 scales to 128.
    const auto sample = [&](std::size_t index) -> unsigned {
        const std::size_t p = at + index * 2;
        return scale(unsigned{bytes[p]} << 8 | bytes[p + 1]);
    };
    for (std::size_t i = 0; i < pixelCount; ++i) {
        image.pixels[i] = color ? grayOf(sample(3 * i), sample(3 * i + 1), sample(3 * i + 2))
                                : static_cast<std::uint8_t>(sample(i));
    }
    return image;
}

} // namespace fp::imageformat
