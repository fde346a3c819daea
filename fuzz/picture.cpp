// Downloaded pictures: the header reader and the decoder, on any bytes.
#include <cstddef>
#include <cstdint>

#include "engine/Image.hpp"
#include "engine/Log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    const auto declared = engine::Image::readSize(data, size);
    engine::Image image;
    if (image.initWithImageData(data, size)) {
        // What was decoded is what the header said, within the limit.
        if (image.getWidth() > engine::Image::kMaxSide || image.getHeight() > engine::Image::kMaxSide ||
            image.getPixels().size() != static_cast<std::size_t>(image.getWidth()) * image.getHeight() * 4 ||
            !declared || *declared != image.getPixelSize()) {
            __builtin_trap();
        }
    }
    return 0;
}
