/*
 * Checks a shared texture cache against small picture files: one texture per resolved path,
 * refusal of what cannot be read, and pictures decoded elsewhere stored under a free key. The
 * cache holds its own reference to what it stores, so whether a texture outlives its entry depends
 * on who else holds it.
 */
#include <gtest/gtest.h>

#include "MediaFixture.hpp"
#include "engine/Image.hpp"
#include "engine/RefPtr.hpp"
#include "engine/TextureCache.hpp"

using namespace engine;

namespace {

class TextureCacheTest : public media_testing::MediaFixture {};

TEST_F(TextureCacheTest, LoadsEachFileOnceByFullPathWithItsHeaderSize) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* texture = cache->addImage("tiny.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelSize(), (PixelSize{5, 3}));
    EXPECT_EQ(texture->getPath(), mediaDir() + "tiny.png");
    EXPECT_EQ(texture->getImage(), nullptr);  // a header read, no pixels kept

    // A bare name and the full path resolve to the same key, so this hands back the stored texture
    // instead of loading a second one.
    EXPECT_EQ(cache->addImage(mediaDir() + "tiny.png"), texture);
    EXPECT_EQ(cache->getTextureForKey("tiny.png"), texture);
    EXPECT_EQ(cache->getTextureForKey(mediaDir() + "tiny.png"), texture);
    ASSERT_NE(cache->addImage("tiny.jpg"), nullptr);
    EXPECT_EQ(cache->addImage("tiny.jpg")->getPixelSize(), (PixelSize{8, 6}));
    // The repeated request for tiny.jpg adds nothing: one texture per file.
    EXPECT_EQ(cache->getTextureCount(), 2u);

    cache->removeTextureForKey("tiny.png");
    EXPECT_EQ(cache->getTextureForKey("tiny.png"), nullptr);
    EXPECT_EQ(cache->getTextureCount(), 1u);
}

TEST_F(TextureCacheTest, RefusesMissingFilesAndFilesThatAreNotPictures) {
    TextureCache* cache = TextureCache::getInstance();
    EXPECT_EQ(cache->addImage("nowhere.png"), nullptr);
    EXPECT_TRUE(logContains("nowhere.png"));
    // This file exists, so the refusal comes from its content rather than from the lookup.
    writeFile("fake.png", "not a picture at all");
    EXPECT_EQ(cache->addImage(writableDir() + "fake.png"), nullptr);
    EXPECT_TRUE(logContains("fake.png"));
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, KeepsDecodedPicturesUnderTheirKeyAndDropsOnlyUnusedTextures) {
    TextureCache* cache = TextureCache::getInstance();
    RefPtr<Image> first = Image::create();
    ASSERT_TRUE(first->initWithImageFile("tiny.png"));
    RefPtr<Image> second = Image::create();
    ASSERT_TRUE(second->initWithImageFile("tiny.jpg"));

    RefPtr<Texture2D> held = cache->addImage(first.get(), "portrait-7");
    ASSERT_TRUE(held);
    EXPECT_EQ(held->getImage(), first.get());
    // Downloaded again: the key now shows the new picture; the old texture lives while held.
    Texture2D* replaced = cache->addImage(second.get(), "portrait-7");
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(cache->getTextureForKey("portrait-7"), replaced);
    EXPECT_EQ(replaced->getPixelSize(), (PixelSize{8, 6}));
    EXPECT_EQ(held->getPixelSize(), (PixelSize{5, 3}));
    EXPECT_EQ(cache->addImage(nullptr, "nothing"), nullptr);

    RefPtr<Texture2D> kept = cache->addImage("sheet.png");
    cache->addImage("tiny.png");
    // Unused means held by the cache alone. kept protects sheet.png; tiny.png has no other owner,
    // and held refers to the replaced portrait-7 texture, not the one now under that key, so both
    // go.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("sheet.png"), kept.get());
    EXPECT_EQ(cache->getTextureForKey("tiny.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("portrait-7"), nullptr);
}

}  // namespace
