// Sheet frames on the software GL: a rotated frame is turned back, a trimmed one sits where
// its offset puts it inside the original size, flips mirror it.

#include "GlFixture.hpp"

#include <fstream>

#include "engine/Image.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

using namespace engine;

// Probes fall a twentieth of a picture pixel off its centre: linear filtering mixes in that
// much of the neighbour, which at a frame's edge is the sheet's transparent border.
::testing::AssertionResult near(Color4B actual, Color4B expected) { return testing_support::near(actual, expected, 30); }

namespace {

const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
const Color4B kBlack{0, 0, 0, 255}, kYellow{255, 255, 0, 255};

// A 32 × 32 sheet holding:
//  "turned.png": an 8 × 4 picture (red top-left, green top-right, blue bottom-left, white
//    bottom-right quarters) stored turned a quarter clockwise at (0, 0), covering 4 × 8;
//  "trimmed.png": a 6 × 4 yellow rectangle at (16, 0), cut from a 10 × 10 original whose
//    transparent border was trimmed, its centre moved by (1, -2) from the original's.
class SpriteSheetDrawTest : public testing_support::GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        if (IsSkipped()) return;
        std::vector<unsigned char> pixels(32 * 32 * 4, 0);
        const auto put = [&](int x, int y, Color4B c) {
            unsigned char* p = &pixels[static_cast<std::size_t>((y * 32 + x) * 4)];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        };
        // Original (ox, oy), rows from the top, lands at (3 - oy, ox) once turned clockwise.
        for (int oy = 0; oy < 4; ++oy) {
            for (int ox = 0; ox < 8; ++ox) {
                const Color4B c = oy < 2 ? (ox < 4 ? kRed : kGreen) : (ox < 4 ? kBlue : kWhite);
                put(3 - oy, ox, c);
            }
        }
        for (int y = 0; y < 4; ++y) {
            for (int x = 16; x < 22; ++x) put(x, y, kYellow);
        }
        Image* sheet = Image::create();
        ASSERT_TRUE(sheet->initWithRGBA(std::move(pixels), 32, 32));
        ASSERT_TRUE(sheet->saveToFile(writableDir() + "drawsheet.png", false));
        std::ofstream(writableDir() + "drawsheet.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>turned.png</key><dict>
      <key>frame</key><string>{{0,0},{8,4}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/><key>sourceSize</key><string>{8,4}</string></dict>
    <key>trimmed.png</key><dict>
      <key>frame</key><string>{{16,0},{6,4}}</string><key>offset</key><string>{1,-2}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{10,10}</string></dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer>
    <key>size</key><string>{32,32}</string><key>textureFileName</key><string>drawsheet.png</string></dict>
</dict></plist>)";
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(writableDir() + "drawsheet.plist"));
    }

    // The frame drawn with its bottom-left corner at (100, 100), ten pixels per picture pixel.
    Sprite* drawFrame(const char* name, bool flipX = false) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(name);
        EXPECT_NE(sprite, nullptr);
        if (!sprite) return nullptr;
        sprite->setAnchorPoint(Vec2{0, 0});
        sprite->setPosition(100, 100);
        sprite->setScale(10);
        sprite->setFlippedX(flipX);
        Scene* scene = Scene::create();
        scene->addChild(sprite);
        drawScene(scene);
        return sprite;
    }
    // The colour at the centre of picture pixel (px, py), rows from the top of an h-tall picture.
    Color4B at(float px, float py, float h) { return pixel(100 + 10 * px + 5, 100 + 10 * (h - 1 - py) + 5); }
};

TEST_F(SpriteSheetDrawTest, ARotatedFrameIsTurnedBackUpright) {
    Sprite* sprite = drawFrame("turned.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), (Size{8, 4}));
    EXPECT_TRUE(near(at(1, 0, 4), kRed));
    EXPECT_TRUE(near(at(6, 0, 4), kGreen));
    EXPECT_TRUE(near(at(1, 3, 4), kBlue));
    EXPECT_TRUE(near(at(6, 3, 4), kWhite));
    EXPECT_TRUE(near(at(8.5f, 1, 4), kBlack));  // nothing beyond its width
}

TEST_F(SpriteSheetDrawTest, AFlipMirrorsARotatedFrame) {
    ASSERT_NE(drawFrame("turned.png", true), nullptr);
    EXPECT_TRUE(near(at(1, 0, 4), kGreen));
    EXPECT_TRUE(near(at(6, 3, 4), kBlue));
}

TEST_F(SpriteSheetDrawTest, ATrimmedFrameSitsWhereItsOffsetPutsIt) {
    Sprite* sprite = drawFrame("trimmed.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), (Size{10, 10}));
    // Centred in 10 × 10 the 6 × 4 picture starts at (2, 3) from the bottom left; the offset
    // moves it to (3, 1): columns 3..8, rows 1..4 from the bottom.
    const auto fromBottom = [&](float x, float y) { return pixel(100 + 10 * x + 5, 100 + 10 * y + 5); };
    EXPECT_TRUE(near(fromBottom(3, 1), kYellow));
    EXPECT_TRUE(near(fromBottom(8, 4), kYellow));
    EXPECT_TRUE(near(fromBottom(2, 1), kBlack));
    EXPECT_TRUE(near(fromBottom(9, 4), kBlack));
    EXPECT_TRUE(near(fromBottom(3, 0), kBlack));
    EXPECT_TRUE(near(fromBottom(3, 5), kBlack));
}

}  // namespace
