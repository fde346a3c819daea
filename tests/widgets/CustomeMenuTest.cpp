/*
 * Sends made-up touches to a CustomeMenu and checks when its items fire. A press, optional moves
 * and a release go through the director's event dispatcher as touch 0; an item made by the fixture
 * then adds itself to a list of fired senders, while a listener behind the menus counts the
 * touches that get past them. The fixture puts that listener and an empty scene in place before
 * each test, and the tests add their menus to the running scene. The last test places menus in the
 * clipped rows of a TableView, where the same touch can also scroll the list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ClippingNode.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListener.hpp"
#include "engine/MenuItem.hpp"
#include "engine/Scene.hpp"
#include "engine/TableView.hpp"
#include "support/EngineFixture.hpp"
#include "widgets/CustomeMenu.hpp"

using namespace engine;
using namespace caucora;
using Phase = EventTouch::Phase;

namespace {

class CustomeMenuTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene_ = Scene::create();
        // Behind everything: counts the touches the menus let through.
        auto* below = Node::create();
        // At z-order -10 this node is offered a touch after the menus are. A menu that swallowed
        // the touch would leave touchesBelow_ unchanged.
        scene_->addChild(below, -10);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++touchesBelow_;
            return true;
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, below);
        runScene(scene_);
    }

    // A 100 x 100 item centred on `centre` of its menu's parent, in a CustomeMenu at (0, 0).
    MenuItem* picture(Node* parent, Vec2 centre = Vec2(300, 500)) {
        // The sender is kept as a bare pointer and compared by identity, which tells the tests
        // which of several items fired.
        MenuItem* item = MenuItem::create([this](Ref* sender) { fired_.push_back(sender); });
        item->setContentSize(Size(100, 100));
        item->setPosition(centre);
        CustomeMenu* menu = CustomeMenu::createWithItem(item);
        menu->setPosition(0, 0);
        parent->addChild(menu);
        return item;
    }

    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    void press(Vec2 p) { dispatcher()->dispatchTouch(Phase::Began, 0, p); }
    void move(Vec2 p) { dispatcher()->dispatchTouch(Phase::Moved, 0, p); }
    void release(Vec2 p) { dispatcher()->dispatchTouch(Phase::Ended, 0, p); }

    Scene* scene_ = nullptr;
    int touchesBelow_ = 0;
    std::vector<Ref*> fired_;
};

TEST_F(CustomeMenuTest, ATapFiresTheItemAndStillReachesWhatIsBehind) {
    MenuItem* item = picture(scene_);
    press(Vec2(300, 500));
    EXPECT_TRUE(item->isSelected());
    release(Vec2(300, 500));
    EXPECT_EQ(fired_, std::vector<Ref*>{item});
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(touchesBelow_, 1);
    EXPECT_TRUE(logContains("touch ended custome menu dist 0.000000"));
}

TEST_F(CustomeMenuTest, AnItemFiresOnlyWithinFifteenUnitsOfMenuCoordinates) {
    auto* scaled = Node::create();
    scaled->setScale(0.5f);
    scene_->addChild(scaled);
    struct Case {
        const char* name;
        bool scaledParent;
        float moveBy;  // screen points, sideways
        bool fires;
    };
    // The limit includes 15 itself and is measured in the menu's own units: under the half-scale
    // parent 7.5 screen points are 7.5 / 0.5 = 15 and fire, while 7.6 are 15.2 and do not. Even
    // the longest move ends on the item, which reaches 50 points to each side (25 at half scale),
    // so distance alone decides.
    const Case cases[] = {
        {"15 points", false, 15.0f, true},
        {"15.1 points", false, 15.1f, false},
        {"7.5 points at scale 0.5", true, 7.5f, true},
        {"7.6 points at scale 0.5", true, 7.6f, false},
    };
    MenuItem* plain = picture(scene_, Vec2(300, 300));
    MenuItem* half = picture(scaled, Vec2(600, 1400));  // shows at (300, 700)
    for (const Case& c : cases) {
        fired_.clear();
        const Vec2 start = c.scaledParent ? Vec2(300, 700) : Vec2(300, 300);
        press(start);
        move(start + Vec2(c.moveBy, 0));
        release(start + Vec2(c.moveBy, 0));
        const std::vector<Ref*> expected =
            c.fires ? std::vector<Ref*>{c.scaledParent ? half : plain} : std::vector<Ref*>{};
        EXPECT_EQ(fired_, expected) << c.name;
    }
}

TEST_F(CustomeMenuTest, OffTheItemAndBackWithinTheLimitStillFires) {
    MenuItem* item = picture(scene_);
    press(Vec2(345, 500));
    move(Vec2(356, 500));  // off the item's right edge at 350
    EXPECT_FALSE(item->isSelected());
    move(Vec2(345, 500));
    release(Vec2(345, 500));
    EXPECT_EQ(fired_, std::vector<Ref*>{item});

    // Lifted while off the item: nothing fires.
    fired_.clear();
    // The finger ends 356 - 345 = 11 units from its start, within the limit of 15, so the item
    // stays silent only because the finger is no longer over it.
    press(Vec2(345, 500));
    move(Vec2(356, 500));
    release(Vec2(356, 500));
    EXPECT_TRUE(fired_.empty());
}

TEST_F(CustomeMenuTest, AMenuInAnInvisibleParentOrDisabledIgnoresTouches) {
    auto* hidden = Node::create();
    scene_->addChild(hidden);
    MenuItem* item = picture(hidden);
    hidden->setVisible(false);
    tapAt(Vec2(300, 500));
    EXPECT_TRUE(fired_.empty());

    // Shown again first, so that being disabled is the one reason left for the second tap to do
    // nothing.
    hidden->setVisible(true);
    static_cast<CustomeMenu*>(item->getParent())->setEnabled(false);
    tapAt(Vec2(300, 500));
    EXPECT_TRUE(fired_.empty());
    EXPECT_EQ(touchesBelow_, 2);
}

TEST_F(CustomeMenuTest, TheItemsCallbackMayRemoveTheMenu) {
    MenuItem* item = picture(scene_);
    // Replaces the callback set by picture(). It takes the menu out of the tree while the release
    // is still being handled, so the menu's touch code has to survive its own removal.
    item->setCallback([this](Ref* sender) {
        fired_.push_back(sender);
        static_cast<Node*>(sender)->getParent()->removeFromParent();
    });
    tapAt(Vec2(300, 500));
    EXPECT_EQ(fired_.size(), 1u);
}

TEST_F(CustomeMenuTest, FactoriesTakeTheirItemsInOrderUpToANullItem) {
    MenuItem* a = MenuItem::create();
    MenuItem* b = MenuItem::create();
    // The null ends the list, so the fourth item is left out. The cast gives the null the type of
    // an item pointer.
    CustomeMenu* menu = CustomeMenu::create(a, b, static_cast<MenuItem*>(nullptr), MenuItem::create());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getChildren(), (std::vector<Node*>{a, b}));
    EXPECT_EQ(CustomeMenu::create()->getChildrenCount(), 0u);
    EXPECT_EQ(menu->getContentSize(), Director::getInstance()->getWinSize());
}

// One row holding one picture, clipped the way the candidate grids clip them.
struct PictureRow : TableViewDataSource {
    int numberOfCellsInTableView(TableView*) override { return 6; }
    Size tableCellSizeForIndex(TableView*, int) override { return Size(600, 200); }
    TableViewCell* tableCellAtIndex(TableView* table, int idx) override {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) cell = TableViewCell::create();
        // A dequeued cell may still carry the menu of the row it showed before, whose callback
        // would report the old index.
        cell->removeAllChildren();
        MenuItem* item = MenuItem::create([this, idx](Ref*) { fired.push_back(idx); });
        item->setContentSize(Size(150, 150));
        CustomeMenu* menu = CustomeMenu::createWithItem(item);
        menu->setPosition(0, 0);
        auto* clip = ClippingNode::create();
        clip->setScale(0.9f);
        // The item sits at the clip's origin, so its 150 units become 135 around x 300 of the
        // cell, 232.5 to 367.5. The table's own x of 20 makes that about 252 to 388 on the screen.
        clip->setPosition(300, 100);
        clip->addChild(menu);
        cell->addChild(clip);
        return cell;
    }
    std::vector<int> fired;
};

TEST_F(CustomeMenuTest, ADragThatStartsOnAPictureScrollsTheListAndFiresNothing) {
    PictureRow rows;
    TableView* table = TableView::create(&rows, Size(600, 600));
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    table->setPosition(20, 200);
    scene_->addChild(table);
    const Vec2 before = table->getContentOffset();
    // Row 0 lies at y 600..800 of the screen; its picture covers x 252..388, y 632..768.
    // The finger creeps up in small steps while the list follows it.
    press(Vec2(380, 750));
    // Eight moves of 5 points give the 40 expected in the offset. The picture travels with the
    // finger, which is therefore still on the item at the release: being over it must not be
    // enough to fire.
    for (float y = 755; y <= 790; y += 5) move(Vec2(380, y));
    release(Vec2(380, 790));
    EXPECT_TRUE(rows.fired.empty());
    EXPECT_EQ(table->getContentOffset(), before + Vec2(0, 40));

    tapAt(Vec2(380, 750));
    EXPECT_EQ(rows.fired, std::vector<int>{0});
}

}  // namespace
