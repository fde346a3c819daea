/*
 * Loads property-list sprite sheets into the shared frame cache and checks the frames, textures
 * and bookkeeping that result. Sheets come from the media directory or are composed as XML strings
 * and written to the writable directory. Loading finds the sheet's texture, turns each usable
 * entry into a named frame and remembers the file as loaded; removing the sheet undoes this for
 * frames it still owns. The cache is a singleton, so the format and texture tables clear it before
 * each load, which keeps an earlier frame from answering for a later one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaFixture.hpp"
#include "engine/RefPtr.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/TextureCache.hpp"

using namespace engine;

namespace {

class SpriteFrameCacheTest : public media_testing::MediaFixture {
protected:
    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }

    // A sheet in the writable directory over a copy of sheet.png there.
    std::string writeSheet(const std::string& name, const std::string& frames, const std::string& metadata) {
        // The default metadata names sheet.png, and a sheet whose texture cannot be found is
        // refused, so the picture has to be in place before the sheet is loaded.
        copySheetTexture();
        return writeFile(name, plist("<key>frames</key><dict>" + frames + "</dict>" + metadata));
    }
    // Builds the metadata dictionary that follows the frames. `more` goes inside it after the
    // format number, so a test can replace the default texture name with its own keys.
    static std::string metadata(int format, const std::string& more = "<key>textureFileName</key><string>sheet.png</string>") {
        return "<key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) + "</integer>" + more +
               "</dict>";
    }
};

TEST_F(SpriteFrameCacheTest, ReadsEveryFrameOfTheSheetWithItsGeometry) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist"));
    struct Case {
        const char* name;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
    };
    // trimmed.png keeps two sizes: the 10 x 12 stored in the texture and the 14 x 20 of the
    // picture before trimming, with the offset placing one in the other. turned.png is rotated in
    // the texture, yet its rect and original size are both 12 x 8, the upright size.
    const Case cases[] = {
        {"hero1.png", {0, 0, 16, 16}, false, {0, 0}, {16, 16}},
        {"hero3.png", {32, 0, 16, 16}, false, {0, 0}, {16, 16}},
        {"trimmed.png", {48, 0, 10, 12}, false, {1, -2}, {14, 20}},
        {"turned.png", {0, 16, 12, 8}, true, {0, 0}, {12, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteFrame* frame = cache()->getSpriteFrameByName(c.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRect(), c.rect);
        EXPECT_EQ(frame->isRotated(), c.rotated);
        EXPECT_EQ(frame->getOffset(), c.offset);
        EXPECT_EQ(frame->getOriginalSize(), c.original);
        EXPECT_EQ(frame->getName(), c.name);
        EXPECT_EQ(frame->getTexture()->getPath(), mediaDir() + "sheet.png");
        EXPECT_EQ(frame->getTexture()->getPixelSize(), (PixelSize{64, 32}));
    }
    // The four frames in the table and hero2.png, which it leaves out.
    EXPECT_EQ(cache()->getSpriteFrameCount(), 5u);
    // An unknown name gives null and a log line that contains the name.
    EXPECT_EQ(cache()->getSpriteFrameByName("hero9.png"), nullptr);
    EXPECT_TRUE(logContains("hero9.png"));
}

TEST_F(SpriteFrameCacheTest, ReadsAllFourFormats) {
    // The same trimmed frame written in each format: 10 x 12 at (20, 4), offset (1, -2), from 14 x 20.
    struct Case {
        int format;
        std::string frame;
    };
    // Format 0 spells out each number under its own key, and its original width of -14 must be
    // read as 14. Formats 1 and 2 pack the numbers into brace strings, and 2 adds rotation. Format
    // 3 renames the keys and adds aliases, further names for the same frame.
    const Case cases[] = {
        {0, "<key>x</key><integer>20</integer><key>y</key><integer>4</integer>"
            "<key>width</key><integer>10</integer><key>height</key><integer>12</integer>"
            "<key>offsetX</key><real>1</real><key>offsetY</key><real>-2</real>"
            "<key>originalWidth</key><integer>-14</integer><key>originalHeight</key><integer>20</integer>"},
        {1, "<key>frame</key><string>{{20,4},{10,12}}</string><key>offset</key><string>{1,-2}</string>"
            "<key>sourceSize</key><string>{14,20}</string>"},
        {2, "<key>frame</key><string>{{20, 4}, {10, 12}}</string><key>offset</key><string>{1,-2}</string>"
            "<key>rotated</key><true/><key>sourceSize</key><string>{14,20}</string>"},
        {3, "<key>aliases</key><array><string>alias.png</string></array>"
            "<key>spriteOffset</key><string>{1,-2}</string><key>spriteSize</key><string>{10,12}</string>"
            "<key>spriteSourceSize</key><string>{14,20}</string><key>textureRect</key><string>{{20,4},{10,12}}</string>"
            "<key>textureRotated</key><true/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Each round uses the name piece.png again. Without clearing, a format that failed to give
        // the frame could pass on the one left by the round before.
        cache()->removeSpriteFrames();
        const std::string sheet = writeSheet("format" + std::to_string(c.format) + ".plist",
                                             "<key>piece.png</key><dict>" + c.frame + "</dict>", metadata(c.format));
        ASSERT_TRUE(cache()->addSpriteFramesWithFile(sheet));
        SpriteFrame* frame = cache()->getSpriteFrameByName("piece.png");
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRect(), (Rect{20, 4, 10, 12}));
        // The entries for formats 0 and 1 carry no rotation key, so their frames must come out
        // upright.
        EXPECT_EQ(frame->isRotated(), c.format >= 2);
        EXPECT_EQ(frame->getOffset(), (Vec2{1, -2}));
        EXPECT_EQ(frame->getOriginalSize(), (Size{14, 20}));
        EXPECT_EQ(frame->getTexture()->getPath(), writableDir() + "sheet.png");
    }
    // The loop clears before each load and not after it, so the format 3 sheet, the one with the
    // alias, is still loaded here.
    SpriteFrame* alias = cache()->getSpriteFrameByName("alias.png");
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->getRect(), (Rect{20, 4, 10, 12}));
    // The alias shares the geometry but reports the name it was looked up by, not piece.png.
    EXPECT_EQ(alias->getName(), "alias.png");
}

TEST_F(SpriteFrameCacheTest, FindsTheTextureFromMetadataOrTheSheetName) {
    const std::string frame = "<key>a.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string>"
                              "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{2,2}</string></dict>";
    // With named.png, real.png and the sheet.png that writeSheet copies all present, a wrong
    // choice of texture shows up as a wrong path and not as a failed load.
    copySheetTexture("named.png");
    copySheetTexture("real.png");
    struct Case {
        const char* sheet;
        std::string metadata;
        const char* texture;
    };
    // The first sheet's texture takes the sheet's own name, named.plist giving named.png. The
    // second takes the name in textureFileName. The third has both keys, and realTextureFileName
    // must win.
    const Case cases[] = {
        {"named.plist", metadata(2, ""), "named.png"},
        {"meta.plist", metadata(2, "<key>textureFileName</key><string>sheet.png</string>"), "sheet.png"},
        {"real.plist",
         metadata(2, "<key>realTextureFileName</key><string>real.png</string>"
                     "<key>textureFileName</key><string>sheet.png</string>"),
         "real.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        cache()->removeSpriteFrames();
        ASSERT_TRUE(cache()->addSpriteFramesWithFile(writeSheet(c.sheet, frame, c.metadata)));
        EXPECT_EQ(cache()->getSpriteFrameByName("a.png")->getTexture()->getPath(), writableDir() + c.texture);
    }
    // A sheet's texture name is found through the search paths when it is not beside the sheet.
    cache()->removeSpriteFrames();
    // Written with writeFile because no texture is wanted beside this sheet: tiny.png exists in
    // the media directory, so the path checked below proves the fallback.
    const std::string elsewhere = writeFile(
        "elsewhere.plist", plist("<key>frames</key><dict>" + frame + "</dict>" +
                                 metadata(2, "<key>textureFileName</key><string>tiny.png</string>")));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile(elsewhere));
    EXPECT_EQ(cache()->getSpriteFrameByName("a.png")->getTexture()->getPath(), mediaDir() + "tiny.png");
}

TEST_F(SpriteFrameCacheTest, RefusesUnusableSheetsAndSkipsBadFrames) {
    const std::string good = "<key>good.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string>"
                             "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{16,16}</string></dict>";
    struct Case {
        const char* what;
        std::string body;
        const char* logged;
    };
    // Each body has one fault that spoils the whole sheet, paired with a piece of the log line it
    // must cause. In the last one the only entry is a string where a dictionary is needed, so no
    // frame is left.
    const Case refused[] = {
        {"no frames", "<key>metadata</key><dict/>", "has no frames"},
        {"an unknown format", "<key>frames</key><dict>" + good + "</dict>" + metadata(7), "unsupported format"},
        {"a missing texture",
         "<key>frames</key><dict>" + good + "</dict>" + metadata(2, "<key>textureFileName</key><string>gone.png</string>"),
         "gone.png"},
        {"no usable frame",
         "<key>frames</key><dict><key>bad.png</key><string>oops</string></dict>" + metadata(2), "no usable frame"},
    };
    // Puts the default texture in place, so the format and frame cases fail for their own fault
    // and not for want of a picture.
    copySheetTexture();
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // The same file is rewritten for each case. That works because a refused sheet is not
        // remembered as loaded, which the check on isSpriteFramesWithFileLoaded confirms.
        EXPECT_FALSE(cache()->addSpriteFramesWithFile(writeFile("refused.plist", plist(c.body))));
        EXPECT_TRUE(logContains(c.logged));
        EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded(writableDir() + "refused.plist"));
        EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
    }
    EXPECT_FALSE(cache()->addSpriteFramesWithFile("missing.plist"));
    // The XML breaks off inside a key, so the parse itself must fail.
    EXPECT_FALSE(cache()->addSpriteFramesWithFile(writeFile("broken.plist", "<plist><dict><key>frames")));

    // Every frame made here is rotated, so it takes up its height across the texture and its width
    // down it.
    auto frame = [](const char* name, const char* rect, const char* sourceSize = "{4,4}") {
        return std::string("<key>") + name + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>offset</key><string>{0,0}</string><key>rotated</key><true/>"
               "<key>sourceSize</key><string>" + sourceSize + "</string></dict>";
    };
    // The texture is 64 x 32. Turned, outside.png reaches x 60 + 8 = 68 and must go, though
    // unturned it would end at 64 and fit. edge.png is the reverse: turned, it ends at 56 + 8 = 64
    // and 28 + 4 = 32, while unturned it would reach y 36. A loader that forgot to swap the sides
    // would get both wrong.
    const std::string mixed = frame("short.png", "{{0,0},{16}}") + frame("words.png", "{{0,0},{a,b}}") +
                              frame("outside.png", "{{60,0},{4,8}}") +  // turned, it is 8 wide from x 60
                              frame("negative.png", "{{0,0},{4,-4}}") + frame("nosize.png", "{{0,0},{4,4}}", "") +
                              frame("edge.png", "{{56,28},{4,8}}") + good;
    // Five of the seven frames are bad, yet the load succeeds: a bad frame costs only itself as
    // long as a usable one remains.
    ASSERT_TRUE(cache()->addSpriteFramesWithFile(writeSheet("mixed.plist", mixed, metadata(2))));
    EXPECT_NE(cache()->getSpriteFrameByName("good.png"), nullptr);
    EXPECT_NE(cache()->getSpriteFrameByName("edge.png"), nullptr);  // exactly fills the corner
    for (const char* skipped : {"short.png", "words.png", "outside.png", "negative.png", "nosize.png"}) {
        EXPECT_FALSE(cache()->hasSpriteFrame(skipped)) << skipped;
        EXPECT_TRUE(logContains(std::string("frame ") + skipped)) << skipped;
    }
}

TEST_F(SpriteFrameCacheTest, RemovingASheetRemovesOnlyFramesThatAreStillItsOwn) {
    const std::string frame = "<key>hero1.png</key><dict><key>frame</key><string>{{8,8},{4,4}}</string>"
                              "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{4,4}</string></dict>"
                              "<key>extra.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>"
                              "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{4,4}</string></dict>";
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist"));
    // Holds its own reference, so this frame can be used after the sheet is removed; firstHero is
    // a bare pointer and is only compared while the first sheet still owns the name.
    RefPtr<SpriteFrame> held = cache()->getSpriteFrameByName("hero2.png");
    SpriteFrame* firstHero = cache()->getSpriteFrameByName("hero1.png");
    EXPECT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist"));  // loaded already: nothing changes
    // The same pointer shows that the second call kept the existing frames; reading the file again
    // would have made new ones.
    EXPECT_EQ(cache()->getSpriteFrameByName("hero1.png"), firstHero);

    const std::string later = writeSheet("later.plist", frame, metadata(2));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile(later));
    // The later sheet takes over hero1.png, whose rect was {0, 0, 16, 16} in the first one.
    EXPECT_EQ(cache()->getSpriteFrameByName("hero1.png")->getRect(), (Rect{8, 8, 4, 4}));

    cache()->removeSpriteFramesFromFile("sheet.plist");
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("sheet.plist"));
    EXPECT_FALSE(cache()->hasSpriteFrame("hero2.png"));
    EXPECT_FALSE(cache()->hasSpriteFrame("turned.png"));
    ASSERT_TRUE(cache()->hasSpriteFrame("hero1.png"));  // the later sheet's own
    EXPECT_EQ(cache()->getSpriteFrameByName("hero1.png")->getRect(), (Rect{8, 8, 4, 4}));
    // A frame still in use outlives its sheet, and so does its texture.
    TextureCache::destroyInstance();
    // With the sheet removed and the texture cache destroyed, the texture is reached through the
    // held frame's own reference.
    EXPECT_EQ(held->getTexture()->getPixelSize(), (PixelSize{64, 32}));

    cache()->removeSpriteFramesFromFile(later);
    // Zero means that hero1.png and extra.png went with their sheet and that the first sheet's
    // removal left nothing else behind.
    EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist"));  // and loads again
    // All five are back, hero1.png among them, so removal also cleared the loaded mark that makes
    // a repeated load do nothing.
    EXPECT_EQ(cache()->getSpriteFrameCount(), 5u);
}

}  // namespace
