/*
 * Builds a full-window layer of menu items and follows one touch on it from press to release. The
 * press moves state_ from Waiting to Tracking and highlights the item under the finger, moves
 * shift the highlight and may void the tap, and the release fires the highlighted item if the tap
 * still counts. Release, cancel and leaving the scene all return to Waiting with nothing selected,
 * which the next press depends on.
 */
#include "widgets/CustomeMenu.hpp"

#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListener.hpp"
#include "engine/Log.hpp"
#include "engine/MenuItem.hpp"
#include "engine/Touch.hpp"

namespace caucora {

CustomeMenu* CustomeMenu::createWithItem(engine::MenuItem* item) {
    return createWithArray(std::vector<engine::MenuItem*>{item});
}

CustomeMenu* CustomeMenu::createWithArray(const std::vector<engine::MenuItem*>& items) {
    // Until autorelease is called the menu belongs to this function, which is why a failed init
    // deletes it directly. Afterwards the caller must add or retain it to keep it.
    auto* menu = new CustomeMenu();
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

CustomeMenu* CustomeMenu::createWithItems(engine::MenuItem* item, std::va_list args) {
    std::vector<engine::MenuItem*> items;
    // The argument list must end with a null MenuItem pointer, as nothing else stops the reading.
    // A null first item reads no arguments and gives an empty menu. Calling va_end is left to the
    // caller.
    for (engine::MenuItem* next = item; next; next = va_arg(args, engine::MenuItem*)) items.push_back(next);
    return createWithArray(items);
}

bool CustomeMenu::initWithArray(const std::vector<engine::MenuItem*>& items) {
    if (!engine::Layer::init()) return false;
    enabled_ = true;
    engine::Director* director = engine::Director::getInstance();
    const engine::Size window = director->getWinSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setContentSize(window);
    setPosition(window.width / 2, window.height / 2);
    // Rising z puts later items in front, matching the back-to-front search in itemForTouch.
    int z = 0;
    for (engine::MenuItem* item : items) {
        // Ends the list instead of skipping one entry: {a, null, b} adds only a.
        if (!item) break;
        addChild(item, z++);
    }
    selectedItem_.reset();
    state_ = State::Waiting;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](engine::Touch* touch, engine::Event* event) {
        onTouchCancelled(touch, event);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

engine::MenuItem* CustomeMenu::itemForTouch(const engine::Vec2& screenPoint) const {
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<engine::MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // Tested in the item's own space, so its position and scale, and those of its ancestors,
        // are already accounted for and the rectangle can start at 0, 0.
        const engine::Vec2 local = item->convertToNodeSpace(screenPoint);
        const engine::Size size = item->getContentSize();
        if (engine::Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

// Example at scale 1: the finger goes down at y 100 and moves to 140 while the list carries the
// menu up by 40. In menu coordinates the finger is still at 100, equal to startPoint_, but the
// starting screen point now converts to 60, so the distance is 40 and exceeds kTapSlop.
float CustomeMenu::distanceFromStart(const engine::Vec2& point) const {
    // Both ends in today's coordinates: a list that scrolls the menu along with the finger
    // must not hide how far the finger went.
    return convertToNodeSpace(startOnScreen_).distance(point);
}

void CustomeMenu::select(engine::MenuItem* item) {
    // Moves arrive often; without this the same item would be unselected and selected again on
    // each one.
    if (item == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    // Null is valid and just clears the highlight, as when the finger slides off all items.
    if (item) item->selected();
}

bool CustomeMenu::onTouchBegan(engine::Touch* touch, engine::Event*) {
    startPoint_ = convertToNodeSpace(touch->getLocation());
    startOnScreen_ = touch->getLocation();
    tapValid_ = true;
    if (state_ != State::Waiting || !enabled_ || !isVisibleOnScreen()) return false;
    engine::MenuItem* item = itemForTouch(touch->getLocation());
    if (!item) return false;
    state_ = State::Tracking;
    select(item);
    return true;
}

void CustomeMenu::onTouchMoved(engine::Touch* touch, engine::Event*) {
    movePoint_ = convertToNodeSpace(touch->getLocation());
    // Only ever cleared here, so bringing the finger back does not revive the tap. A distance of
    // exactly 15 still counts as a tap.
    if (distanceFromStart(movePoint_) > kTapSlop) tapValid_ = false;
    // The highlight keeps following the finger even after the tap is void.
    select(itemForTouch(touch->getLocation()));
}

void CustomeMenu::onTouchEnded(engine::Touch* touch, engine::Event*) {
    endPoint_ = convertToNodeSpace(touch->getLocation());
    engine::log("touch ended custome menu dist %f", static_cast<double>(distanceFromStart(endPoint_)));
    const engine::RefPtr<CustomeMenu> keepAlive(this);  // the item's callback may remove the menu
    // The item moves to a local reference and the menu returns to Waiting before activate runs, so
    // the callback meets a menu that is already idle and the item outlives its own callback.
    const engine::RefPtr<engine::MenuItem> item = std::move(selectedItem_);
    selectedItem_.reset();
    state_ = State::Waiting;
    if (!item) return;
    item->unselected();
    if (tapValid_) item->activate();
}

// Ends the touch like a release, but never activates the item.
void CustomeMenu::onTouchCancelled(engine::Touch*, engine::Event*) {
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_.reset();
    state_ = State::Waiting;
}

void CustomeMenu::onExit() {
    // A menu taken away mid-touch may not see the touch end. Left in Tracking, it would refuse
    // every press once it is back on screen.
    if (state_ == State::Tracking) {
        if (selectedItem_) selectedItem_->unselected();
        selectedItem_.reset();
        state_ = State::Waiting;
    }
    engine::Layer::onExit();
}

}  // namespace caucora
