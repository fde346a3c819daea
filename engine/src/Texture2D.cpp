/*
 * Sets a texture up from a decoded image, from a path with a known size, or as a bare size to draw
 * into. Each successful setup takes a fresh number from one process-wide counter, which tells new
 * pixels from earlier ones.
 */
#include "engine/Texture2D.hpp"

#include <atomic>

namespace engine {
namespace {
// Atomic: pictures may be decoded into textures away from the main thread.
std::atomic<std::uint64_t> nextPixelsVersion{1};
}

bool Texture2D::initWithImage(Image* image) {
    if (!image || image->isEmpty()) return false;
    image_ = image;
    drawTarget_ = false;
    size_ = image->getPixelSize();
    pixelsVersion_ = nextPixelsVersion++;
    return true;
}

bool Texture2D::initAsDrawTarget(PixelSize size) {
    if (!initWithPixelSize(size, "draw target")) return false;
    // Set after the call, because initWithPixelSize clears the flag.
    drawTarget_ = true;
    return true;
}

bool Texture2D::initWithPixelSize(PixelSize size, const std::string& sourcePath) {
    if (size.width <= 0 || size.height <= 0) return false;
    drawTarget_ = false;
    image_.reset();
    size_ = size;
    pixelsVersion_ = nextPixelsVersion++;
    path_ = sourcePath;
    return true;
}

}  // namespace engine
