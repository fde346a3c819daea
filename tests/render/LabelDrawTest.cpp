// Text on the software GL: every glyph pixel falls inside the box of its line as the headless
// layout measured it, for each alignment and for wrapped text, and text that does not change
// is not rasterised again.

#include "GlFixture.hpp"

#include <algorithm>

#include "engine/FileUtils.hpp"
#include "engine/Font.hpp"
#include "engine/Label.hpp"
#include "engine/Scene.hpp"

using namespace engine;

namespace {

class LabelDrawTest : public testing_support::FontGlFixture {
protected:
    // The world rectangles of the label's lines: from the left of the first glyph's pen to the
    // measured width, one line height tall.
    static std::vector<Rect> lineBoxes(const Label* label) {
        std::vector<Rect> boxes;
        const AffineTransform world = label->getNodeToWorldTransform();
        for (const LabelLine& line : label->getLines()) boxes.push_back(world.apply(line.box));
        return boxes;
    }
};

struct Lit {
    int count = 0;
    float minX = 1e9f, maxX = -1e9f;
};

// Where the screen is lit, per line box (slack: points a glyph's ink may overhang its
// advance, as italics and round letters do); pixels lit outside every box are counted apart.
std::pair<std::vector<Lit>, int> litPixels(const Image& screen, const std::vector<Rect>& boxes, float slack) {
    std::vector<Lit> perBox(boxes.size());
    int outside = 0;
    for (int y = 0; y < screen.getHeight(); ++y) {
        for (int x = 0; x < screen.getWidth(); ++x) {
            const Color4B c = screen.getPixel(x, y);
            if (c.r < 40) continue;
            const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(screen.getHeight() - y) - 0.5f};
            bool in = false;
            for (std::size_t i = 0; i < boxes.size() && !in; ++i) {
                const Rect& b = boxes[i];
                if (p.x >= b.getMinX() - slack && p.x <= b.getMaxX() + slack && p.y >= b.getMinY() && p.y <= b.getMaxY()) {
                    in = true;
                    ++perBox[i].count;
                    perBox[i].minX = std::min(perBox[i].minX, p.x);
                    perBox[i].maxX = std::max(perBox[i].maxX, p.x);
                }
            }
            if (!in) ++outside;
        }
    }
    return {perBox, outside};
}

TEST_F(LabelDrawTest, GlyphsFallInsideTheMeasuredLineBoxesForEveryAlignment) {
    struct Case {
        const char* name;
        TextHAlignment alignment;
        const char* text;
        float wrapWidth;
    };
    const Case cases[] = {
        {"left", TextHAlignment::LEFT, "Iowa Caucus", 0},
        {"centre", TextHAlignment::CENTER, "Super Tuesday", 0},
        {"right", TextHAlignment::RIGHT, "New Hampshire", 0},
        {"wrapped, centred", TextHAlignment::CENTER, "Which candidate won the most delegates in the primary?", 360},
        {"wrapped, right", TextHAlignment::RIGHT, "Which candidate won the most delegates in the primary?", 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = Scene::create();
        Label* label = Label::createWithTTF(c.text, "Lato-Black.ttf", 40, Size{c.wrapWidth > 0 ? c.wrapWidth : 500, 0}, c.alignment);
        ASSERT_NE(label, nullptr);
        label->setPosition(320, 568);
        scene->addChild(label);
        drawScene(scene);
        const auto boxes = lineBoxes(label);
        if (c.wrapWidth > 0) {
            ASSERT_GT(boxes.size(), 1u);
        }
        const auto screen = renderer().readPixels();
        const auto [perLine, outside] = litPixels(*screen, boxes, 3);
        EXPECT_EQ(outside, 0);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_GT(perLine[i].count, 20);
            // The ink spans the measured width: it starts and ends within a few points of it.
            EXPECT_NEAR(perLine[i].minX, boxes[i].getMinX(), 6);
            EXPECT_NEAR(perLine[i].maxX, boxes[i].getMaxX(), 6);
        }
    }
}

TEST_F(LabelDrawTest, TextThatDoesNotChangeIsNotRasterisedAgain) {
    Scene* scene = Scene::create();
    Label* label = Label::createWithTTF("Delegates 1234", "Lato-Bold.ttf", 30);
    ASSERT_NE(label, nullptr);
    label->setPosition(320, 568);
    scene->addChild(label);
    drawScene(scene);
    ASSERT_EQ(renderer().glyphAtlases().size(), 1u);
    auto& atlas = renderer().glyphAtlases().atlasFor(Font::load("Lato-Bold.ttf"), 30);
    const std::size_t rasterised = atlas.getRasterisedCount();
    advance(0.5f);
    label->setString("Delegates 4321");  // the same glyphs
    advance(0.5f);
    EXPECT_EQ(atlas.getRasterisedCount(), rasterised);
    label->setString("Delegates 56");
    frame();
    EXPECT_EQ(atlas.getRasterisedCount(), rasterised + 2);
}

}  // namespace
