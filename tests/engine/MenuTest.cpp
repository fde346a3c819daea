/*
 * Drives menus and their items with simulated touches and checks which item is highlighted, which
 * one fires and which touches get through. The touch tests put items into a menu on a running
 * scene and send touch phases to the event dispatcher, directly or through tapAt. Items made by
 * item() append themselves to fired_, while a listener behind the menus counts in
 * backgroundTouches_ the touches that no menu claimed. Read together, the two tell a fired, a
 * swallowed and a declined touch apart. A test that taps more than once either clears these or
 * counts on from the earlier value.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListener.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItem.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Scene.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;
using Phase = EventTouch::Phase;

namespace {

class MenuTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene_ = Scene::create();
        // Below everything: claims whatever the menus let through.
        auto* background = Node::create();
        scene_->addChild(background, -10);
        auto* listener = EventListenerTouchOneByOne::create();
        // Counts only the beginning of a touch, so a full tap that gets this far adds one and its
        // release adds nothing.
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++backgroundTouches_;
            return true;
        };
        // The listener takes its priority from the background node's place in the scene graph, so
        // z-order -10 means it is asked after the menus.
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, background);
        runScene(scene_);
    }

    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    // World point where a default menu has its origin, so an item left at position (0, 0) in such
    // a menu is centred here.
    static Vec2 centre() {
        const Size size = Director::getInstance()->getVisibleSize();
        return Vec2(size.width / 2, size.height / 2);
    }

    // An item of `size` that counts its activations.
    MenuItem* item(Size size = Size(200, 80)) {
        // Keeps the sender and not just a count, so a test can tell which item fired. The pointers
        // are only compared, so they may outlive their items.
        MenuItem* made = MenuItem::create([this](Ref* sender) { fired_.push_back(sender); });
        made->setContentSize(size);
        return made;
    }
    // A menu at the default place (its origin at the screen centre) with the items.
    Menu* menuWith(std::vector<MenuItem*> items, Node* parent = nullptr) {
        Menu* menu = Menu::createWithArray(items);
        (parent ? parent : scene_)->addChild(menu);
        return menu;
    }

    // These send one phase at a time, so a test can look at the highlight between them. The id
    // tells fingers apart: a move or release belongs to the press with the same id.
    void press(Vec2 p, int id = 0) { dispatcher()->dispatchTouch(Phase::Began, id, p); }
    void move(Vec2 p, int id = 0) { dispatcher()->dispatchTouch(Phase::Moved, id, p); }
    void release(Vec2 p, int id = 0) { dispatcher()->dispatchTouch(Phase::Ended, id, p); }
    void cancel(Vec2 p, int id = 0) { dispatcher()->dispatchTouch(Phase::Cancelled, id, p); }

    Scene* scene_ = nullptr;
    // Senders in the order their callbacks ran.
    std::vector<Ref*> fired_;
    int backgroundTouches_ = 0;
};

TEST_F(MenuTest, SitsAtTheVisibleCentreAndATapFiresTheItemOnceWithItselfAsSender) {
    MenuItem* button = item();
    Menu* menu = menuWith({button});
    // The menu is as large as the visible area, yet its origin sits at the centre because its own
    // anchor is ignored for positioning.
    EXPECT_EQ(menu->getContentSize(), Director::getInstance()->getVisibleSize());
    EXPECT_TRUE(menu->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(button->convertToWorldSpace(button->getAnchorPointInPoints()), centre());

    tapAt(centre());
    ASSERT_EQ(fired_.size(), 1u);
    EXPECT_EQ(fired_[0], button);
    EXPECT_EQ(backgroundTouches_, 0);  // swallowed
    EXPECT_FALSE(button->isSelected());

    // The item is 200 wide and reaches 100 to each side of the centre, so 150 is outside it
    // although still inside the menu's row.
    tapAt(centre() + Vec2(150, 0));  // beside the item: declined, falls through
    EXPECT_EQ(fired_.size(), 1u);
    EXPECT_EQ(backgroundTouches_, 1);
}

TEST_F(MenuTest, HighlightFollowsTheFingerAndOnlyAReleaseOverAnItemFires) {
    MenuItem* button = item();
    menuWith({button});
    // The item is 80 high and reaches 40 up from the centre, so 300 is well clear of it.
    const Vec2 off = centre() + Vec2(0, 300);

    press(centre());
    EXPECT_TRUE(button->isSelected());
    move(off);
    EXPECT_FALSE(button->isSelected());
    // With no item under the finger the release ends the press and fires nothing.
    release(off);
    EXPECT_TRUE(fired_.empty());

    press(centre());
    // Leaving the item does not end the press: coming back before the release lights it again, and
    // the release then fires.
    move(off);
    move(centre() + Vec2(10, 10));
    EXPECT_TRUE(button->isSelected());
    release(centre() + Vec2(10, 10));
    EXPECT_EQ(fired_.size(), 1u);

    // The highlight is still on from the press here, so the place of the release has to decide,
    // not the last highlight. The count stays at 1.
    press(centre());
    release(off);  // lifted elsewhere without a move in between
    EXPECT_EQ(fired_.size(), 1u);

    press(centre());
    // The finger is over the item, where a release would fire. A cancel only takes the highlight
    // off.
    cancel(centre());
    EXPECT_FALSE(button->isSelected());
    EXPECT_EQ(fired_.size(), 1u);
}

TEST_F(MenuTest, SlidingOntoAnotherItemMovesTheHighlightThere) {
    MenuItem* top = item();
    MenuItem* bottom = item();
    Menu* menu = menuWith({top, bottom});
    // Both items start at the menu's origin, one over the other. Two heights of 80 and a gap of 20
    // make 180, so the centres end up 50 above and 50 below the origin.
    menu->alignItemsVerticallyWithPadding(20);
    const Vec2 onTop = top->convertToWorldSpace(top->getAnchorPointInPoints());
    const Vec2 onBottom = bottom->convertToWorldSpace(bottom->getAnchorPointInPoints());

    press(onTop);
    move(onBottom);
    EXPECT_FALSE(top->isSelected());
    EXPECT_TRUE(bottom->isSelected());
    // The selected item follows the finger; it is not bound to the item where the press began.
    EXPECT_EQ(menu->getSelectedItem(), bottom);
    release(onBottom);
    ASSERT_EQ(fired_.size(), 1u);
    EXPECT_EQ(fired_[0], bottom);
}

TEST_F(MenuTest, TouchesAreIgnoredWhenTheItemOrMenuCannotBeUsed) {
    const struct {
        const char* what;
        // Makes the item unusable in one way, after the menu is built and before the tap.
        std::function<void(Node* parent, Menu* menu, MenuItem* item)> spoil;
    } cases[] = {
        {"disabled item", [](Node*, Menu*, MenuItem* item) { item->setEnabled(false); }},
        {"invisible item", [](Node*, Menu*, MenuItem* item) { item->setVisible(false); }},
        {"disabled menu", [](Node*, Menu* menu, MenuItem*) { menu->setEnabled(false); }},
        {"invisible menu", [](Node*, Menu* menu, MenuItem*) { menu->setVisible(false); }},
        {"invisible parent", [](Node* parent, Menu*, MenuItem*) { parent->setVisible(false); }},
        {"menu off the scene", [](Node*, Menu* menu, MenuItem*) { menu->removeFromParentAndCleanup(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a parent of its own, removed at the end, so a menu from an earlier case
        // cannot take the tap.
        auto* parent = Node::create();
        scene_->addChild(parent);
        MenuItem* button = item();
        // The last case detaches the menu from its parent, which is its owner. This reference
        // keeps it alive until the round is over.
        RefPtr<Menu> menu = menuWith({button}, parent);
        c.spoil(parent, menu.get(), button);
        fired_.clear();
        backgroundTouches_ = 0;
        tapAt(centre());
        EXPECT_TRUE(fired_.empty());
        EXPECT_EQ(backgroundTouches_, 1);  // declined, so it reached the layer below
        parent->removeFromParent();
    }
}

TEST_F(MenuTest, ItemsAreHitInTheirOwnSpaceSoScaleRotationAndParentsCount) {
    auto* parent = Node::create();
    parent->setScale(2);
    scene_->addChild(parent);
    MenuItem* bar = item(Size(200, 20));
    menuWith({bar}, parent);
    // The parent doubles everything about the scene origin: the menu's origin, and so the bar's
    // centre, now lies at twice the screen centre.
    const Vec2 barCentre = centre() * 2;
    EXPECT_EQ(bar->convertToWorldSpace(bar->getAnchorPointInPoints()), barCentre);

    // The bar is 200 by 20, doubled to 400 by 40 in the world, so it reaches 200 along its length
    // and 20 across. Unturned, 190 to the right hits and 210 misses, and 19 up hits while 25
    // misses. After a quarter turn the directions swap: 190 up hits and 190 to the right misses.
    const struct {
        float rotation;
        Vec2 offset;  // from the bar's centre, in world units
        bool hits;
    } cases[] = {
        {0, Vec2(190, 0), true},     // within the doubled width
        {0, Vec2(210, 0), false},
        {0, Vec2(0, 19), true},
        {0, Vec2(0, 25), false},
        {90, Vec2(0, 190), true},    // turned upright
        {90, Vec2(190, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " " << c.offset.x << "," << c.offset.y);
        bar->setRotation(c.rotation);
        fired_.clear();
        // Twice the centre is the far corner of the visible area, so some of these points lie past
        // its edge. The hit test goes by coordinates alone.
        tapAt(barCentre + c.offset);
        EXPECT_EQ(fired_.size(), c.hits ? 1u : 0u);
    }
}

TEST_F(MenuTest, TheMenuDrawnOnTopWinsAndSwallows) {
    MenuItem* lower = item();
    MenuItem* upper = item();
    menuWith({lower});
    menuWith({upper});
    // Both items cover the centre. The menu added later is drawn later and is asked first, and its
    // claim keeps the touch from the one below, hence a single entry.
    tapAt(centre());
    ASSERT_EQ(fired_.size(), 1u);
    EXPECT_EQ(fired_[0], upper);

    // Within one menu the item added last is on top.
    fired_.clear();
    MenuItem* first = item();
    MenuItem* second = item();
    auto* holder = Node::create();
    // Z-order 100 puts this menu above the two already in the scene, which cover the same point.
    scene_->addChild(holder, 100);
    menuWith({first, second}, holder);
    tapAt(centre());
    ASSERT_EQ(fired_.size(), 1u);
    EXPECT_EQ(fired_[0], second);
    // The counter was not cleared between the two taps, so this covers both.
    EXPECT_EQ(backgroundTouches_, 0);
}

TEST_F(MenuTest, ASecondFingerIsDeclinedWhileOneIsTracked) {
    MenuItem* button = item();
    menuWith({button});
    press(centre(), 0);
    // Finger 1 lands on the same item, but the menu follows one touch at a time and declines it,
    // so the background claims it.
    press(centre(), 1);
    EXPECT_EQ(backgroundTouches_, 1);
    // This finger belongs to the background, so its release neither fires the item nor ends the
    // press of finger 0.
    release(centre(), 1);
    EXPECT_TRUE(fired_.empty());
    release(centre(), 0);
    EXPECT_EQ(fired_.size(), 1u);
}

// A menu that left the screen and came back mid-press follows a new finger; the first finger,
// still claimed by the dispatcher, neither moves its highlight nor fires or ends its press.
TEST_F(MenuTest, OnlyTheTrackedFingerMovesAndFires) {
    MenuItem* button = item();
    Menu* menu = menuWith({button});
    // Holds the menu between its removal and its return to the scene.
    const RefPtr<Menu> kept = menu;
    const Vec2 away = centre() + Vec2(0, 300);
    press(centre(), 0);
    menu->removeFromParentAndCleanup(false);
    scene_->addChild(menu);
    // Leaving the scene made the menu drop finger 0, so it is free to take this one and light the
    // item.
    press(centre(), 1);
    // Without a check against the tracked touch, this move would put the highlight out and the
    // release after it would end the press of finger 1.
    move(away, 0);
    EXPECT_TRUE(button->isSelected());
    release(away, 0);
    EXPECT_TRUE(menu->isTrackingTouch());
    release(centre(), 1);
    EXPECT_EQ(fired_.size(), 1u);
}

TEST_F(MenuTest, NothingFiresWhenTheMenuIsDisabledOrLeavesDuringThePress) {
    MenuItem* button = item();
    Menu* menu = menuWith({button});
    press(centre());
    // The press was accepted while the menu was enabled, so the state has to be checked again at
    // the release.
    menu->setEnabled(false);
    release(centre());
    EXPECT_TRUE(fired_.empty());
    EXPECT_FALSE(button->isSelected());

    menu->setEnabled(true);
    RefPtr<Menu> kept = menu;
    press(centre());
    // Leaving the scene clears the highlight and the tracking at once, before any release arrives.
    menu->removeFromParentAndCleanup(false);
    EXPECT_FALSE(button->isSelected());
    EXPECT_FALSE(menu->isTrackingTouch());
    release(centre());
    EXPECT_TRUE(fired_.empty());

    scene_->addChild(menu);  // back on screen, it works again
    tapAt(centre());
    EXPECT_EQ(fired_.size(), 1u);
}

TEST_F(MenuTest, ACallbackMayRemoveItsMenuOrReplaceTheScene) {
    int removals = 0;
    MenuItem* remover = MenuItem::create([&](Ref* sender) {
        ++removals;
        // The sender's parent is the menu, so the item takes the menu, and itself with it, out of
        // the scene while its own activation is still running.
        static_cast<Node*>(sender)->getParent()->removeFromParent();
    });
    remover->setContentSize(Size(200, 80));
    menuWith({remover});
    // The removal in the callback then gives up the scene's hold on the menu in the middle of its
    // touch handling, which is the case under test.
    frame();  // only the scene holds the menu now
    tapAt(centre());
    EXPECT_EQ(removals, 1);
    frame();
    // The first tap was swallowed by the menu. With the menu gone this one falls through, which
    // makes the background count 1.
    tapAt(centre());
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(backgroundTouches_, 1);

    // Nothing but its creation holds this scene until the callback passes it to the director, and
    // no frame() runs before then.
    Scene* next = Scene::create();
    int replacements = 0;
    MenuItem* leaver = MenuItem::create([&](Ref*) {
        ++replacements;
        Director::getInstance()->replaceScene(next);
    });
    leaver->setContentSize(Size(200, 80));
    menuWith({leaver});
    press(centre());
    release(centre());
    frame();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    // The centre now belongs to the new, empty scene, so the old item must not fire again.
    tapAt(centre());
    EXPECT_EQ(replacements, 1);
}

TEST_F(MenuTest, AlignsItemsCentredOnItsOriginWithThePadding) {
    MenuItem* small = item(Size(100, 40));
    MenuItem* large = item(Size(300, 60));
    MenuItem* scaled = item(Size(100, 40));
    // Counts as 200 by 80 in the alignment, which goes by the scaled size.
    scaled->setScale(2);
    Menu* menu = menuWith({small, large, scaled});

    // Heights 40, 60 and 80 with two gaps of 10 make 200, so the column runs from 100 down to
    // -100: small from 100 to 60, large from 50 to -10, scaled from -20 to -100.
    menu->alignItemsVerticallyWithPadding(10);
    EXPECT_FLOAT_EQ(small->getBoundingBox().getMaxY(), -scaled->getBoundingBox().getMinY());  // centred
    EXPECT_FLOAT_EQ(small->getBoundingBox().getMinY() - large->getBoundingBox().getMaxY(), 10);
    EXPECT_FLOAT_EQ(large->getBoundingBox().getMinY() - scaled->getBoundingBox().getMaxY(), 10);
    EXPECT_FLOAT_EQ(small->getPositionX(), 0);

    menu->alignItemsHorizontally();
    EXPECT_FLOAT_EQ(small->getBoundingBox().getMinX(), -scaled->getBoundingBox().getMaxX());
    EXPECT_FLOAT_EQ(large->getBoundingBox().getMinX() - small->getBoundingBox().getMaxX(), Menu::kDefaultPadding);
    EXPECT_FLOAT_EQ(scaled->getBoundingBox().getMinX() - large->getBoundingBox().getMaxX(), Menu::kDefaultPadding);
    // The vertical alignment had left this item at y 20, so the horizontal one has to reset y as
    // well as set x.
    EXPECT_FLOAT_EQ(large->getPositionY(), 0);
}

TEST_F(MenuTest, FactoriesAddTheItemsInOrderUpToANullItem) {
    MenuItem* a = item();
    MenuItem* b = item();
    // The list ends at the first null, so the item after it is not added and the menu has two
    // children.
    Menu* menu = Menu::create(a, b, nullptr, item());
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    EXPECT_EQ(menu->getChildren()[0], a);
    // The z-orders follow the argument order, which keeps a later item on top of an earlier one.
    EXPECT_EQ(a->getLocalZOrder(), 0);
    EXPECT_EQ(b->getLocalZOrder(), 1);
    EXPECT_EQ(Menu::create()->getChildrenCount(), 0u);
    EXPECT_EQ(Menu::createWithItem(item())->getChildrenCount(), 1u);
}

}  // namespace
