/*
 * Checks the sprite helpers against the sheets in the asset directory: loading and unloading a
 * sheet by name, finding a candidate's picture, and building the highlighted copy. Most of it
 * depends on the CommomAll sheet, which also holds the placeholder picture.
 */
#include <gtest/gtest.h>

#include "app/Utility.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Image.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "support/GameFixture.hpp"

using namespace caucora;

namespace {

class UtilitySpritesTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The search folders set by the next call are relative names; this root says where they
        // lie.
        engine::FileUtils::getInstance()->setResourceRoot(assetsDir());
        Utility::setResources();
    }
};

TEST_F(UtilitySpritesTest, SheetsLoadAndUnloadByTheirBaseName) {
    Utility::loadSpriteCache("CommomAll");
    engine::Sprite* profile = Utility::getSpriteFromCache("Profile.png");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->getResourceName(), "Profile.png");
    Utility::removeSpriteCache("CommomAll");
    EXPECT_EQ(Utility::getSpriteFromCache("Profile.png"), nullptr);
}

TEST_F(UtilitySpritesTest, CandidatePictureFromTheWritableDirectoryOrThePlaceholder) {
    Utility::loadSpriteCache("CommomAll");
    // The same id is asked for twice. No picture is saved for it yet, so the 250 by 250
    // placeholder comes back; once the file exists, the size 30 by 20 proves that the file was
    // used.
    engine::Sprite* placeholder = Utility::getCandidateImageFromFile("42");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->getResourceName(), "Profile.png");
    EXPECT_EQ(placeholder->getContentSize(), (engine::Size{250, 250}));

    auto* picture = new engine::Image();
    // Four bytes per pixel: 30 x 20 x 4 makes 2400.
    const std::vector<unsigned char> pixels(30 * 20 * 4, 200);
    ASSERT_TRUE(picture->initWithRGBA(pixels, 30, 20));
    ASSERT_TRUE(picture->saveToFile(writableDir() + "42.png", true));
    picture->release();
    engine::Sprite* portrait = Utility::getCandidateImageFromFile("42");
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->getContentSize(), (engine::Size{30, 20}));
}

TEST_F(UtilitySpritesTest, SelectedHighlightScalesToOnePointOne) {
    Utility::loadSpriteCache("CommomAll");
    EXPECT_FLOAT_EQ(Utility::createSelectedSprite(Utility::getSpriteFromCache("Profile.png"))->getScale(), 1.1f);
    // Null passes through, so the result of a failed cache lookup can be handed on directly.
    EXPECT_EQ(Utility::createSelectedSprite(nullptr), nullptr);
}

}  // namespace
