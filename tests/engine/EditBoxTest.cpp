/*
 * Drives a text box the way a keyboard and a finger would and checks its text, its label and the
 * calls its delegate receives. One box at a time holds the focus, which getEditingBox reports; a
 * tap or beginEditing takes it, and losing it to another box tells the delegate before the new box
 * starts. The later tests let the delegate change the scene from inside that call, where the box
 * or its rival may vanish.
 */
#include "engine/EditBox.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Scene.hpp"
#include "FontFixture.hpp"

namespace {

using engine::EditBox;
using engine::EditBoxInputMode;

// Writes down every call, in order, as "began", "changed:<text>", "ended", "return".
struct RecordingDelegate : engine::EditBoxDelegate {
    void editingBegan(EditBox*) override { calls.push_back("began"); }
    void textChanged(EditBox* box, const std::string& text) override {
        // Recorded before onChange runs, so the entry holds the text as it was reported, not as
        // the hook rewrites it.
        calls.push_back("changed:" + text);
        if (onChange) onChange(box, text);
    }
    void editingEnded(EditBox* box) override {
        calls.push_back("ended");
        if (onEnd) onEnd(box);
    }
    void returnPressed(EditBox*) override { calls.push_back("return"); }

    std::vector<std::string> calls;
    std::function<void(EditBox*, const std::string&)> onChange;
    std::function<void(EditBox*)> onEnd;
};

// Boxes made by addBox share one delegate, so its calls list shows how the events of several boxes
// interleave.
class EditBoxTest : public testing_support::FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        scene = engine::Scene::create();
        runScene(scene);
    }

    // The scene graph owns the returned box; the raw pointer needs a RefPtr beside it if it is to
    // be used after the box is removed and its last reference may go.
    EditBox* addBox(engine::Vec2 centre = {320, 568}) {
        EditBox* box = EditBox::create(engine::Size{400, 80});
        box->setPosition(centre);
        box->setDelegate(&delegate);
        scene->addChild(box);
        return box;
    }

    engine::Scene* scene = nullptr;
    RecordingDelegate delegate;
};

TEST_F(EditBoxTest, TypingTellsTheDelegateInOrderAndReturnEndsEditingFirst) {
    EditBox* box = addBox();
    ASSERT_TRUE(box->beginEditing());
    EXPECT_EQ(EditBox::getEditingBox(), box);
    box->insertText("ab");
    box->insertText("c");
    box->deleteBackward();
    box->pressReturn();

    EXPECT_EQ(box->getText(), "ab");
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(EditBox::getEditingBox(), nullptr);
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"began", "changed:ab", "changed:abc", "changed:ab", "ended", "return"}));
}

TEST_F(EditBoxTest, KeysOutsideEditingAndProgramChangesTellNobody) {
    EditBox* box = addBox();
    // The box is on screen but not editing, so the key is dropped and the text stays empty.
    box->insertText("x");
    box->pressReturn();
    box->endEditing();
    box->setText("set by the program");
    EXPECT_EQ(box->getText(), "set by the program");
    EXPECT_TRUE(delegate.calls.empty());
}

TEST_F(EditBoxTest, DelegateMayRewriteTheTextWhileItChanges) {
    EditBox* box = addBox();
    // setText reports no change of its own, so rewriting the text from here does not call the hook
    // again.
    delegate.onChange = [](EditBox* b, const std::string& text) {
        std::string lower = text;
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, which a plain char may hold.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        b->setText(lower);
    };
    box->beginEditing();
    box->insertText("AbC");
    // The key is added to the rewritten text: "abc" plus "D" is reported as "abcD" and then
    // lowered to "abcd".
    box->insertText("D");
    EXPECT_EQ(box->getText(), "abcd");
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"began", "changed:AbC", "changed:abcD"}));
}

TEST_F(EditBoxTest, InputModesFilterAndEndLines) {
    struct Case {
        EditBoxInputMode mode;
        std::string typed;
        std::string text;
        bool stillEditing;
    };
    // Numeric drops the letter and the minus sign but goes on editing. In the two single-line
    // modes a line feed or carriage return ends editing, and what follows it ("cd") is discarded.
    // Any keeps the line feed as text.
    const Case cases[] = {
        {EditBoxInputMode::Numeric, "4a2-", "42", true},
        {EditBoxInputMode::SingleLine, "ab\ncd", "ab", false},
        {EditBoxInputMode::EmailAddress, "Me@Example.org\r", "Me@Example.org", false},
        {EditBoxInputMode::Any, "ab\ncd", "ab\ncd", true},
    };
    for (const Case& c : cases) {
        EditBox* box = addBox();
        box->setInputMode(c.mode);
        box->beginEditing();
        box->insertText(c.typed);
        EXPECT_EQ(box->getText(), c.text) << c.typed;
        EXPECT_EQ(box->isEditing(), c.stillEditing) << c.typed;
        box->removeFromParent();
    }
}

