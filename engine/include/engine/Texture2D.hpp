#pragma once
// A picture as a renderer holds it: its pixel size plus, when it was made from a decoded
// Image, that image (kept alive). Textures loaded from files by the TextureCache read only
// the file header and keep no pixels: a renderer decodes the file when it first draws the
// texture and keeps what it made of it (its upload) with the texture.
//
// Invariant: the pixels version changes whenever the pixels may have (a new image), so an
// upload made from older pixels can tell that it is stale.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Geometry.hpp"
#include "engine/Image.hpp"
#include "engine/Ref.hpp"
#include "engine/RefPtr.hpp"

namespace engine {

// What a renderer made of a texture (an uploaded copy of its pixels). It is released with the
// texture, so it must not outlive what made it: an implementation checks on release that its
// context still exists.
class TextureUpload {
public:
    virtual ~TextureUpload() = default;
};

class Texture2D : public Ref {
public:
    // Keeps the decoded image; false for a null or empty one.
    bool initWithImage(Image* image);
    // A texture known only by its size and where it came from.
    bool initWithPixelSize(PixelSize size, const std::string& sourcePath);
    // A texture that a renderer draws into (Renderer::beginTextureTarget); transparent until
    // then. False for an empty size.
    bool initAsDrawTarget(PixelSize size);
    bool isDrawTarget() const { return drawTarget_; }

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

    std::uint64_t getPixelsVersion() const { return pixelsVersion_; }
    TextureUpload* getUpload() const { return upload_.get(); }
    void setUpload(std::unique_ptr<TextureUpload> upload) { upload_ = std::move(upload); }
    // Releases the renderer's copy; it is made again if the texture is drawn again.
    void dropUpload() { upload_.reset(); }

    Texture2D() = default;
    ~Texture2D() override = default;

private:
    PixelSize size_;
    RefPtr<Image> image_;
    std::string path_;
    std::uint64_t pixelsVersion_ = 0;
    bool drawTarget_ = false;
    std::unique_ptr<TextureUpload> upload_;
};

}  // namespace engine
