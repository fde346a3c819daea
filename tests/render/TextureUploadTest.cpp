// Textures on the GL: uploaded once when first drawn, given back when the cache drops them,
// and a picture whose pixels cannot be had any more is drawn as a placeholder, logged once.

#include "GlFixture.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/Image.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/TextureCache.hpp"

using namespace engine;
using testing_support::near;

namespace {

class TextureUploadTest : public testing_support::GlFixture {
protected:
    // A 16 × 16 picture file of one colour in the test's folder.
    std::string writePicture(const std::string& name, Color4B color) {
        std::vector<unsigned char> pixels;
        for (int i = 0; i < 16 * 16; ++i) pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
        Image* image = Image::create();
        EXPECT_TRUE(image->initWithRGBA(std::move(pixels), 16, 16));
        const std::string path = writableDir() + name;
        EXPECT_TRUE(image->saveToFile(path, false));
        return path;
    }
    Sprite* spriteAt(const std::string& file, float x, float y) {
        Sprite* sprite = Sprite::create(file);
        EXPECT_NE(sprite, nullptr);
        sprite->setPosition(x, y);
        return sprite;
    }
    std::size_t logCount(const std::string& fragment) const {
        return static_cast<std::size_t>(std::count_if(logLines().begin(), logLines().end(), [&](const std::string& line) {
            return line.find(fragment) != std::string::npos;
        }));
    }
};

TEST_F(TextureUploadTest, AFileTextureIsDecodedAndUploadedOnceAndGivenBackWhenTheCacheDropsIt) {
    const std::string path = writePicture("blue.png", Color4B{0, 0, 255, 255});
    Scene* scene = Scene::create();
    Sprite* sprite = spriteAt(path, 100, 100);
    scene->addChild(sprite);
    Texture2D* texture = sprite->getTexture();
    EXPECT_EQ(texture->getImage(), nullptr);  // headless: the header only
    EXPECT_EQ(texture->getUpload(), nullptr);
    drawScene(scene);
    EXPECT_TRUE(near(pixel(100, 100), Color4B{0, 0, 255, 255}));
    const TextureUpload* upload = texture->getUpload();
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(texture->getImage(), nullptr);  // the decoded pixels were not kept
    frame();
    EXPECT_EQ(texture->getUpload(), upload);

    RefPtr<Texture2D> kept(texture);
    TextureCache::getInstance()->removeTextureForKey(path);
    EXPECT_EQ(kept->getUpload(), nullptr);
    // Still shown by the sprite: drawn again, it is uploaded again.
    redraw();
    EXPECT_NE(kept->getUpload(), nullptr);
    EXPECT_TRUE(near(pixel(100, 100), Color4B{0, 0, 255, 255}));
}

TEST_F(TextureUploadTest, APictureWhosePixelsAreGoneIsAPlaceholderLoggedOnce) {
    const std::string path = writePicture("gone.png", Color4B{0, 255, 0, 255});
    Scene* scene = Scene::create();
    scene->addChild(spriteAt(path, 100, 100));
    std::filesystem::remove(path);  // after the header was read, before the first draw
    drawScene(scene);
    EXPECT_FALSE(near(pixel(100, 100), Color4B{0, 255, 0, 255}));
    // The checkerboard shows magenta somewhere in the sprite.
    bool magenta = false;
    for (int dx = -8; dx < 8 && !magenta; ++dx) magenta = near(pixel(100.0f + static_cast<float>(dx) + 0.5f, 100), Color4B{255, 0, 255, 255});
    EXPECT_TRUE(magenta);
    EXPECT_EQ(renderer().getPlaceholdersDrawn(), 1u);
    advance(0.1f);
    EXPECT_EQ(logCount("drawn as a placeholder"), 1u);
}

}  // namespace