TEST_F(EditBoxTest, MaxLengthCountsCharacters) {
    EditBox* box = addBox();
    box->setMaxLength(3);
    box->beginEditing();
    // Four characters in six bytes: the limit of 3 keeps the first three, which take five bytes,
    // and drops the "s".
    box->insertText("\u00e9t\u00e9s");
    EXPECT_EQ(box->getText(), "\u00e9t\u00e9");
}

// A key removes or adds one character and leaves the bytes of the others as they were, even
// bytes that are no UTF-8 (a text set by the program from outside).
TEST_F(EditBoxTest, KeysChangeOneCharacterAndKeepTheOthersBytes) {
    struct Case {
        std::string text;
        std::string typed;  // empty: delete backward
        std::string after;
    };
    // Deleting takes a whole valid sequence, three bytes for the euro sign and four for the emoji,
    // but a single byte where the end is no complete UTF-8: "a\xE2\x82" loses just \x82. The
    // literal "a\xE9" "b" is split because b is a hex digit and would otherwise join the escape.
    const Case cases[] = {
        {"caf\u00e9", "", "caf"},
        {"5\u20ac", "", "5"},
        {"ok\U0001F600", "", "ok"},
        {"a\xE9" "b", "", "a\xE9"},
        {"ab\xE9", "", "ab"},
        {"a\xE2\x82", "", "a\xE2"},
        {"\xE9t\xE9", "s", "\xE9t\xE9s"},
    };
    for (const Case& c : cases) {
        EditBox* box = addBox();
        box->setText(c.text);
        box->beginEditing();
        if (c.typed.empty()) box->deleteBackward();
        else box->insertText(c.typed);
        EXPECT_EQ(box->getText(), c.after) << c.text;
        box->removeFromParent();
    }
}

TEST_F(EditBoxTest, MaskedBoxShowsBulletsAndPlaceholderShowsWhileEmpty) {
    EditBox* box = addBox();
    ASSERT_TRUE(box->setFont("OpenSans-Regular.ttf", 35));
    box->setPlaceholder("Password");
    box->setFontColor(engine::Color3B::BLACK);
    box->setPlaceholderFontColor(engine::Color3B{136, 136, 136});
    box->setMasked(true);

    // The placeholder is shown as written even though the box is masked; bullets replace typed
    // text alone.
    EXPECT_EQ(box->getTextLabel()->getString(), "Password");
    EXPECT_EQ(box->getTextLabel()->getColor(), (engine::Color3B{136, 136, 136}));

    box->beginEditing();
    box->insertText("s\u00e9cret");
    EXPECT_EQ(box->getText(), "s\u00e9cret");
    // One bullet per character, not per byte: the six characters take seven bytes in UTF-8.
    EXPECT_EQ(box->getDisplayedText(), "\u2022\u2022\u2022\u2022\u2022\u2022");
    EXPECT_EQ(box->getTextLabel()->getString(), box->getDisplayedText());
    EXPECT_EQ(box->getTextLabel()->getColor(), engine::Color3B::BLACK);
    // The typed text must not reach the log; "cret" is its plain ASCII tail, so the search does
    // not depend on how the accented letter would be written.
    for (const std::string& line : logLines()) EXPECT_EQ(line.find("cret"), std::string::npos) << line;
}

TEST_F(EditBoxTest, UnknownFontLeavesTheBoxWithoutLabel) {
    EditBox* box = addBox();
    EXPECT_FALSE(box->setFont("NoSuchFont.ttf", 30));
    EXPECT_EQ(box->getTextLabel(), nullptr);
    box->setPlaceholder("Email");
    // The displayed text is worked out without a label, so it is still right when the font failed
    // to load.
    EXPECT_EQ(box->getDisplayedText(), "Email");
}

