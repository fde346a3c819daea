/*
 * Tests how engine::Label measures, wraps, aligns and restyles text. Expected widths are not fixed
 * numbers: they come from the fixture's measure() and font(), so they follow the real metrics of
 * the font files. A typical test creates a label, changes one setting and reads the lines or the
 * content size straight away, which relies on the layout being up to date as soon as a setter
 * returns. Wrapping has two forms that differ in the resulting size: a set width becomes the
 * label's own width, while a maximum line width leaves the label as wide as its widest line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FontFixture.hpp"
#include "engine/Label.hpp"

using namespace engine;

namespace {

class LabelTest : public testing_support::FontFixture {
protected:
    // Puts back one space for each line break, since wrapping drops the space it breaks at.
    // Comparing the result with the source text then shows whether a word was lost, split or
    // moved.
    static std::string joinedWithSpaces(const Label& label) {
        std::string joined;
        for (const auto& line : label.getLines()) joined += (joined.empty() ? "" : " ") + line.text;
        return joined;
    }
};

// Has single spaces and no newlines, so joinedWithSpaces can restore it exactly.
const std::string kSentence = "You have won the Democratic Nomination. Good luck in the general election!";

TEST_F(LabelTest, SizeIsTheTextExtentInTheFontsRealMetrics) {
    for (const char* file : {"Lato-Black.ttf", "Lato-Bold.ttf", "OpenSans-Regular.ttf"}) {
        SCOPED_TRACE(file);
        Label* label = Label::createWithTTF("Congratulations", file, 70);
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->getContentSize().width, measure(file, "Congratulations", 70));
        EXPECT_FLOAT_EQ(label->getContentSize().height, font(file)->getMetrics(70).lineHeight());
        EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(label->getLineCount(), 1u);

        Label* longer = Label::createWithTTF("Congratulations!!", file, 70);
        EXPECT_GT(longer->getContentSize().width, label->getContentSize().width);
        Label* smaller = Label::createWithTTF("Congratulations", file, 35);
        // Half the font size gives exactly half the extent, so widths and heights must scale
        // linearly and not be rounded to whole pixels.
        EXPECT_FLOAT_EQ(smaller->getContentSize().width * 2, label->getContentSize().width);
        EXPECT_FLOAT_EQ(smaller->getContentSize().height * 2, label->getContentSize().height);
    }
}

TEST_F(LabelTest, WrappingAtAWidthBreaksAtSpacesWithinTheWidth) {
    Label* label = Label::createWithTTF(kSentence, "Lato-Black.ttf", 30);
    const float unwrapped = label->getContentSize().width;
    // Two lines of 30 percent hold well under the whole sentence, so at least three are needed.
    const float width = unwrapped * 0.3f;
    label->setWidth(width);

    ASSERT_GE(label->getLineCount(), 3u);
    for (const auto& line : label->getLines()) {
        EXPECT_LE(line.width, width) << line.text;
        // The width of a line is that of its own text; the space dropped at the break is not
        // counted.
        EXPECT_NEAR(line.width, measure("Lato-Black.ttf", line.text, 30), 1e-3) << line.text;
        EXPECT_NE(line.text.front(), ' ');
        EXPECT_NE(line.text.back(), ' ');
    }
    EXPECT_EQ(joinedWithSpaces(*label), kSentence);  // no word lost or split
    // The label takes the width it was given, even where its lines are shorter.
    EXPECT_FLOAT_EQ(label->getContentSize().width, width);
    EXPECT_FLOAT_EQ(label->getContentSize().height, label->getLineHeight() * label->getLineCount());

    // Zero turns wrapping off, and the label shrinks back to its text.
    label->setWidth(0);
    EXPECT_EQ(label->getLineCount(), 1u);
    EXPECT_FLOAT_EQ(label->getContentSize().width, unwrapped);
}

TEST_F(LabelTest, AWordWiderThanTheWidthStaysWholeUnlessBreakingInsideWordsIsAllowed) {
    const std::string word = "Republicanisation";
    Label* label = Label::createWithTTF("a " + word + " b", "Lato-Black.ttf", 30);
    // Too narrow for the word, and even two pieces of 45 percent could not hold it, so breaking it
    // up takes three or more.
    const float width = measure("Lato-Black.ttf", word, 30) * 0.45f;
    label->setWidth(width);
    // The word gets a line to itself and sticks out past the width.
    ASSERT_EQ(label->getLineCount(), 3u);
    EXPECT_EQ(label->getLines()[1].text, word);
    EXPECT_GT(label->getLines()[1].width, width);

    label->setLineBreakWithoutSpace(true);
    ASSERT_GE(label->getLineCount(), 3u);
    std::string rejoined;
    for (const auto& line : label->getLines()) {
        EXPECT_LE(line.width, width) << line.text;
        EXPECT_NE(line.text, word);
        rejoined += line.text;
    }
    // A break may drop a space or a line may keep one inside, so only the letters are compared.
    std::erase(rejoined, ' ');
    EXPECT_EQ(rejoined, "a" + word + "b");  // every letter kept, in order
}

TEST_F(LabelTest, MaxLineWidthWrapsButKeepsTheLabelAsWideAsItsText) {
    // The last argument, 300, is the maximum line width, not the width of the label.
    Label* label = Label::createWithTTF(TTFConfig{"Lato-Bold.ttf", 30}, kSentence, TextHAlignment::CENTER, 300);
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->getLineCount(), 1u);
    float widest = 0;
    for (const auto& line : label->getLines()) widest = std::max(widest, line.width);
    EXPECT_LE(widest, 300);
    EXPECT_FLOAT_EQ(label->getContentSize().width, widest);
}

TEST_F(LabelTest, NewlinesAlwaysEndLines) {
    // Empty text has no lines at all, while a newline opens another line even if nothing follows
    // it: "end\n" has two.
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"one\n\nthree", {"one", "", "three"}},
        {"end\n", {"end", ""}},
    };
    for (const auto& c : cases) {
        Label* label = Label::createWithTTF(c.text, "OpenSans-Regular.ttf", 25);
        std::vector<std::string> texts;
        for (const auto& line : label->getLines()) texts.push_back(line.text);
        EXPECT_EQ(texts, c.lines) << c.text;
        // Empty lines take full height: three line heights for "one\n\nthree", and none for the
        // empty text.
        EXPECT_FLOAT_EQ(label->getContentSize().height, label->getLineHeight() * c.lines.size()) << c.text;
    }
    Label* label = Label::createWithTTF("short\nmuch longer line", "OpenSans-Regular.ttf", 25);
    EXPECT_FLOAT_EQ(label->getContentSize().width, measure("OpenSans-Regular.ttf", "much longer line", 25));
}

TEST_F(LabelTest, ANoBreakSpaceIsNotAPlaceToWrap) {
    const std::string joined = "race.\xC2\xA0 Swipe";  // U+00A0 then a space, as hints write it
    Label* label = Label::createWithTTF("concede the " + joined, "Lato-Bold.ttf", 30);
    // Just wide enough to reach the no-break space, so the break falls at the ordinary space
    // behind it and only "Swipe" moves down.
    label->setWidth(measure("Lato-Bold.ttf", "concede the race.\xC2\xA0", 30));
    ASSERT_EQ(label->getLineCount(), 2u);
    EXPECT_EQ(label->getLines()[1].text, "Swipe");
    // Now the full stop no longer fits. The break goes back to the space before "race.", and the
    // second line keeps both the no-break space and the ordinary one.
    label->setWidth(measure("Lato-Bold.ttf", "concede the race", 30));
    ASSERT_EQ(label->getLineCount(), 2u);
    EXPECT_EQ(label->getLines()[1].text, "race.\xC2\xA0 Swipe");
}

TEST_F(LabelTest, AlignmentPlacesLinesInsideTheDimensionsBox) {
    const Size box(600, 400);
    const struct {
        TextHAlignment h;
        TextVAlignment v;
        float xFraction;    // of the free width, left of the line
        float topFraction;  // of the free height, above the text block
    } cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0, 0},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 0.5f, 0.5f},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 1, 1},
        {TextHAlignment::RIGHT, TextVAlignment::TOP, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.h) * 10 + static_cast<int>(c.v));
        Label* label = Label::createWithTTF("Full\nPrimary", "Lato-Black.ttf", 40, box, c.h, c.v);
        EXPECT_EQ(label->getContentSize(), box);
        const float lineHeight = label->getLineHeight();
        const float freeHeight = box.height - 2 * lineHeight;
        const auto& lines = label->getLines();
        ASSERT_EQ(lines.size(), 2u);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_FLOAT_EQ(lines[i].box.origin.x, (box.width - lines[i].width) * c.xFraction);
            // y grows upwards, so the first line has the highest top. At the top of the box that
            // is 400 and the next line is one line height lower; at the bottom the first line's
            // top is two line heights above 0.
            const float top = box.height - freeHeight * c.topFraction - lineHeight * static_cast<float>(i);
            EXPECT_FLOAT_EQ(lines[i].box.getMaxY(), top);
            EXPECT_FLOAT_EQ(lines[i].baseline, top - label->getFontMetrics().ascent);
        }
    }
}

TEST_F(LabelTest, ABoxSideOfZeroKeepsThatSideOfTheText) {
    // A zero side means no box in that direction: the width follows the text while the height
    // stays 100.
    Label* label = Label::createWithTTF("Remaining", "Lato-Black.ttf", 20, Size(0, 100), TextHAlignment::CENTER,
                                        TextVAlignment::CENTER);
    EXPECT_FLOAT_EQ(label->getContentSize().width, measure("Lato-Black.ttf", "Remaining", 20));
    EXPECT_FLOAT_EQ(label->getContentSize().height, 100);
    label->setDimensions(250, 0);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 250);
    EXPECT_FLOAT_EQ(label->getContentSize().height, label->getLineHeight());
    // The centring chosen at creation still applies after the new dimensions.
    EXPECT_FLOAT_EQ(label->getLines()[0].box.origin.x, (250 - label->getLines()[0].width) / 2);
}

TEST_F(LabelTest, ChangesOfTextAndFontRelayoutAtOnce) {
    Label* label = Label::createWithTTF(" ", "Lato-Black.ttf", 40);
    EXPECT_GT(label->getContentSize().width, 0);  // a lone space keeps its advance
    label->setString("Campaign Cash");
    EXPECT_FLOAT_EQ(label->getContentSize().width, measure("Lato-Black.ttf", "Campaign Cash", 40));
    ASSERT_TRUE(label->setFontSize(20));
    EXPECT_FLOAT_EQ(label->getContentSize().width, measure("Lato-Black.ttf", "Campaign Cash", 20));
    ASSERT_TRUE(label->setTTFConfig(TTFConfig{"OpenSans-Regular.ttf", 20}));
    EXPECT_FLOAT_EQ(label->getContentSize().width, measure("OpenSans-Regular.ttf", "Campaign Cash", 20));

    // A refused change must leave font, size and layout as they were, so the label stays usable.
    const Size before = label->getContentSize();
    EXPECT_FALSE(label->setTTFConfig(TTFConfig{"Missing.ttf", 30}));
    EXPECT_FALSE(label->setFontSize(0));
    EXPECT_EQ(label->getContentSize(), before);
    EXPECT_EQ(label->getTTFConfig().fontFilePath, "OpenSans-Regular.ttf");
    EXPECT_FLOAT_EQ(label->getFontSize(), 20);
}

TEST_F(LabelTest, AMissingFontOrABadSizeMakesNoLabel) {
    EXPECT_EQ(Label::createWithTTF("Caucora", "Missing-Font.ttf", 40), nullptr);
    EXPECT_TRUE(logContains("Missing-Font.ttf"));
    EXPECT_EQ(Label::createWithTTF("Caucora", "Lato-Black.ttf", 0), nullptr);
    EXPECT_EQ(Label::createWithTTF("Caucora", "Lato-Black.ttf", -5), nullptr);
}

TEST_F(LabelTest, Utf8TextIsMeasuredByCodePoint) {
    Label* label = Label::createWithTTF("Caf\xC3\xA9 \xE4\xB8\xAD", "Lato-Bold.ttf", 30);
    // Counts code points, not bytes: the text has six, held in nine bytes.
    EXPECT_EQ(label->getStringLength(), 6u);
    auto lato = font("Lato-Bold.ttf");
    // The font has no glyph for the last character, so the missing glyph stands in for it, with
    // its own advance and its kerning against the space before it.
    const float expected = lato->measure(U"Café ", 30) + lato->advance(Font::kMissingGlyph, 30) +
                           lato->kerning(lato->glyphFor(U' '), Font::kMissingGlyph, 30);
    EXPECT_FLOAT_EQ(label->getContentSize().width, expected);

    Label* broken = Label::createWithTTF("bad \xFF\xC3 bytes", "Lato-Bold.ttf", 30);
    ASSERT_NE(broken, nullptr);
    // Four characters, two bad bytes and six more characters make 12. The C3 would start a
    // two-byte sequence, but the space after it cannot continue one and is kept as a character.
    EXPECT_EQ(broken->getStringLength(), 12u);  // one replacement per bad byte
    EXPECT_EQ(broken->getString(), "bad \xFF\xC3 bytes");  // kept as given
}

TEST_F(LabelTest, ColoursAndEffectsAreKeptAsSettingsAndLeaveTheSizeAlone) {
    Label* label = Label::createWithTTF("Opponent:0000", "OpenSans-Regular.ttf", 30);
    const Size size = label->getContentSize();
    // Text colour and node colour are separate settings; setting one must not overwrite the other.
    label->setTextColor(Color4B(42, 40, 40, 255));
    label->setColor(Color3B{200, 0, 9});
    label->enableOutline(Color4B(0, 0, 0, 255), 2);
    label->enableShadow();
    EXPECT_EQ(label->getTextColor(), Color4B(42, 40, 40, 255));
    EXPECT_EQ(label->getColor(), (Color3B{200, 0, 9}));
    ASSERT_TRUE(label->getOutline().has_value());
    EXPECT_EQ(label->getOutline()->size, 2);
    ASSERT_TRUE(label->getShadow().has_value());
    EXPECT_EQ(label->getContentSize(), size);
    // Clears outline and shadow together.
    label->disableEffects();
    EXPECT_FALSE(label->getOutline().has_value());
    EXPECT_FALSE(label->getShadow().has_value());
}

}  // namespace
