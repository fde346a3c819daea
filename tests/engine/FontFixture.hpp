#pragma once
// Tests that lay out text: the engine fixture with the repository's fonts on the search path
// (as the game finds them, under "Font"), and no font kept loaded between tests.

#include <string>

#include "engine/FileUtils.hpp"
#include "engine/Font.hpp"
#include "engine/Utf8.hpp"
#include "support/EngineFixture.hpp"

namespace testing_support {

class FontFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::FileUtils::getInstance()->setResourceRoot(assetsDir());
        engine::FileUtils::getInstance()->addSearchPath("Font");
    }
    void TearDown() override {
        engine::Font::purgeCache();
        EngineFixture::TearDown();
    }

    static std::shared_ptr<const engine::Font> font(const std::string& file) {
        auto loaded = engine::Font::load(file);
        EXPECT_NE(loaded, nullptr) << file;
        return loaded;
    }
    static float measure(const std::string& file, const std::string& utf8, float size) {
        return engine::Font::load(file)->measure(engine::decodeUtf8(utf8), size);
    }
};

}  // namespace testing_support
