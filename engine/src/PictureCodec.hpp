#pragma once
// The PNG and JPEG codecs behind engine::Image: libpng and libjpeg-turbo, each wrapped so that
// no library error escapes as a crash or a longjmp into our code. Every decoder reads the
// header first and asks `accept` about the declared size before it takes any pixel memory.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "engine/Image.hpp"

namespace engine::codec {

struct DecodedPicture {
    std::vector<unsigned char> rgba;  // size.width × size.height × 4, rows from the top
    PixelSize size;
    bool hasAlpha = false;
};

using SizeCheck = std::function<bool(PixelSize)>;

// The size in a PNG's IHDR chunk, read without libpng (a header alone is enough).
std::optional<PixelSize> readPngSize(const unsigned char* data, std::size_t size);
std::optional<DecodedPicture> decodePng(const unsigned char* data, std::size_t size, const SizeCheck& accept);
// RGB or RGBA rows (channels 3 or 4) as a PNG file's bytes; nullopt when libpng refuses.
std::optional<std::vector<unsigned char>> encodePng(const unsigned char* pixels, PixelSize size, int channels);

std::optional<PixelSize> readJpegSize(const unsigned char* data, std::size_t size);
// Reads the header from an open file; libjpeg pulls only the blocks it needs.
std::optional<PixelSize> readJpegSizeOfFile(std::FILE* file);
std::optional<DecodedPicture> decodeJpeg(const unsigned char* data, std::size_t size, const SizeCheck& accept);

}  // namespace engine::codec
