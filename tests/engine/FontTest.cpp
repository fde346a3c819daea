/*
 * Checks font loading, caching, measuring and kerning against font files from the assets
 * directory, and UTF-8 decoding against literal byte strings. The font tests find their files
 * through the search path that the fixture sets up, and look for refused files in the captured
 * log. The fixture purges the font cache after each test, so a font loaded by one is not handed to
 * the next. The decoding test needs none of this and runs without a fixture.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "FontFixture.hpp"
#include "engine/Font.hpp"
#include "engine/Utf8.hpp"

using namespace engine;

namespace {

class FontTest : public testing_support::FontFixture {
protected:
    // The stream is a temporary that dies at the end of its statement, so the bytes are flushed
    // and the file is closed before the path reaches a loader.
    std::string writeFile(const std::string& name, const std::string& bytes) {
        const std::string path = writableDir() + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(FontTest, EachShippedFontLoadsWithMetricsThatScaleWithTheSize) {
    for (const char* file : {"Lato-Black.ttf", "Lato-Bold.ttf", "OpenSans-Regular.ttf"}) {
        SCOPED_TRACE(file);
        auto loaded = font(file);
        ASSERT_NE(loaded, nullptr);
        EXPECT_GT(loaded->getUnitsPerEm(), 0);
        const FontMetrics at20 = loaded->getMetrics(20);
        const FontMetrics at40 = loaded->getMetrics(40);
        EXPECT_GT(at20.ascent, 0);
        EXPECT_GT(at20.descent, 0);
        EXPECT_GE(at20.lineGap, 0);
        // A line is taller than the em square of the size, but not absurdly so.
        EXPECT_GT(at20.lineHeight(), 20);
        EXPECT_LT(at20.lineHeight(), 40);
        EXPECT_FLOAT_EQ(at40.lineHeight(), 2 * at20.lineHeight());
        EXPECT_FLOAT_EQ(loaded->measure(U"Caucora", 40), 2 * loaded->measure(U"Caucora", 20));
    }
}

TEST_F(FontTest, IsLoadedOncePerFileAndSharedUnderEverySpelling) {
    auto byName = font("Lato-Bold.ttf");
    auto byPath = font(FileUtils::getInstance()->fullPathForFilename("Lato-Bold.ttf"));
    EXPECT_EQ(byName.get(), byPath.get());
    EXPECT_NE(byName.get(), font("Lato-Black.ttf").get());
    Font::purgeCache();
    // byName still holds the old font, so the reloaded one cannot be given the same address;
    // without that reference the pointer comparison would prove nothing.
    EXPECT_NE(font("Lato-Bold.ttf").get(), byName.get());
    EXPECT_GT(byName->measure(U"still usable", 20), 0);  // a purge leaves held fonts alive
}

TEST_F(FontTest, MissingOrDamagedFilesAreRefusedWithALogLine) {
    EXPECT_EQ(Font::load("NoSuchFont.ttf"), nullptr);
    EXPECT_TRUE(logContains("NoSuchFont.ttf"));

    std::string real = FileUtils::getInstance()->getStringFromFile("OpenSans-Regular.ttf");
    // With 4096 bytes or fewer, the substr for truncated.ttf would return the whole file, which is
    // a valid font.
    ASSERT_GT(real.size(), 4096u);
    const struct {
        const char* name;
        std::string bytes;
    } damaged[] = {
        {"empty.ttf", ""},
        {"text.ttf", "this is not a font at all, only some words"},
        {"truncated.ttf", real.substr(0, 4096)},
        {"header-only.ttf", real.substr(0, 12)},
    };
    for (const auto& file : damaged) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(Font::load(writeFile(file.name, file.bytes)), nullptr);
        // The names differ, so the log line for one damaged file cannot satisfy the check for
        // another.
        EXPECT_TRUE(logContains(file.name));
    }
}

TEST_F(FontTest, KerningTightensPairsThatTheFontKerns) {
    auto lato = font("Lato-Bold.ttf");
    // A single letter has no neighbour to kern with, so this sum is the pair's width before
    // kerning.
    const float apart = lato->measure(U"A", 40) + lato->measure(U"V", 40);
    const float kerned = lato->measure(U"AV", 40);
    EXPECT_LT(kerned, apart);
    // Both sides are negative here. Their equality shows that measure() adds the pair's kerning
    // and no other spacing.
    EXPECT_FLOAT_EQ(kerned - apart, lato->kerning(lato->glyphFor(U'A'), lato->glyphFor(U'V'), 40));
}

TEST_F(FontTest, CodePointsTheFontLacksUseItsMissingGlyph) {
    auto lato = font("Lato-Black.ttf");
    EXPECT_TRUE(lato->hasGlyph(U'é'));
    EXPECT_FALSE(lato->hasGlyph(U'\u4E2D'));
    EXPECT_EQ(lato->glyphFor(U'\u4E2D'), Font::kMissingGlyph);
    EXPECT_FLOAT_EQ(lato->measure(U"\u4E2D", 30), lato->advance(Font::kMissingGlyph, 30));
}

TEST(Utf8Test, DecodesValidTextAndReplacesEachBadByte) {
    // The literal with the no-break space is split before its b because b is a hex digit and would
    // be read as part of the \xA0 escape.
    const struct {
        std::string bytes;
        std::u32string expected;
    } cases[] = {
        {"Caucora", U"Caucora"},
        {"\xC3\xA9t\xC3\xA9", U"été"},
        {"\xE2\x82\xAC\xF0\x9F\x97\xB3", U"€\U0001F5F3"},
        {"a\xC2\xA0" "b", U"a\u00A0b"},
        {"\xFF", U"\uFFFD"},                    // never a UTF-8 byte
        {"\xC3", U"\uFFFD"},                    // truncated at the end
        {"\xE2\x82" "x", U"\uFFFD\uFFFDx"},     // truncated before ASCII
        {"\xC0\xAF", U"\uFFFD\uFFFD"},          // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
    };
    // After a bad byte, decoding resumes at the very next one, so a broken sequence gives one
    // U+FFFD per byte: E2 82 before x gives two and then the x, F4 90 80 80 gives four.
    for (const auto& c : cases) {
        EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.bytes;
    }
    EXPECT_EQ(encodeUtf8(U"été €\U0001F5F3"), "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x97\xB3");
}

}  // namespace
