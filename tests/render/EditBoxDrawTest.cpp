// Text boxes on the GL: the typed text, the placeholder, password dots and a caret that
// blinks after the text while the box edits.

#include "GlFixture.hpp"

#include "engine/EditBox.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Font.hpp"
#include "engine/Label.hpp"
#include "engine/Scene.hpp"
#include "engine/Utf8.hpp"

using namespace engine;
using testing_support::near;

namespace {

class EditBoxDrawTest : public testing_support::FontGlFixture {
protected:
    // Places a box of 400 by 60 with its lower left corner at (100, 500), so it ends at x 500; the
    // tests below rely on these edges.
    EditBox* box(Scene* scene) {
        EditBox* made = EditBox::create(Size{400, 60});
        made->setFont("OpenSans-Regular.ttf", 35);
        made->setFontColor(Color3B{255, 255, 255});
        made->setPosition(100, 500);
        made->setAnchorPoint(Vec2{0, 0});
        scene->addChild(made);
        return made;
    }
    // Lit pixels in a world rectangle.
    int litIn(const Rect& r) const {
        // The cast is there because renderer() cannot be called on a const fixture. The screen is
        // read once and then searched, not read again for each pixel.
        auto screen = const_cast<EditBoxDrawTest*>(this)->renderer().readPixels();
        int lit = 0;
        for (int y = static_cast<int>(r.getMinY()); y < static_cast<int>(r.getMaxY()); ++y) {
            for (int x = static_cast<int>(r.getMinX()); x < static_cast<int>(r.getMaxX()); ++x) {
                // World y grows upwards while image rows count from the top, so world row 0 is the
                // last image row. The text is white on black, so red alone tells lit from dark,
                // and the threshold leaves out faint glyph edges.
                if (screen->getPixel(x, screen->getHeight() - 1 - y).r > 100) ++lit;
            }
        }
        return lit;
    }
};

TEST_F(EditBoxDrawTest, PasswordDotsAreRealGlyphsOfTheBoxFont) {
    // A font without this character could not draw the mask as a glyph of its own. decodeUtf8
    // gives code points, of which the first is looked up.
    EXPECT_TRUE(Font::load("OpenSans-Regular.ttf")->hasGlyph(decodeUtf8(EditBox::kMaskCharacter)[0]));
    Scene* scene = Scene::create();
    EditBox* password = box(scene);
    password->setMasked(true);
    password->setText("secret");
    drawScene(scene);
    // Turns the label's own rectangle into world coordinates, which litIn expects.
    const Rect text = password->getTextLabel()->getNodeToWorldTransform().apply(
        Rect{Vec2{}, password->getTextLabel()->getContentSize()});
    EXPECT_GT(litIn(text), 100);
}

TEST_F(EditBoxDrawTest, TheCaretBlinksAfterTheTextWhileTheBoxEdits) {
    Scene* scene = Scene::create();
    EditBox* name = box(scene);
    name->setText("Pat");
    drawScene(scene);
    Label* label = name->getTextLabel();
    const AffineTransform world = label->getNodeToWorldTransform();
    const LabelLine& line = label->getLines().back();
    // Starts half a point to the right of the last line's end and is 2 wide, so it takes in the
    // caret but not the last letter.
    const Rect caretArea = world.apply(Rect{line.box.getMaxX() + 0.5f, line.box.getMinY(), 2, line.box.size.height});
    EXPECT_EQ(litIn(caretArea), 0);  // not editing: no caret

    ASSERT_TRUE(name->beginEditing());
    int shown = 0, hidden = 0;
    // Each of the 60 frames counts once, as shown or as hidden. Drawing is finished before the
    // pixels are read, so each sample belongs to its own frame.
    for (int i = 0; i < 60; ++i) {
        frame();
        renderer().finish();
        (litIn(caretArea) > 0 ? shown : hidden) += 1;
    }
    // Half a second on, half off, over one second.
    EXPECT_NEAR(shown, 30, 2);
    EXPECT_NEAR(hidden, 30, 2);
}

TEST_F(EditBoxDrawTest, TextLongerThanTheBoxIsNotDrawnPastIt) {
    Scene* scene = Scene::create();
    EditBox* mail = box(scene);
    mail->setText("a-very-long-address-that-runs-on@caucora.example.org");
    drawScene(scene);
    const Rect text = mail->getTextLabel()->getNodeToWorldTransform().apply(
        Rect{Vec2{}, mail->getTextLabel()->getContentSize()});
    // If the text fitted, the area searched last would hold no text anyway and its check would
    // prove nothing.
    ASSERT_GT(text.getMaxX(), 100 + 400 + 20) << "the text must be longer than the box";
    // From x 110 to 490, ten points in from either edge: the part inside the box must still be
    // drawn, so an empty box cannot pass.
    EXPECT_GT(litIn(Rect{110, text.getMinY(), 380, text.size.height}), 100);
    EXPECT_EQ(litIn(Rect{100 + 400, text.getMinY(), text.getMaxX() - 500, text.size.height}), 0);
}

}  // namespace
