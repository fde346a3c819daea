// The robot's hands: finding controls by tag paths, tapping through the event dispatcher (so
// overlays and hidden controls behave as for a finger), typing through the text box's keys.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NodeSearch.hpp"
#include "Touching.hpp"
#include "engine/Director.hpp"
#include "engine/EditBox.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListener.hpp"
#include "engine/Layer.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/Scene.hpp"
#include "support/GameFixture.hpp"

namespace {

using namespace caucora::desktop;

class RobotHandsTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        scene_ = engine::Scene::create();
        runScene(scene_);
    }

    // A 100 x 100 button in its own menu on the scene.
    engine::MenuItemSprite* addButton(engine::Node* parent, int tag, engine::Vec2 at) {
        auto* item = engine::MenuItemSprite::create(engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), 100, 100),
                                                    engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), 100, 100),
                                                    [this, tag](engine::Ref*) { pressed_.push_back(tag); });
        item->setTag(tag);
        item->setPosition(at);
        auto* menu = engine::Menu::createWithItem(item);
        menu->setPosition(0, 0);
        parent->addChild(menu);
        return item;
    }

    engine::Scene* scene_ = nullptr;
    std::vector<int> pressed_;
};

TEST_F(RobotHandsTest, TagPathsTellApartNodesThatShareATag) {
    engine::Node* header = engine::Node::create();
    header->setTag(1001);
    engine::Node* menuHolder = engine::Node::create();
    menuHolder->setTag(1003);
    header->addChild(menuHolder);
    engine::Node* elsewhere = engine::Node::create();
    elsewhere->setTag(1002);
    scene_->addChild(elsewhere);
    scene_->addChild(header);
    engine::MenuItem* create = addButton(menuHolder, 1002, {320, 500});

    EXPECT_EQ(findByTag(scene_, 1002), elsewhere);
    EXPECT_EQ(findByTagPath(scene_, {1001, 1003, 1002}), create);
    EXPECT_EQ(findByTagPath(scene_, {1003, 1001}), nullptr);
    // A menu item is looked for past a plain node with the same tag.
    EXPECT_EQ(findItem(scene_, 1002), create);
    EXPECT_EQ(findFirstOfType<engine::Menu>(scene_), create->getParent());
}

TEST_F(RobotHandsTest, TapsReachOnlyWhatAFingerWouldReach) {
    engine::MenuItem* shown = addButton(scene_, 1, {200, 500});
    engine::MenuItem* hidden = addButton(scene_, 2, {400, 500});
    hidden->setVisible(false);

    EXPECT_TRUE(caucora::desktop::tapNode(shown));
    EXPECT_FALSE(caucora::desktop::tapNode(hidden));
    EXPECT_FALSE(caucora::desktop::tapNode(nullptr));
    EXPECT_EQ(pressed_, std::vector<int>{1});

    // An overlay that swallows every touch, drawn on top, keeps the button from the tap.
    engine::Layer* overlay = engine::LayerColor::create(engine::Color4B(0, 0, 0, 190));
    auto* swallower = engine::EventListenerTouchOneByOne::create();
    swallower->setSwallowTouches(true);
    swallower->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    scene_->addChild(overlay, 1000);
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallower, overlay);
    frame();
    EXPECT_TRUE(caucora::desktop::tapNode(shown));
    EXPECT_EQ(pressed_, std::vector<int>{1});
}

class RecordingBoxDelegate : public engine::EditBoxDelegate {
public:
    void textChanged(engine::EditBox*, const std::string& text) override { changes.push_back(text); }
    void editingEnded(engine::EditBox* box) override { ended.push_back(box->getText()); }
    void returnPressed(engine::EditBox*) override { ++returns; }
    std::vector<std::string> changes, ended;
    int returns = 0;
};

TEST_F(RobotHandsTest, TypingGoesKeyByKeyAndEndsWithTheReturnKey) {
    RecordingBoxDelegate delegate;
    engine::EditBox* box = engine::EditBox::create({400, 60});
    box->setPosition(320, 700);
    box->setDelegate(&delegate);
    scene_->addChild(box);

    ASSERT_TRUE(typeInto(box, "a\xC3\xA9@x"));  // "aé@x": four keys, one of them two bytes long
    EXPECT_EQ(box->getText(), "a\xC3\xA9@x");
    EXPECT_EQ(delegate.changes, (std::vector<std::string>{"a", "a\xC3\xA9", "a\xC3\xA9@", "a\xC3\xA9@x"}));
    EXPECT_EQ(delegate.ended, std::vector<std::string>{"a\xC3\xA9@x"});
    EXPECT_EQ(delegate.returns, 1);
    EXPECT_FALSE(box->isEditing());

    // A disabled box does not start editing: nothing is typed.
    engine::EditBox* disabled = engine::EditBox::create({400, 60});
    disabled->setPosition(320, 300);
    disabled->setEnabled(false);
    scene_->addChild(disabled);
    EXPECT_FALSE(typeInto(disabled, "x"));
    EXPECT_EQ(disabled->getText(), "");
}

}  // namespace
