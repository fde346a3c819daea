#pragma once
// The fixture of the media tests: the engine fixture with tests/fixtures/media/ on the search
// path (tiny.png 5 × 3 with alpha, tiny.jpg 8 × 6, sheet.plist over sheet.png 64 × 32).

#include <filesystem>
#include <string>
#include <vector>

#include "engine/FileUtils.hpp"
#include "support/EngineFixture.hpp"

namespace media_testing {

class MediaFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::FileUtils::getInstance()->addSearchPath(mediaDir());
    }

    static std::string mediaDir() { return fixturesDir() + "media/"; }

    static std::vector<unsigned char> fixtureBytes(const std::string& name) {
        return engine::FileUtils::getInstance()->getDataFromFile(mediaDir() + name).value_or(std::vector<unsigned char>{});
    }

    // Writes a file into the test's writable directory and returns its full path.
    std::string writeFile(const std::string& name, const std::string& text) const {
        const std::string path = writableDir() + name;
        engine::FileUtils::getInstance()->writeStringToFile(text, path);
        return path;
    }

    // Copies the sheet texture into the writable directory, beside sheets written there.
    void copySheetTexture(const std::string& name = "sheet.png") const {
        std::filesystem::copy_file(mediaDir() + "sheet.png", writableDir() + name,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // A property list around the given dictionary body.
    static std::string plist(const std::string& dictBody) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + dictBody +
               "</dict></plist>\n";
    }
};

}  // namespace media_testing
