// Decoding and PNG writing go through stb_image and stb_image_write; Debian's libstb already
// carries their implementations, so only the declarations are included here.
#include "engine/Image.hpp"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"

namespace engine {
namespace {

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char kJpegSignature[] = {0xFF, 0xD8, 0xFF};

bool acceptedSize(int width, int height) {
    return width > 0 && height > 0 && static_cast<long long>(width) * height <= Image::kMaxPixels;
}

struct StbFree {
    void operator()(unsigned char* pixels) const { stbi_image_free(pixels); }
};

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

Image::Format Image::detectFormat(const unsigned char* data, std::size_t size) {
    if (!data) return Format::Unknown;
    if (size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0) {
        return Format::Png;
    }
    if (size >= sizeof kJpegSignature && std::memcmp(data, kJpegSignature, sizeof kJpegSignature) == 0) {
        return Format::Jpeg;
    }
    return Format::Unknown;
}

std::optional<PixelSize> Image::readSize(const unsigned char* data, std::size_t size) {
    if (detectFormat(data, size) == Format::Unknown || size > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels)) return std::nullopt;
    if (!acceptedSize(width, height)) return std::nullopt;
    return PixelSize{width, height};
}

std::optional<PixelSize> Image::readSizeOfFile(const std::string& fullPath) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fullPath.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    unsigned char signature[sizeof kPngSignature] = {};
    const std::size_t got = std::fread(signature, 1, sizeof signature, file.get());
    if (detectFormat(signature, got) == Format::Unknown) return std::nullopt;
    std::rewind(file.get());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_file(file.get(), &width, &height, &channels)) return std::nullopt;
    if (!acceptedSize(width, height)) return std::nullopt;
    return PixelSize{width, height};
}

void Image::clear() {
    pixels_.clear();
    width_ = height_ = 0;
    hasAlpha_ = false;
    format_ = Format::Unknown;
}

bool Image::initWithImageData(const unsigned char* data, std::size_t size) {
    clear();
    const Format format = detectFormat(data, size);
    if (format == Format::Unknown) {
        log("Image: data is neither PNG nor JPEG (%zu bytes)", size);
        return false;
    }
    // The header is checked first so that an absurd size is refused before decoding.
    if (!readSize(data, size)) {
        log("Image: unreadable or oversized picture header");
        return false;
    }
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<unsigned char, StbFree> decoded(
        stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4));
    if (!decoded) {
        log("Image: cannot decode picture: %s", stbi_failure_reason());
        return false;
    }
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    pixels_.assign(decoded.get(), decoded.get() + bytes);
    width_ = width;
    height_ = height;
    hasAlpha_ = channels == 2 || channels == 4;
    format_ = format;
    return true;
}

bool Image::initWithImageFile(const std::string& filename) {
    clear();
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(filename);
    if (path.empty()) {
        log("Image: file not found: %s", filename.c_str());
        return false;
    }
    const auto data = files->getDataFromFile(path);
    if (!data) {
        log("Image: cannot read %s", path.c_str());
        return false;
    }
    if (!initWithImageData(*data)) {
        log("Image: %s is not a usable picture", path.c_str());
        return false;
    }
    return true;
}

bool Image::initWithRGBA(std::vector<unsigned char> pixels, int width, int height) {
    clear();
    if (!acceptedSize(width, height) ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        log("Image: %zu bytes are not %d x %d RGBA pixels", pixels.size(), width, height);
        return false;
    }
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    hasAlpha_ = true;
    return true;
}

Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B{0, 0, 0, 0};
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return Color4B{pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]};
}

bool Image::saveToFile(const std::string& fullPath, bool isToRGB) const {
    if (isEmpty()) {
        log("Image: nothing to save to %s", fullPath.c_str());
        return false;
    }
    const bool dropAlpha = isToRGB || !hasAlpha_;
    const int channels = dropAlpha ? 3 : 4;
    std::vector<unsigned char> rgb;
    const unsigned char* source = pixels_.data();
    if (dropAlpha) {
        rgb.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
        for (std::size_t i = 0; i < pixels_.size(); i += 4) rgb.insert(rgb.end(), &pixels_[i], &pixels_[i] + 3);
        source = rgb.data();
    }
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(&appendBytes, &png, width_, height_, channels, source, width_ * channels)) {
        log("Image: cannot encode PNG for %s", fullPath.c_str());
        return false;
    }
    return FileUtils::getInstance()->writeDataToFile(png, fullPath);
}

}  // namespace engine
