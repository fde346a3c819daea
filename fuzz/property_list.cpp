// Property lists and the sprite-sheet frames read from them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "SpriteSheetReader.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    const engine::ValueMap map =
        engine::FileUtils::getValueMapFromData(std::string(reinterpret_cast<const char*>(data), size));
    // Stays 0 when the metadata or its format entry is absent, so the frames are still read, as
    // format 0.
    int format = 0;
    if (auto metadata = map.find("metadata"); metadata != map.end() && metadata->second.getType() == engine::Value::Type::Map) {
        const auto& fields = metadata->second.asValueMap();
        if (auto found = fields.find("format"); found != fields.end()) format = found->second.asInt();
    }
    // The type check comes before asValueMap, so a list or a text under this key is skipped rather
    // than read as a map.
    if (auto frames = map.find("frames"); frames != map.end() && frames->second.getType() == engine::Value::Type::Map) {
        for (const auto& [name, entry] : frames->second.asValueMap()) {
            // A fresh text for each frame, so no message carries over; both it and the result are
            // dropped.
            std::string error;
            (void)engine::sheet::readFrame(entry, format, error);
        }
    }
    return 0;
}
