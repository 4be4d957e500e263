// TIFF through libtiff, read from memory. libtiff's RGBA reader covers every photometric
// form and bit depth; the messages it would print go into the returned error instead.
#include "image/ImageFormats.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace fp::imageformat {

namespace {

// State shared with libtiff. The read, seek and size procedures get a pointer to it as their
// handle, and the error handler gets it as user data. `position` is the read cursor. `lastError`
// keeps the first error message libtiff reports.
struct MemoryFile {
    Bytes bytes;
    toff_t position = 0;
    std::string lastError;
};

// Copies at most what lies between the cursor and the end, then advances the cursor. For example,
// with 100 bytes, position 90 and a request for 16, it copies 10 and the cursor ends at 100. A
// cursor at or past the end returns 0, which libtiff sees as a short read.
tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (size <= 0 || file->position >= file->bytes.size())
        return 0;
    const auto available = static_cast<tmsize_t>(file->bytes.size() - file->position);
    const tmsize_t n = size < available ? size : available;
    std::memcpy(buffer, file->bytes.data() + file->position, static_cast<std::size_t>(n));
    file->position += static_cast<toff_t>(n);
    return n;
}

// The file is opened read-only, so any write attempt is reported as a failure.
tmsize_t writeProc(thandle_t, void*, tmsize_t) { return -1; }

// SEEK_SET keeps base 0, so the offset is absolute.
toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = file->bytes.size();
    // Offsets are unsigned; seeking past the end is allowed (reads then return nothing).
    file->position = base + offset;
    return file->position;
}

// The bytes belong to the caller, so closing frees nothing.
int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }
// Returning 0 refuses mapping, so libtiff reads everything through readProc.
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}

// Messages longer than the 512-byte buffer are cut by vsnprintf. Only the first error is kept, and
// later ones are dropped.
int onError(TIFF*, void* userData, const char* module, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    auto* file = static_cast<MemoryFile*>(userData);
    if (file->lastError.empty())
        file->lastError = std::string(module ? module : "TIFF") + ": " + text;
    return 1;
}

int onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; } // unknown tags and the like

// Closes the TIFF and frees its options on every path out of decodeTiff.
struct TiffHandle {
    // The allocation can fail; decodeTiff checks for null before using it.
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFF* tiff = nullptr;
    ~TiffHandle() {
        if (tiff)
            TIFFClose(tiff);
        TIFFOpenOptionsFree(options);
    }
};

// Only the X resolution is used. It returns 0 when that tag is missing, not positive (NaN
// included), in an unknown unit, or absurdly large. For example, 196.85 pixels per cm × 2.54 gives
// 500.0, which rounds to 500 dpi.
int readDpi(TIFF* tiff) {
    float resolution = 0;
    std::uint16_t unit = RESUNIT_INCH;
    if (!TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &resolution) || !(resolution > 0))
        return 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit == RESUNIT_CENTIMETER)
        resolution *= 2.54f;
    else if (unit != RESUNIT_INCH)
        return 0;
    return resolution < 1e6f ? static_cast<int>(resolution + 0.5f) : 0;
}

// The common fingerprint TIFF (8-bit gray in strips) is read row by row; every other form goes
// through libtiff's general RGBA reader, which is several times slower.
bool isPlainGray(TIFF* tiff) {
    // Orientation defaults to top-left. Photometric has no default, so the tag must actually be
    // present.
    std::uint16_t bits = 0, samples = 0, photometric = 0, orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    return TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) && photometric == PHOTOMETRIC_MINISBLACK
        && bits == 8 && samples == 1 && orientation == ORIENTATION_TOPLEFT && !TIFFIsTiled(tiff);
}

} // namespace

// Byte-order mark "II" (little-endian) or "MM" (big-endian), followed by 42 (classic TIFF) or 43
// (BigTIFF) written in that byte order.
bool isTiff(Bytes bytes) {
    return bytes.size() >= 4
        && ((bytes[0] == 'I' && bytes[1] == 'I' && (bytes[2] == 42 || bytes[2] == 43) && bytes[3] == 0)
            || (bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && (bytes[3] == 42 || bytes[3] == 43)));
}

Result<Image> decodeTiff(Bytes bytes) {
    // `file` is declared before `handle` so that it outlives the TIFFClose in handle's destructor,
    // which may still call back into it.
    MemoryFile file{bytes, 0, {}};
    TiffHandle handle;
    if (!handle.options)
        return makeError(ErrorCode::IoError, "TIFF: out of memory");
    TIFFOpenOptionsSetErrorHandlerExtR(handle.options, onError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(handle.options, onWarning, &file);
    // Caps any single libtiff allocation at the RGBA buffer of the largest allowed image (4 bytes
    // a pixel) plus 4096 bytes of slack.
    TIFFOpenOptionsSetMaxSingleMemAlloc(handle.options, static_cast<tmsize_t>(kMaxImagePixels) * 4 + 4096);
    // "m": no memory mapping, our map procedures refuse anyway.
    handle.tiff = TIFFClientOpenExt("memory", "rm", &file, readProc, writeProc, seekProc, closeProc, sizeProc,
                                    mapProc, unmapProc, handle.options);
    // Prefers libtiff's own recorded message over the fallback text.
    const auto failure = [&](const char* fallback) {
        return makeError(ErrorCode::CorruptData,
                         "TIFF: " + (file.lastError.empty() ? std::string(fallback) : file.lastError));
    };
    if (!handle.tiff)
        return failure("cannot read header");

    std::uint32_t width = 0, height = 0;
    if (!TIFFGetField(handle.tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(handle.tiff, TIFFTAG_IMAGELENGTH, &height))
        return failure("missing image size");
    // Runs before either path sizes a buffer from width × height.
    if (auto ok = checkDimensions(width, height, "TIFF"); !ok)
        return ok.error();

    if (isPlainGray(handle.tiff)) {
        Image image(static_cast<int>(width), static_cast<int>(height), readDpi(handle.tiff), 255);
        // An 8-bit, one-sample row must be exactly `width` bytes; any other size would misalign or
        // overrun the rows written into image.pixels.
        if (TIFFScanlineSize(handle.tiff) != static_cast<tmsize_t>(width))
            return failure("unexpected row size");
        // Rows are read strictly in order, as strip-based scanline reading expects.
        for (std::uint32_t row = 0; row < height; ++row) {
            if (TIFFReadScanline(handle.tiff, &image.pixels[static_cast<std::size_t>(row) * width], row, 0) != 1)
                return failure("cannot decode pixels");
        }
        // libtiff can report an error through the handler yet still return success, so any
        // recorded message fails the decode; failure("") then shows that message.
        if (!file.lastError.empty())
            return failure("");
        return image;
    }

    std::vector<std::uint32_t> rgba(static_cast<std::size_t>(width) * height);
    // Oriented top-left, so rgba rows run top to bottom like image.pixels. The final argument
    // stops at the first error.
    if (!TIFFReadRGBAImageOriented(handle.tiff, width, height, rgba.data(), ORIENTATION_TOPLEFT, 1))
        return failure("cannot decode pixels");
    if (!file.lastError.empty())
        return failure("");

    Image image(static_cast<int>(width), static_cast<int>(height), readDpi(handle.tiff), 255);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        const std::uint32_t p = rgba[i];
        // Alpha is ignored; only red, green and blue go into the gray value.
        image.pixels[i] = grayOf(TIFFGetR(p), TIFFGetG(p), TIFFGetB(p));
    }
    return image;
}

} // namespace fp::imageformat
