/*
 * Keeps a list of raw sensor geometries in which no two share a byte count, so a headerless pixel
 * dump can be recognised by its length alone. add validates a geometry and refuses a duplicate
 * byte count, and find returns the entry with a given count. decodeRawSensorImage uses find to
 * pick the geometry for a buffer and copies the bytes into an image of that size.
 * parseSensorGeometry reads a geometry from text under the same limits add applies.
 */
#include "image/SensorSizes.h"

#include "image/ImageCodec.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace fp {

SensorSizes::SensorSizes(std::vector<SensorGeometry> geometries) {
    // Entries that fail add's checks are also dropped without notice.
    for (const auto& g : geometries)
        (void)add(g); // a duplicate in a fixed list is a programming slip; the first entry wins
}

// Built once on the first call as a function-local static and shared by every caller.
const SensorSizes& SensorSizes::standard() {
    // Common optical and capacitive sensor areas. Two geometries with the same area cannot
    // both be listed; the more widespread orientation is kept.
    static const SensorSizes table({
        {256, 288, 500}, // small capacitive
        {256, 360, 500},
        {260, 300, 500},
        {280, 360, 500}, // common optical terminal sensor
        {288, 384, 500},
        {300, 300, 500}, // square capacitive
        {300, 400, 500},
        {320, 480, 500},
        {352, 288, 500},
        {355, 390, 512}, // large optical reader at 512 dpi
        {388, 374, 500},
        {296, 560, 569},
        {400, 500, 500},
        {416, 416, 500},
    });
    return table;
}

Status SensorSizes::add(SensorGeometry geometry) {
    if (geometry.width <= 0 || geometry.height <= 0 || geometry.width > kMaxImageSide || geometry.height > kMaxImageSide)
        return makeError(ErrorCode::InvalidArgument, "sensor geometry has an invalid size");
    if (geometry.dpi < kMinPlausibleDpi || geometry.dpi > kMaxPlausibleDpi)
        return makeError(ErrorCode::InvalidArgument, "sensor geometry has an implausible resolution");
    // A second geometry with the same byte count would make find ambiguous, so it is refused.
    if (find(geometry.byteCount()))
        return makeError(ErrorCode::InvalidArgument,
                         "a sensor of " + std::to_string(geometry.byteCount()) + " bytes is already listed");
    m_geometries.push_back(geometry);
    return Ok{};
}

// Linear search over a short list; add keeps the byte counts unique, so at most one entry matches.
std::optional<SensorGeometry> SensorSizes::find(std::size_t byteCount) const {
    const auto it = std::find_if(m_geometries.begin(), m_geometries.end(),
                                 [&](const SensorGeometry& g) { return g.byteCount() == byteCount; });
    if (it == m_geometries.end())
        return std::nullopt;
    return *it;
}

// For '300x400@500', x is found at 3 and '@' at 7, giving width '300', height '400' and dpi '500'.
// Without '@', the height runs to the end of the text and dpi keeps SensorGeometry's default.
Result<SensorGeometry> parseSensorGeometry(std::string_view text) {
    const auto bad = [&] {
        return makeError(ErrorCode::InvalidArgument, "not a sensor size (WIDTHxHEIGHT[@DPI]): " + std::string(text));
    };
    // from_chars must consume the whole part, so spaces, a leading '+' or trailing text make it
    // fail.
    const auto number = [](std::string_view part, int& value) {
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        return !part.empty() && error == std::errc{} && end == part.data() + part.size();
    };
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return bad();
    // '@' is searched for only after the separator.
    const auto at = text.find('@', x);
    SensorGeometry geometry;
    if (!number(text.substr(0, x), geometry.width)
        || !number(text.substr(x + 1, at == std::string_view::npos ? std::string_view::npos : at - x - 1), geometry.height)
        || (at != std::string_view::npos && !number(text.substr(at + 1), geometry.dpi)))
        return bad();
    // The same limits add() applies, so a parsed geometry is always one the table accepts by size.
    if (geometry.width <= 0 || geometry.height <= 0 || geometry.width > kMaxImageSide || geometry.height > kMaxImageSide
        || geometry.dpi < kMinPlausibleDpi || geometry.dpi > kMaxPlausibleDpi)
        return bad();
    return geometry;
}

Result<Image> decodeRawSensorImage(std::span<const std::uint8_t> bytes, const SensorSizes& sizes) {
    // The buffer's exact length selects the geometry; a buffer of any other length is refused.
    const auto geometry = sizes.find(bytes.size());
    if (!geometry)
        return makeError(ErrorCode::UnsupportedFormat,
                         "no known sensor gives an image of " + std::to_string(bytes.size()) + " bytes");
    Image image(geometry->width, geometry->height, geometry->dpi);
    // Copies the bytes in the order they arrive, with no header or row padding assumed.
    std::copy(bytes.begin(), bytes.end(), image.pixels.begin());
    return image;
}

} // namespace fp
