// PNG through libpng's simplified API, which keeps its setjmp handling to itself.
#include <png.h>

#include <cstring>

#include "PictureCodec.hpp"
#include "engine/Log.hpp"

namespace engine::codec {
namespace {

constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A PNG starts with its IHDR chunk, whose data is 13 bytes long, so the length and type that
// follow the signature are fixed and can be compared as one block.
constexpr unsigned char kHeaderChunk[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
// 8 signature bytes, 8 of chunk length and type, then 4 each for width and height: 24 bytes are
// enough to learn the size.
constexpr std::size_t kSizeEnd = sizeof kSignature + sizeof kHeaderChunk + 8;

// Each byte is widened to unsigned before its shift; promoted to a signed int, a first byte of
// 0x80 or more would be shifted into the sign bit. Bytes 0, 0, 1, 0 give 256.
unsigned readBigEndian32(const unsigned char* bytes) {
    return (unsigned{bytes[0]} << 24) | (unsigned{bytes[1]} << 16) | (unsigned{bytes[2]} << 8) | unsigned{bytes[3]};
}

// Frees what libpng holds for the image on every way out of a function, early returns included.
// The version has to be set before the first libpng call, which refuses a structure without it.
struct ImageGuard {
    png_image image{};
    ImageGuard() { image.version = PNG_IMAGE_VERSION; }
    ~ImageGuard() { png_image_free(&image); }
};

}  // namespace

std::optional<PixelSize> readPngSize(const unsigned char* data, std::size_t size) {
    if (!data || size < kSizeEnd || std::memcmp(data, kSignature, sizeof kSignature) != 0 ||
        std::memcmp(data + sizeof kSignature, kHeaderChunk, sizeof kHeaderChunk) != 0) {
        return std::nullopt;
    }
    const unsigned width = readBigEndian32(data + 16);
    const unsigned height = readBigEndian32(data + 20);
    // The format allows at most 2^31 - 1 on a side.
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return std::nullopt;
    return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<DecodedPicture> decodePng(const unsigned char* data, std::size_t size, const SizeCheck& accept) {
    ImageGuard guard;
    png_image& image = guard.image;
    // Only the header is read here: width, height and format are filled in, while the pixels wait
    // for the finishing call.
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        log("Image: PNG header refused: %s", image.message);
        return std::nullopt;
    }
    // The sides are checked as unsigned before accept is asked, so accept never sees a size that
    // wrapped to a negative int.
    const PixelSize declared{static_cast<int>(image.width), static_cast<int>(image.height)};
    if (image.width > 0x7FFFFFFFu || image.height > 0x7FFFFFFFu || !accept(declared)) {
        log("Image: PNG of %u x %u pixels refused", image.width, image.height);
        return std::nullopt;
    }
    DecodedPicture picture;
    picture.size = declared;
    // Has to be read before the next line replaces the file's own format with the requested one,
    // which always has alpha.
    picture.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    // The macro works from the format as well as the sides, so it comes after the format is set:
    // 100 x 50 pixels in RGBA take 20000 bytes.
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows from the top. No background colour is needed
    // because the output keeps its alpha.
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        log("Image: cannot decode PNG: %s", image.message);
        return std::nullopt;
    }
    return picture;
}

std::optional<std::vector<unsigned char>> encodePng(const unsigned char* pixels, PixelSize size, int channels) {
    ImageGuard guard;
    png_image& image = guard.image;
    image.width = static_cast<png_uint_32>(size.width);
    image.height = static_cast<png_uint_32>(size.height);
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t bytes = 0;
    // First pass measures, second writes.
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, pixels, 0, nullptr)) {
        log("Image: cannot encode PNG: %s", image.message);
        return std::nullopt;
    }
    std::vector<unsigned char> out(bytes);
    if (!png_image_write_to_memory(&image, out.data(), &bytes, 0, pixels, 0, nullptr)) {
        log("Image: cannot encode PNG: %s", image.message);
        return std::nullopt;
    }
    // The second pass stores the count it really wrote in bytes, so the buffer is cut to that.
    out.resize(bytes);
    return out;
}

}  // namespace engine::codec
