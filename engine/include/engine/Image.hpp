#pragma once
// A decoded picture: width, height and RGBA8 pixels, rows from the top.
//
// Only PNG and JPEG are accepted; anything else (an HTML error page, a truncated download,
// another format) makes the init functions return false and leaves the image empty. Pictures
// wider or taller than kMaxSide are refused from their header, before any pixel memory is
// taken, so a small hostile file cannot ask for hundreds of megabytes. Decoding is done by
// libpng and libjpeg-turbo; no library error escapes as a crash.
//
// Usage, for a downloaded picture:
//   Image image;
//   if (image.initWithImageData(bytes)) image.saveToFile(path, true);

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.hpp"
#include "engine/Ref.hpp"

namespace engine {

// A size in whole pixels, as stored in a picture file.
struct PixelSize {
    int width = 0;
    int height = 0;
    constexpr bool operator==(const PixelSize&) const = default;
};

class Image : public Ref {
public:
    enum class Format { Unknown, Png, Jpeg };

    // The longest side accepted, in pixels: 4096 × 4096 is 64 MiB of RGBA at most, well over
    // any portrait or sprite sheet the game uses.
    static constexpr int kMaxSide = 4096;

    static Image* create() { return createAutoreleased<Image>(); }
    bool init() { return true; }

    // Decodes PNG or JPEG bytes. False (and an empty image) for bytes that are not one.
    bool initWithImageData(const unsigned char* data, std::size_t size);
    bool initWithImageData(const std::vector<unsigned char>& bytes) {
        return initWithImageData(bytes.data(), bytes.size());
    }
    // Reads and decodes a file found through FileUtils (search paths, or a full path).
    bool initWithImageFile(const std::string& filename);
    // Takes pixels that are already RGBA8, width × height × 4 bytes.
    bool initWithRGBA(std::vector<unsigned char> pixels, int width, int height);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    PixelSize getPixelSize() const { return {width_, height_}; }
    bool isEmpty() const { return pixels_.empty(); }
    // Width × height × 4 bytes, R G B A per pixel, rows from the top.
    const std::vector<unsigned char>& getPixels() const { return pixels_; }
    // The pixel at column x, row y (row 0 at the top); transparent black outside the image.
    Color4B getPixel(int x, int y) const;
    // Whether the source had an alpha channel (decoded pixels always carry one).
    bool hasAlpha() const { return hasAlpha_; }
    Format getFileType() const { return format_; }

    // Writes a PNG to `fullPath`, whatever its extension, replacing the file atomically.
    // With `isToRGB`, or when the picture has no alpha, the alpha channel is dropped.
    // False (with a log line) when there is nothing to save or the file cannot be written.
    bool saveToFile(const std::string& fullPath, bool isToRGB = true) const;

    // The format, judged by the file signature alone.
    static Format detectFormat(const unsigned char* data, std::size_t size);
    // The pixel size from the header, without decoding; nullopt for anything that is not
    // a PNG or JPEG (or claims a size outside the accepted range).
    static std::optional<PixelSize> readSize(const unsigned char* data, std::size_t size);
    // The same for a file given by its full path; reads only as much as the header needs.
    static std::optional<PixelSize> readSizeOfFile(const std::string& fullPath);

    Image() = default;
    ~Image() override = default;

private:
    void clear();

    std::vector<unsigned char> pixels_;
    int width_ = 0;
    int height_ = 0;
    bool hasAlpha_ = false;
    Format format_ = Format::Unknown;
};

}  // namespace engine
