/*
 * Turns files into what a terminal sends: raw sensor pixels for the terminal port and template
 * text for the station port. loadSensorBytes decodes an image, optionally centres it on a white
 * canvas with fitTo, and accepts it only when its pixel count matches an entry of the standard
 * sensor-size table. loadTemplateText keeps the file's own text when it parses as a template.
 * Otherwise it decodes the file as an image and extracts and encodes a template from it.
 */
#include "SensorImage.h"

#include "extract/Extractor.h"
#include "image/ImageCodec.h"
#include "template/TemplateCodec.h"

#include "LineDecoder.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace tavo::terminal {

namespace {
// Lists the table's sizes as "WxH, WxH" for the unknown-size error; the flag keeps the separator
// off the first entry.
std::string knownSizes()
{
    std::ostringstream out;
    bool first = true;
    for (const auto& g : fp::SensorSizes::standard().geometries()) {
        out << (first ? "" : ", ") << g.width << 'x' << g.height;
        first = false;
    }
    return out.str();
}

fp::Image fitTo(const fp::Image& image, const fp::SensorGeometry& geometry)
{
    fp::Image out(geometry.width, geometry.height, geometry.dpi, 255);
    // Integer centring: a 300-wide image on a 256-wide sensor gives (256 - 300) / 2 = -22, so
    // source columns 22..277 fill the canvas and the rest is cropped. A narrower image gets a
    // positive offset, and its margins keep the 255 fill.
    const int offsetX = (geometry.width - image.width) / 2;
    const int offsetY = (geometry.height - image.height) / 2;
    for (int y = 0; y < geometry.height; ++y) {
        const int sy = y - offsetY;
        if (sy < 0 || sy >= image.height)
            continue;
        for (int x = 0; x < geometry.width; ++x) {
            const int sx = x - offsetX;
            if (sx >= 0 && sx < image.width)
                out.at(x, y) = image.at(sx, sy);
        }
    }
    return out;
}
} // namespace

fp::Result<std::vector<std::uint8_t>> loadSensorBytes(const std::string& path,
                                                      const std::optional<fp::SensorGeometry>& fit)
{
    auto image = fp::loadImageFile(path);
    if (!image)
        return fp::makeError(fp::ErrorCode::InvalidArgument, path + ": " + image.error().message);
    fp::Image sensor = fit ? fitTo(*image, *fit) : std::move(*image);
    const std::size_t bytes = sensor.pixels.size();
    // Only the byte count is checked, not width and height, so any image whose pixel total matches
    // a table entry passes unfitted.
    if (!fp::SensorSizes::standard().find(bytes)) {
        std::ostringstream message;
        message << path << ": " << sensor.width << 'x' << sensor.height
                << " is no known sensor size, so the server could not tell its geometry (known: " << knownSizes()
                << "); use --sensor WIDTHxHEIGHT to fit it";
        return fp::makeError(fp::ErrorCode::InvalidArgument, message.str());
    }
    return std::move(sensor.pixels);
}

fp::Result<std::string> loadTemplateText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fp::makeError(fp::ErrorCode::NotFound, path + ": cannot be read");
    // A template text fits a station line; anything longer can only be an image.
    std::string text(protocol::kMaxLineLength + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reading one byte past the line limit is what lets an over-long file show up as too long.
    // gcount then trims the buffer to the bytes actually read.
    text.resize(static_cast<std::size_t>(in.gcount()));
    // Strips trailing line breaks and spaces so a text file ending in a newline still parses as a
    // template.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    if (fp::templateFromText(text))
        return text;

    auto image = fp::loadImageFile(path);
    if (!image)
        return fp::makeError(fp::ErrorCode::InvalidArgument,
                             path + ": neither a template text nor an image (" + image.error().message + ")");
    auto features = fp::extractFeatures(*image);
    if (!features)
        return fp::makeError(fp::ErrorCode::InvalidArgument, path + ": no template: " + features.error().message);
    return fp::templateToText(fp::encodeTemplate(*features));
}

} // namespace tavo::terminal
