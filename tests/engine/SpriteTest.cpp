/*
 * Creates sprites from files, textures and sheet frames and checks the size, resource name and
 * picture they report. Every test starts with sheet.plist in the frame cache, from which named
 * frames are looked up. Changing the picture replaces size and name together, a failed change
 * leaves both alone, and flips and position are kept apart from either. A sprite also holds on to
 * what it shows, so it goes on working once the caches are gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MediaFixture.hpp"
#include "engine/Director.hpp"
#include "engine/Image.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/TextureCache.hpp"

using namespace engine;

namespace {

class SpriteTest : public media_testing::MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests may count on the
        // sheet's frames being there.
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    }
};

TEST_F(SpriteTest, TakesItsSizeFromTheFileOrTheFrame) {
    struct Case {
        const char* what;
        std::function<Sprite*()> make;
        Size size;
        std::string resource;
    };
    // A trimmed frame gives the sprite its original 14 x 20, not the 10 x 12 stored in the
    // texture. The resource name is the file or frame name that was asked for; a sprite made from
    // a bare texture has none, so it reports the texture's full path.
    const Case cases[] = {
        {"png file", [] { return Sprite::create("tiny.png"); }, {5, 3}, "tiny.png"},
        {"jpeg file", [] { return Sprite::create("tiny.jpg"); }, {8, 6}, "tiny.jpg"},
        {"part of a file", [] { return Sprite::create("sheet.png", Rect{0, 0, 16, 8}); }, {16, 8}, "sheet.png"},
        {"frame name", [] { return Sprite::createWithSpriteFrameName("hero2.png"); }, {16, 16}, "hero2.png"},
        {"trimmed frame", [] { return Sprite::createWithSpriteFrameName("trimmed.png"); }, {14, 20}, "trimmed.png"},
        {"rotated frame", [] { return Sprite::createWithSpriteFrameName("turned.png"); }, {12, 8}, "turned.png"},
        {"frame object",
         [] { return Sprite::createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName("hero3.png")); },
         {16, 16}, "hero3.png"},
        {"texture",
         [] { return Sprite::createWithTexture(TextureCache::getInstance()->addImage("sheet.png")); },
         {64, 32}, mediaDir() + "sheet.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* sprite = c.make();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), c.size);
        EXPECT_EQ(sprite->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
        EXPECT_EQ(sprite->getResourceName(), c.resource);
    }
    // Centred on its position.
    Sprite* sprite = Sprite::create("tiny.jpg");
    sprite->setPosition(100, 50);
    // The anchor is the middle of the 8 x 6 picture, so the box starts at 100 - 4 = 96 and 50 - 3
    // = 47.
    EXPECT_EQ(sprite->getBoundingBox(), (Rect{96, 47, 8, 6}));
}

TEST_F(SpriteTest, MissingPicturesGiveNoSpriteAndALogLine) {
    // The name ends in .png but the content is HTML, so the file is found and only decoding can
    // fail.
    writeFile("notapicture.png", "<html>404</html>");
    struct Case {
        const char* what;
        std::function<Sprite*()> make;
        const char* logged;
    };
    const Case cases[] = {
        {"missing file", [] { return Sprite::create("absent.png"); }, "absent.png"},
        {"not a picture", [this] { return Sprite::create(writableDir() + "notapicture.png"); }, "notapicture.png"},
        {"unknown frame", [] { return Sprite::createWithSpriteFrameName("absent-frame.png"); }, "absent-frame.png"},
        {"null frame", [] { return Sprite::createWithSpriteFrame(nullptr); }, "no sprite frame"},
        {"null texture", [] { return Sprite::createWithTexture(nullptr); }, "no texture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.make(), nullptr);
        EXPECT_TRUE(logContains(c.logged));
    }
}

TEST_F(SpriteTest, ChangingThePictureChangesSizeAndNameButNotFlipsOrPlacement) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("hero1.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(40, 40);
    // Set before the first change of picture, so the checks at the end cover all the changes in
    // between.
    sprite->setFlippedX(true);

    sprite->setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName("trimmed.png"));
    EXPECT_EQ(sprite->getContentSize(), (Size{14, 20}));
    EXPECT_EQ(sprite->getResourceName(), "trimmed.png");
    // The texture rect is the trimmed 10 x 12 area, while the content size above is the untrimmed
    // 14 x 20.
    EXPECT_EQ(sprite->getTextureRect(), (Rect{48, 0, 10, 12}));
    EXPECT_EQ(sprite->getOffsetPosition(), (Vec2{1, -2}));

    EXPECT_FALSE(sprite->setSpriteFrame("absent-frame.png"));
    // A failed change must not leave the sprite half changed: the old name stays, here and after
    // the missing texture below.
    EXPECT_EQ(sprite->getResourceName(), "trimmed.png");
    EXPECT_TRUE(sprite->setSpriteFrame("turned.png"));
    EXPECT_TRUE(sprite->isTextureRectRotated());
    EXPECT_TRUE(sprite->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName("turned.png")));

    EXPECT_TRUE(sprite->setTexture("tiny.png"));
    // A whole texture replaces the frame, so the size is that of the full 5 x 3 picture and
    // nothing of turned.png remains.
    EXPECT_EQ(sprite->getContentSize(), (Size{5, 3}));
    EXPECT_EQ(sprite->getResourceName(), "tiny.png");
    EXPECT_FALSE(sprite->setTexture("absent.png"));
    EXPECT_EQ(sprite->getResourceName(), "tiny.png");

    sprite->setTextureRect(Rect{1, 1, 2, 2});
    // Choosing a part of the same texture changes the size but not the name, since the picture
    // still comes from tiny.png.
    EXPECT_EQ(sprite->getContentSize(), (Size{2, 2}));
    EXPECT_EQ(sprite->getResourceName(), "tiny.png");

    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_FALSE(sprite->isFlippedY());
    EXPECT_EQ(sprite->getPosition(), (Vec2{40, 40}));
    // A sprite without a picture is valid and has no size, unlike one whose picture cannot be
    // loaded, which is null.
    EXPECT_EQ(Sprite::create()->getContentSize(), (Size{0, 0}));
}

TEST_F(SpriteTest, ShowsADownloadedPictureSavedToTheWritableDirectory) {
    // What the game does with a downloaded portrait: decode, save without alpha, show the file.
    const auto bytes = fixtureBytes("tiny.png");
    Image image;
    ASSERT_TRUE(image.initWithImageData(bytes));
    const std::string path = writableDir() + "42.png";
    ASSERT_TRUE(image.saveToFile(path, true));
    Sprite* sprite = Sprite::create(path);
    ASSERT_NE(sprite, nullptr);
    // The same 5 x 3 as the source picture, so decoding, saving and loading again kept its
    // dimensions.
    EXPECT_EQ(sprite->getContentSize(), (Size{5, 3}));
    EXPECT_EQ(sprite->getResourceName(), path);
}

TEST_F(SpriteTest, KeepsItsPictureAfterTheSheetAndCachesAreGone) {
    // Held by the test as well as by the scene, so the sprite can still be examined at the end.
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName("hero1.png");
    auto* scene = Scene::create();
    scene->addChild(sprite.get());
    runScene(scene);
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("sheet.plist");
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    // Runs a frame with the caches gone, which also drains the autorelease pool, so what is
    // checked next is kept alive by the sprite and not by a leftover pool reference.
    frame();
    EXPECT_EQ(sprite->getResourceName(), "hero1.png");
    EXPECT_EQ(sprite->getTexture()->getPixelSize(), (PixelSize{64, 32}));
}

}  // namespace
