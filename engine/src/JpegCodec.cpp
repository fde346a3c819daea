// JPEG through libjpeg-turbo. Its errors end in error_exit, which must not return: it
// longjmps back to the one frame that called setjmp. That frame holds only trivially
// destructible state between setjmp and the jump, and the library frames in between are C.
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "PictureCodec.hpp"
#include "engine/Log.hpp"

namespace engine::codec {
namespace {

// A progressive file may hold thousands of tiny scans, each costing a full pass over the
// coefficients; real pictures use about ten.
constexpr int kMostScans = 256;

struct ErrorJump {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void jumpOnError(j_common_ptr common) {
    auto* error = reinterpret_cast<ErrorJump*>(common->err);
    common->err->format_message(common, error->message);
    std::longjmp(error->jump, 1);
}

// Warnings (corrupt data that libjpeg works around) are not worth a line each.
void ignoreMessage(j_common_ptr) {}

void limitScans(j_common_ptr common) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(common);
    if (decompress->input_scan_number > kMostScans) {
        auto* error = reinterpret_cast<ErrorJump*>(common->err);
        std::snprintf(error->message, sizeof error->message, "more than %d scans", kMostScans);
        std::longjmp(error->jump, 1);
    }
}

struct Decompressor {
    jpeg_decompress_struct info{};
    ErrorJump error;
    jpeg_progress_mgr progress{};
    Decompressor() {
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = &jumpOnError;
        error.manager.output_message = &ignoreMessage;
        jpeg_create_decompress(&info);
        progress.progress_monitor = &limitScans;
        info.progress = &progress;
    }
    ~Decompressor() { jpeg_destroy_decompress(&info); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

// Reads the header from whatever source `attach` installs; nullopt on any library error.
template <typename Attach>
std::optional<PixelSize> readHeaderSize(Attach attach) {
    Decompressor decompressor;
    jpeg_decompress_struct& info = decompressor.info;
    if (setjmp(decompressor.error.jump)) return std::nullopt;
    attach(info);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return std::nullopt;
    return PixelSize{static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
}

// Runs the decode after setjmp. Kept apart from the frame with C++ objects that a jump
// would skip: `picture` is owned by the caller and only filled here.
bool decodeInto(Decompressor& decompressor, const unsigned char* data, std::size_t size, const SizeCheck& accept,
                DecodedPicture& picture, bool& refusedSize) {
    jpeg_decompress_struct& info = decompressor.info;
    if (setjmp(decompressor.error.jump)) return false;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    const PixelSize declared{static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
    if (!accept(declared)) {
        refusedSize = true;
        return false;
    }
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (info.output_width != info.image_width || info.output_height != info.image_height ||
        info.output_components != 4) {
        return false;
    }
    picture.size = declared;
    picture.rgba.resize(static_cast<std::size_t>(declared.width) * static_cast<std::size_t>(declared.height) * 4);
    const std::size_t stride = static_cast<std::size_t>(declared.width) * 4;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.rgba.data() + static_cast<std::size_t>(info.output_scanline) * stride;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

std::optional<PixelSize> readJpegSize(const unsigned char* data, std::size_t size) {
    if (!data || size == 0) return std::nullopt;
    return readHeaderSize([&](jpeg_decompress_struct& info) { jpeg_mem_src(&info, data, static_cast<unsigned long>(size)); });
}

std::optional<PixelSize> readJpegSizeOfFile(std::FILE* file) {
    if (!file) return std::nullopt;
    return readHeaderSize([&](jpeg_decompress_struct& info) { jpeg_stdio_src(&info, file); });
}

std::optional<DecodedPicture> decodeJpeg(const unsigned char* data, std::size_t size, const SizeCheck& accept) {
    if (!data || size == 0) return std::nullopt;
    Decompressor decompressor;
    DecodedPicture picture;
    bool refusedSize = false;
    if (!decodeInto(decompressor, data, size, accept, picture, refusedSize)) {
        if (refusedSize) {
            log("Image: JPEG of %u x %u pixels refused", decompressor.info.image_width, decompressor.info.image_height);
        } else {
            log("Image: cannot decode JPEG: %s", decompressor.error.message);
        }
        return std::nullopt;
    }
    return picture;
}

}  // namespace engine::codec
