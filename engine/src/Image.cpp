// Pictures are decoded and PNG-saved through libpng and libjpeg-turbo (PictureCodec.hpp).
#include "engine/Image.hpp"

#include <cstdio>
#include <cstring>
#include <memory>

#include "PictureCodec.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"

namespace engine {
namespace {

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Three bytes only, because the fourth differs between kinds of JPEG file.
constexpr unsigned char kJpegSignature[] = {0xFF, 0xD8, 0xFF};
// The PNG signature and IHDR chunk up to the height.
constexpr std::size_t kPngSizeBytes = 24;

// The one size rule for headers, decoders and raw pixels: both sides from 1 to kMaxSide inclusive.
bool acceptedSize(PixelSize size) {
    return size.width > 0 && size.height > 0 && size.width <= Image::kMaxSide && size.height <= Image::kMaxSide;
}
bool acceptedSize(int width, int height) { return acceptedSize(PixelSize{width, height}); }

// An unacceptable size becomes nullopt, so callers cannot tell it from an unreadable header.
std::optional<PixelSize> ifAccepted(std::optional<PixelSize> size) {
    if (size && !acceptedSize(*size)) return std::nullopt;
    return size;
}

}  // namespace

// Looks at the leading bytes only, so a match does not promise that the rest will decode. Each
// length is tested before its memcmp, which keeps short data from being read past its end.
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

// Reads the header without decoding pixels, and applies the same size limits as a full load.
std::optional<PixelSize> Image::readSize(const unsigned char* data, std::size_t size) {
    switch (detectFormat(data, size)) {
        case Format::Png: return ifAccepted(codec::readPngSize(data, size));
        case Format::Jpeg: return ifAccepted(codec::readJpegSize(data, size));
        case Format::Unknown: break;
    }
    return std::nullopt;
}

// Opens the path as given, without the lookup that initWithImageFile does. A PNG is answered from
// the first 24 bytes; a JPEG keeps its size at no fixed offset, so the library reads on through
// the file.
std::optional<PixelSize> Image::readSizeOfFile(const std::string& fullPath) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fullPath.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    unsigned char header[kPngSizeBytes] = {};
    // A short file gives a smaller count, and only that many bytes are examined.
    const std::size_t got = std::fread(header, 1, sizeof header, file.get());
    switch (detectFormat(header, got)) {
        case Format::Png: return ifAccepted(codec::readPngSize(header, got));
        case Format::Jpeg:
            // The header read has moved the file position, and the JPEG reader must start at the
            // first byte.
            std::rewind(file.get());
            return ifAccepted(codec::readJpegSizeOfFile(file.get()));
        case Format::Unknown: break;
    }
    return std::nullopt;
}

// Every init method calls this first, so a failed load leaves an empty image and not the previous
// picture.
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
    // The declared size is checked before decoding, so an absurd header takes no memory.
    const codec::SizeCheck accept = [](PixelSize declared) { return acceptedSize(declared); };
    // The decoder calls accept once it knows the declared size; a refusal comes back as nullopt,
    // just like damaged data.
    std::optional<codec::DecodedPicture> decoded =
        format == Format::Png ? codec::decodePng(data, size, accept) : codec::decodeJpeg(data, size, accept);
    if (!decoded) {
        log("Image: refused a picture of %zu bytes", size);
        return false;
    }
    // Reached only after a complete decode, so the size and the pixels always change together.
    pixels_ = std::move(decoded->rgba);
    width_ = decoded->size.width;
    height_ = decoded->size.height;
    hasAlpha_ = decoded->hasAlpha;
    format_ = format;
    return true;
}

// Resolves the name, reads the bytes and hands them to initWithImageData. A bad picture logs
// twice: the reason there, then the path here.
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

// Takes the pixels by value, so a caller can move them in or keep its own copy. The length must
// match exactly: 2 x 3 pixels need 24 bytes. The format stays Unknown, as nothing was decoded.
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
    // Set without looking at the pixels, so even an opaque buffer is saved with four channels
    // unless RGB is asked for.
    hasAlpha_ = true;
    return true;
}

// Points outside the picture, and any point of an empty one, read as transparent black. Rows are
// packed without gaps: in a picture 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B{0, 0, 0, 0};
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return Color4B{pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]};
}

// Writes a PNG whatever format the image was loaded from, and returns false if encoding or writing
// fails.
bool Image::saveToFile(const std::string& fullPath, bool isToRGB) const {
    if (isEmpty()) {
        log("Image: nothing to save to %s", fullPath.c_str());
        return false;
    }
    const bool dropAlpha = isToRGB || !hasAlpha_;
    const int channels = dropAlpha ? 3 : 4;
    // Declared out here because source may point into it until the encoding is done.
    std::vector<unsigned char> rgb;
    const unsigned char* source = pixels_.data();
    if (dropAlpha) {
        rgb.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
        // Copies three bytes of every four; colours are kept as stored, not blended with a
        // background.
        for (std::size_t i = 0; i < pixels_.size(); i += 4) rgb.insert(rgb.end(), &pixels_[i], &pixels_[i] + 3);
        source = rgb.data();
    }
    const auto png = codec::encodePng(source, getPixelSize(), channels);
    if (!png) {
        log("Image: cannot encode PNG for %s", fullPath.c_str());
        return false;
    }
    return FileUtils::getInstance()->writeDataToFile(*png, fullPath);
}

}  // namespace engine
