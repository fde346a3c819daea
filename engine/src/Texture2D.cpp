#include "engine/Texture2D.hpp"

namespace engine {

bool Texture2D::initWithImage(Image* image) {
    if (!image || image->isEmpty()) return false;
    image_ = image;
    size_ = image->getPixelSize();
    return true;
}

bool Texture2D::initWithPixelSize(PixelSize size, const std::string& sourcePath) {
    if (size.width <= 0 || size.height <= 0) return false;
    image_.reset();
    size_ = size;
    path_ = sourcePath;
    return true;
}

}  // namespace engine
