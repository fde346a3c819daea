/*
 * Tests the menu items: which look a sprite item shows, how a label item follows its text, how a
 * toggle steps through its sub-items, and when callbacks run. Most tests set state directly and
 * inspect visibility, parent or size. Those about tapping put the item in a Menu on the running
 * scene and send taps through the fixture, so the menu's own handling is covered too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FontFixture.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemLabel.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/MenuItemToggle.hpp"
#include "engine/Scene.hpp"

using namespace engine;

namespace {

class MenuItemTest : public testing_support::FontFixture {
protected:
    // The base fixture is set up first; the scene then has to be running before a test can tap
    // anything on it.
    void SetUp() override {
        FontFixture::SetUp();
        scene_ = Scene::create();
        runScene(scene_);
    }

    static LayerColor* look(float width = 200, float height = 80) {
        return LayerColor::create(Color4B(1, 47, 66, 255), width, height);
    }
    // Puts the item alone in a menu on the scene and taps it.
    void tapInMenu(MenuItem* item) {
        // An item that already has a parent is only tapped, so it never ends up in a second menu.
        if (!item->getParent()) scene_->addChild(Menu::create(item));
        tapNode(item);
    }

    Scene* scene_ = nullptr;
};

TEST_F(MenuItemTest, SpriteItemShowsExactlyTheLookOfItsState) {
    LayerColor* normal = look();
    LayerColor* pressed = look();
    LayerColor* disabled = look();
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, disabled);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), normal->getContentSize());

    // Disabled wins over selected: an item that is both shows the disabled look.
    const struct {
        bool enabled, selected;
        Node* shown;
    } cases[] = {{true, false, normal}, {true, true, pressed}, {false, false, disabled}, {false, true, disabled}};
    for (const auto& c : cases) {
        item->setEnabled(c.enabled);
        if (c.selected) item->selected();
        else item->unselected();
        for (Node* each : {static_cast<Node*>(normal), static_cast<Node*>(pressed), static_cast<Node*>(disabled)}) {
            EXPECT_EQ(each->isVisible(), each == c.shown) << c.enabled << c.selected;
        }
    }
}

TEST_F(MenuItemTest, SpriteItemFallsBackToTheNormalLookAndMayShareOneNode) {
    LayerColor* only = look();
    // One node for two looks must be added as a child only once. Switching looks must not hide it
    // as the old look after showing it as the new one.
    MenuItemSprite* shared = MenuItemSprite::create(only, only);
    EXPECT_EQ(shared->getChildrenCount(), 1u);
    shared->selected();
    EXPECT_TRUE(only->isVisible());
    // Without a disabled look the item falls back to the normal one.
    shared->setEnabled(false);
    EXPECT_TRUE(only->isVisible());

    LayerColor* replacement = look(300, 90);
    shared->setNormalImage(replacement);  // still the pressed look: stays
    EXPECT_EQ(only->getParent(), shared);
    EXPECT_EQ(shared->getContentSize(), Size(300, 90));
    shared->setSelectedImage(nullptr);  // used by no look any more: leaves
    EXPECT_EQ(only->getParent(), nullptr);

    // The normal look is the one that cannot be left out, as the others fall back to it.
    EXPECT_EQ(MenuItemSprite::create(nullptr, look()), nullptr);
}

TEST_F(MenuItemTest, LabelItemIsAsLargeAsItsTextAndGreysOutWhenDisabled) {
    Label* text = Label::createWithTTF("No Thanks", "Lato-Black.ttf", 30);
    text->setColor(Color3B{200, 0, 9});
    int fired = 0;
    MenuItemLabel* item = MenuItemLabel::create(text, [&](Ref*) { ++fired; });
    EXPECT_EQ(item->getContentSize(), text->getContentSize());
    item->setString("Get More Time");
    EXPECT_FLOAT_EQ(item->getContentSize().width, measure("Lato-Black.ttf", "Get More Time", 30));

    item->setEnabled(false);
    EXPECT_EQ(text->getColor(), MenuItemLabel::kDefaultDisabledColor);
    tapInMenu(item);
    EXPECT_EQ(fired, 0);
    item->setEnabled(true);
    // Enabling brings back the colour the label had before it was disabled, not a default.
    EXPECT_EQ(text->getColor(), (Color3B{200, 0, 9}));
    tapNode(item);
    EXPECT_EQ(fired, 1);
}

TEST_F(MenuItemTest, ToggleAdvancesBeforeCallingBackAndWraps) {
    std::vector<std::size_t> seen;
    int subItemCalls = 0;
    auto sub = [&](float width) {
        MenuItem* made = MenuItemSprite::create(look(width, 60), nullptr, [&](Ref*) { ++subItemCalls; });
        return made;
    };
    MenuItem* on = sub(100);
    MenuItem* off = sub(120);
    MenuItem* unknown = sub(140);
    // Declared ahead of the assignment because the callback captures it by reference and compares
    // it with the sender.
    MenuItemToggle* toggle = nullptr;
    toggle = MenuItemToggle::createWithCallback(
        [&](Ref* sender) {
            EXPECT_EQ(sender, toggle);
            seen.push_back(toggle->getSelectedIndex());
        },
        on, off, unknown, nullptr);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getSubItems().size(), 3u);
    EXPECT_EQ(toggle->getSelectedItem(), on);
    scene_->addChild(Menu::create(toggle));

    for (int i = 0; i < 4; ++i) tapNode(toggle);
    // The index has already moved when the callback runs: the first tap reports 1, not 0, and the
    // third wraps from 2 to 0.
    EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2, 0, 1}));
    // A tap on the toggle does not fire the callbacks of its sub-items.
    EXPECT_EQ(subItemCalls, 0);
    EXPECT_EQ(toggle->getSelectedItem(), off);
    EXPECT_EQ(toggle->getContentSize().width, 120);
    // Only the sub-item on show is a child; the one it replaced has been detached.
    EXPECT_EQ(off->getParent(), toggle);
    EXPECT_EQ(on->getParent(), nullptr);

    toggle->setSelectedIndex(7);  // ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    toggle->setSelectedIndex(0);
    EXPECT_EQ(toggle->getContentSize().width, 100);
    // The sub-item shown sits with its lower left corner at the toggle's origin and fills it
    // exactly.
    EXPECT_EQ(toggle->getSelectedItem()->getBoundingBox(), Rect(0, 0, 100, 60));

    toggle->setEnabled(false);
    // Disabling reaches the sub-items that are not on show as well.
    EXPECT_FALSE(unknown->isEnabled());
    tapNode(toggle);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(seen.size(), 4u);

    EXPECT_EQ(MenuItemToggle::createWithCallback({}, std::vector<MenuItem*>{nullptr}), nullptr);
}

TEST_F(MenuItemTest, ToggleHighlightsTheSubItemShown) {
    LayerColor* onPressed = look(100, 60);
    MenuItemSprite* on = MenuItemSprite::create(look(100, 60), onPressed);
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback({}, on, MenuItemSprite::create(look(), look()));
    // The toggle passes its highlight on to the sub-item, which then switches to its own pressed
    // look.
    toggle->selected();
    EXPECT_TRUE(on->isSelected());
    EXPECT_TRUE(onPressed->isVisible());
    toggle->unselected();
    EXPECT_FALSE(onPressed->isVisible());
}

TEST_F(MenuItemTest, ACallbackMayReplaceOrClearItselfWhileRunning) {
    int calls = 0;
    MenuItem* item = MenuItem::create();
    item->setContentSize(Size(100, 100));
    const std::string captured(200, 'x');  // large enough to live outside the function object
    item->setCallback([&calls, captured](Ref* sender) {
        ++calls;
        // Clears the very function that is running, so activate() must keep that function alive
        // until it returns.
        static_cast<MenuItem*>(sender)->setCallback({});
        EXPECT_EQ(captured.size(), 200u);  // the running call's captures are still alive
    });
    item->activate();
    // The callback is gone by now, so this activation does nothing and the count stays at 1.
    item->activate();
    EXPECT_EQ(calls, 1);

    item->setCallback([&](Ref*) { ++calls; });
    item->setEnabled(false);
    // A disabled item does not run its callback even when activated directly, without a menu in
    // between.
    item->activate();
    EXPECT_EQ(calls, 1);
}

}  // namespace
