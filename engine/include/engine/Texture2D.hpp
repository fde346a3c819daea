#pragma once
// A picture as the renderer would hold it. Headless nothing is drawn, so a texture is its
// pixel size plus, when it was made from a decoded Image, that image (kept alive). Textures
// loaded from files by the TextureCache read only the file header and keep no pixels.

#include <string>

#include "engine/Geometry.hpp"
#include "engine/Image.hpp"
#include "engine/Ref.hpp"
#include "engine/RefPtr.hpp"

namespace engine {

class Texture2D : public Ref {
public:
    // Keeps the decoded image; false for a null or empty one.
    bool initWithImage(Image* image);
    // A texture known only by its size and where it came from.
    bool initWithPixelSize(PixelSize size, const std::string& sourcePath);

    int getPixelsWide() const { return size_.width; }
    int getPixelsHigh() const { return size_.height; }
    PixelSize getPixelSize() const { return size_; }
    // The size in design units (one pixel each: assets are made for the design resolution).
    Size getContentSize() const {
        return Size{static_cast<float>(size_.width), static_cast<float>(size_.height)};
    }
    // The decoded picture, or nullptr for a texture read from a file header only.
    Image* getImage() const { return image_.get(); }
    // The full path of the file it was loaded from, or the key of an image texture.
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

    Texture2D() = default;
    ~Texture2D() override = default;

private:
    PixelSize size_;
    RefPtr<Image> image_;
    std::string path_;
};

}  // namespace engine
