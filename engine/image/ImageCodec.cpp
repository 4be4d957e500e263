/*
 * Turns bytes or a file into an Image by recognising the format from its leading bytes and handing
 * off to the matching imageformat decoder, then settles the resolution from the caller's and the
 * file's values. Files are read whole after a size cap and passed to the same byte decoder, with
 * the path added to any error. The writers run an encoder into a byte vector first and only then
 * write it to disk. The size checks that the format decoders and encoders share are defined here
 * as well.
 */
#include "image/ImageCodec.h"

#include "image/ImageFormats.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <iterator>

namespace fp {

namespace {

// Inclusive range: 250 to 1200 dpi both count as plausible.
bool plausible(int dpi) { return dpi >= kMinPlausibleDpi && dpi <= kMaxPlausibleDpi; }

// An image file is read whole; this bounds what a wrong path (a disk image, a device) can cost.
constexpr std::streamoff kMaxFileBytes = 512LL * 1024 * 1024;

// Closing flushes the stream, so the state is checked again afterwards to catch a write that
// failed only on flush.
Status writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return makeError(ErrorCode::IoError, "cannot create " + path);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        return makeError(ErrorCode::IoError, "cannot write " + path);
    return Ok{};
}

// An encoding error returns before the file is opened, so a failed encode leaves any existing file
// at that path untouched.
template <class Encode>
Status encodeToFile(const std::string& path, Encode encode) {
    auto bytes = encode();
    if (!bytes)
        return bytes.error();
    return writeFile(path, *bytes);
}

} // namespace

// Caller first, then file, then 500: a caller dpi of 0 with a file saying 1 gives 500, while a
// caller dpi of 0 with a file saying 508 gives 508.
int chooseDpi(int callerDpi, int fileDpi) {
    if (plausible(callerDpi))
        return callerDpi;
    if (plausible(fileDpi))
        return fileDpi;
    return kDefaultDpi;
}

Result<Image> decodeImage(std::span<const std::uint8_t> bytes, int dpi) {
    using namespace imageformat;
    if (bytes.empty())
        return makeError(ErrorCode::UnsupportedFormat, "empty image data");
    // This error stays the result when no signature matches; the tests run in a fixed order and
    // the first match wins.
    Result<Image> decoded = makeError(ErrorCode::UnsupportedFormat,
                                      "not a PNG, BMP, PGM, TIFF or JPEG image");
    if (isPng(bytes))
        decoded = decodePng(bytes);
    else if (isJpeg(bytes))
        decoded = decodeJpeg(bytes);
    else if (isTiff(bytes))
        decoded = decodeTiff(bytes);
    else if (isBmp(bytes))
        decoded = decodeBmp(bytes);
    else if (isPnm(bytes))
        decoded = decodePnm(bytes);
    // Decoders leave Image::dpi as the file's own value (0 if none); it is replaced here, and only
    // on success.
    if (decoded)
        decoded->dpi = chooseDpi(dpi, decoded->dpi);
    return decoded;
}

Result<Image> loadImageFile(const std::string& path, int dpi) {
    std::error_code error;
    // The error_code overload does not throw; a folder is reported by name rather than as a later
    // failure to open or read.
    if (std::filesystem::is_directory(path, error))
        return makeError(ErrorCode::IoError, "a folder, not an image file: " + path);
    // Opened at the end so that tellg gives the file size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return makeError(ErrorCode::IoError, "cannot open " + path);
    const std::streamoff size = in.tellg();
    if (size < 0)
        return makeError(ErrorCode::IoError, "cannot read " + path);
    // The cap is checked before the buffer is allocated, so an oversized path costs no memory.
    if (size > kMaxFileBytes)
        return makeError(ErrorCode::InvalidArgument, "file too large for an image: " + path);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    if (!in)
        return makeError(ErrorCode::IoError, "cannot read " + path);
    auto image = decodeImage(bytes, dpi);
    // The format's error code is kept and the path is prefixed to its message.
    if (!image)
        return makeError(image.error().code, path + ": " + image.error().message);
    return image;
}

Result<std::vector<std::uint8_t>> encodeBmp(const Image& image) { return imageformat::encodeBmp(image); }
Result<std::vector<std::uint8_t>> encodePng(const Image& image) { return imageformat::encodePng(image); }
Result<std::vector<std::uint8_t>> encodeJpeg(const Image& image, int quality) {
    return imageformat::encodeJpeg(image, quality);
}

Status writeBmp(const Image& image, const std::string& path) {
    return encodeToFile(path, [&] { return imageformat::encodeBmp(image); });
}

Status writePng(const Image& image, const std::string& path) {
    return encodeToFile(path, [&] { return imageformat::encodePng(image); });
}

Status writeJpeg(const Image& image, const std::string& path, int quality) {
    return encodeToFile(path, [&] { return imageformat::encodeJpeg(image, quality); });
}

namespace imageformat {

// 64-bit inputs keep width*height from overflowing: 16384 x 16384 passes the side limit, but its
// 268435456 pixels exceed the 67108864 cap. An image with no pixels counts as corrupt data, and
// one with too many as an invalid argument.
Status checkDimensions(std::int64_t width, std::int64_t height, const char* format) {
    if (width <= 0 || height <= 0)
        return makeError(ErrorCode::CorruptData, std::string(format) + ": image has no pixels");
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels)
        return makeError(ErrorCode::InvalidArgument, std::string(format) + ": image too large ("
                                                         + std::to_string(width) + " x "
                                                         + std::to_string(height) + ")");
    return Ok{};
}

Status checkWritable(const Image& image) {
    if (image.empty())
        return makeError(ErrorCode::InvalidArgument, "cannot write an empty image");
    // The buffer must match width*height exactly, because the encoders read width bytes per row
    // with no further checks.
    if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return makeError(ErrorCode::InvalidArgument, "image pixel count does not match its size");
    if (image.width > kMaxImageSide || image.height > kMaxImageSide)
        return makeError(ErrorCode::InvalidArgument, "image too large to write");
    return Ok{};
}

} // namespace imageformat

} // namespace fp
