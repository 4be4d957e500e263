// JPEG through libjpeg(-turbo). libjpeg reports fatal errors by calling a function that must
// not return, so the one long jump in this file goes back to the start of the same call; only
// plain locals and objects constructed before setjmp live across it.
#include "image/ImageFormats.h"

#include <csetjmp>
#include <cstdlib>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

namespace fp::imageformat {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool warned;
};

[[noreturn]] void onFatal(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings about the entropy-coded data are how libjpeg reports a truncated or damaged stream it
// has patched over; a fingerprint with invented gray rows is worse than an error, so those are
// refused. Harmless warnings (an unknown JFIF revision, an odd Adobe marker) are not.
bool damagesPixels(int code) {
    switch (code) {
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
        return true;
    default:
        return false;
    }
}

void onMessage(j_common_ptr info, int level) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    if (level < 0 && !manager->warned && damagesPixels(info->err->msg_code)) {
        manager->warned = true;
        (*info->err->format_message)(info, manager->message);
    }
}

void install(ErrorManager& manager) {
    jpeg_std_error(&manager.base);
    manager.base.error_exit = onFatal;
    manager.base.emit_message = onMessage;
    manager.message[0] = '\0';
    manager.warned = false;
}

} // namespace

bool isJpeg(Bytes bytes) { return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF; }

Result<Image> decodeJpeg(Bytes bytes) {
    Image image;
    jpeg_decompress_struct info{};
    ErrorManager manager{};
    install(manager);
    info.err = &manager.base;
    if (setjmp(manager.jump)) {
        jpeg_destroy_decompress(&info);
        return makeError(ErrorCode::CorruptData, std::string("JPEG: ") + manager.message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (auto ok = checkDimensions(info.image_width, info.image_height, "JPEG"); !ok) {
        jpeg_destroy_decompress(&info);
        return ok.error();
    }
    info.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&info);
    int dpi = 0;
    if (info.density_unit == 1)
        dpi = info.X_density;
    else if (info.density_unit == 2)
        dpi = static_cast<int>(info.X_density * 2.54 + 0.5);
    image = Image(static_cast<int>(info.output_width), static_cast<int>(info.output_height), dpi, 255);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &image.pixels[static_cast<std::size_t>(info.output_scanline) * image.width];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (manager.warned)
        return makeError(ErrorCode::CorruptData, std::string("JPEG: ") + manager.message);
    return image;
}

Result<std::vector<std::uint8_t>> encodeJpeg(const Image& image, int quality) {
    if (auto ok = checkWritable(image); !ok)
        return ok.error();
    if (quality < 1 || quality > 100)
        return makeError(ErrorCode::InvalidArgument, "JPEG quality must be 1..100");
    jpeg_compress_struct info{};
    ErrorManager manager{};
    install(manager);
    info.err = &manager.base;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(manager.jump)) {
        // Not freed: the memory destination may already have replaced and freed this buffer.
        // Only running out of memory gets here, as the image was checked above.
        jpeg_destroy_compress(&info);
        return makeError(ErrorCode::InvalidArgument, std::string("JPEG: ") + manager.message);
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.density_unit = 1;
    info.X_density = info.Y_density = static_cast<UINT16>(image.dpi > 0 && image.dpi < 65536 ? image.dpi : kDefaultDpi);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type is non-const, though compression only reads it.
        auto* row = const_cast<JSAMPLE*>(&image.pixels[static_cast<std::size_t>(info.next_scanline) * image.width]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

} // namespace fp::imageformat