TEST_F(EditBoxTest, TapOnAnEnabledBoxStartsEditingAndMovesFocusFromAnother) {
    EditBox* first = addBox({320, 300});
    EditBox* second = addBox({320, 800});
    tapAt({320, 300});
    EXPECT_TRUE(first->isEditing());
    tapAt({320, 800});
    EXPECT_FALSE(first->isEditing());
    EXPECT_TRUE(second->isEditing());
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"began", "ended", "began"}));

    // With no box editing, a tap away from both must not give either the focus.
    second->endEditing();
    tapAt({20, 20});
    EXPECT_FALSE(first->isEditing());
    EXPECT_FALSE(second->isEditing());

    first->setEnabled(false);
    tapAt({320, 300});
    EXPECT_FALSE(first->isEditing());
    EXPECT_FALSE(first->beginEditing());
}

TEST_F(EditBoxTest, DisablingOrLeavingTheScreenStopsEditingQuietly) {
    EditBox* box = addBox();
    box->beginEditing();
    box->setEnabled(false);
    EXPECT_FALSE(box->isEditing());

    box->setEnabled(true);
    box->beginEditing();
    // Keeps the box alive after it leaves the scene, because the checks below still call it.
    engine::RefPtr<EditBox> kept(box);
    box->removeFromParent();
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(EditBox::getEditingBox(), nullptr);
    EXPECT_FALSE(box->beginEditing());
    // Two starts and no "ended": neither disabling nor removal is reported as an end of editing.
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"began", "began"}));
}

TEST_F(EditBoxTest, DelegateMayRemoveTheBoxWhenEditingEnds) {
    auto* layer = engine::Layer::create();
    scene->addChild(layer);
    EditBox* box = EditBox::create(engine::Size{400, 80});
    box->setDelegate(&delegate);
    layer->addChild(box);
    // Removing the layer takes the box with it while pressReturn is still running on that box.
    delegate.onEnd = [layer](EditBox*) { layer->removeFromParent(); };
    box->beginEditing();
    frame();  // the pool lets go of the factories' references: the scene graph holds the box alone
    box->pressReturn();
    // There is no "return" entry: once the box has gone in its "ended" call, the key press goes no
    // further.
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"began", "ended"}));
}

// The box losing focus tells its delegate first; what that delegate does to the box being
// tapped (takes it off the screen, disables it, focuses a third box) decides whether it edits.
TEST_F(EditBoxTest, FocusMovesOnlyIfTheBoxTappedSurvivesTheOtherBoxsEnd) {
    struct Case {
        const char* name;
        std::function<void(EditBox* tapped, EditBox* third)> onFirstEnd;
        bool thirdEdits;
    };
    const Case cases[] = {
        {"taken off the screen", [](EditBox* tapped, EditBox*) { tapped->removeFromParent(); }, false},
        {"disabled", [](EditBox* tapped, EditBox*) { tapped->setEnabled(false); }, false},
        {"focus moved to a third box", [](EditBox*, EditBox* third) { third->beginEditing(); }, true},
    };
    for (const Case& c : cases) {
        EditBox* first = addBox({320, 300});
        EditBox* tapped = addBox({320, 568});
        EditBox* third = addBox({320, 800});
        first->beginEditing();
        // The delegate is shared, so the hook has to pick out the end of the first box; other
        // boxes ending must not trigger the change.
        delegate.onEnd = [&](EditBox* box) {
            if (box == first) c.onFirstEnd(tapped, third);
        };
        frame();  // the scene graph alone holds the boxes
        tapAt({320, 568});
        // The hook captures this round's locals by reference, so it is cleared before they go out
        // of scope.
        delegate.onEnd = nullptr;
        EXPECT_FALSE(first->isEditing()) << c.name;
        // In the third case the focus taken inside the callback stands: the tapped box does not
        // take it back when the callback returns.
        EXPECT_EQ(EditBox::getEditingBox(), c.thirdEdits ? third : nullptr) << c.name;
        EXPECT_EQ(third->isEditing(), c.thirdEdits) << c.name;
        scene->removeAllChildren();
    }
}

TEST_F(EditBoxTest, BackgroundIsStretchedOverTheBox) {
    auto* background = engine::Layer::create();
    background->setContentSize(engine::Size{100, 40});
    EditBox* box = EditBox::create(engine::Size{400, 80}, background);
    // Each axis is scaled on its own: 400 / 100 = 4 across and 80 / 40 = 2 up, so the proportions
    // are not kept.
    EXPECT_FLOAT_EQ(background->getScaleX(), 4.0f);
    EXPECT_FLOAT_EQ(background->getScaleY(), 2.0f);
    const engine::Rect covered = background->getBoundingBox();
    EXPECT_FLOAT_EQ(covered.getMinX(), 0);
    EXPECT_FLOAT_EQ(covered.getMaxY(), 80);
    EXPECT_EQ(box->getBackground(), background);
}

}  // namespace
