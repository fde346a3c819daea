/*
 * Turns touches into highlighting and activation of the menu's item children. A touch that begins
 * on an item is tracked by its id until it ends or is cancelled, and meanwhile the item under the
 * finger is the selected one. Releasing over an item activates it, even if the touch began on
 * another. Tracking state is always cleared before an item's callback runs.
 */
#include "engine/Menu.hpp"

#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListener.hpp"
#include "engine/MenuItem.hpp"
#include "engine/Touch.hpp"

namespace engine {

Menu::Menu() = default;
Menu::~Menu() = default;

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    Director* director = Director::getInstance();
    const Size visibleSize = director->getVisibleSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(visibleSize);
    // The anchor is ignored, so the menu's local origin lies in the middle of the visible area and
    // items are positioned relative to it. A visible area of 800 by 600 at (0, 0) puts the origin
    // at (400, 300).
    setPosition(director->getVisibleOrigin() + Vec2(visibleSize.width / 2, visibleSize.height / 2));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    int z = 0;
    for (MenuItem* item : items) {
        // A null entry ends the list: items after it are not added.
        if (!item) break;
        addChild(item, z++);
    }

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The listeners capture a plain this. They are registered for this node, and Node's cleanup
    // and destructor remove them by that target.
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// Children are sorted in drawing order, so the search runs backwards and the item drawn on top
// wins where two overlap.
MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(worldPoint)) return item;
    }
    return nullptr;
}

void Menu::highlight(MenuItem* item) {
    // Moving within the same item must not repeat its selected and unselected hooks.
    if (item == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (item) item->selected();
}

void Menu::stopTracking() {
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_.reset();
    state_ = State::Waiting;
    trackedTouch_ = -1;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // A second finger is refused while one touch is tracked, and so is a touch on a menu hidden by
    // itself or by an ancestor.
    if (state_ != State::Waiting || !enabled_ || !isVisibleOnScreen()) return false;
    MenuItem* item = itemAt(touch->getLocation());
    if (!item) return false;
    state_ = State::TrackingTouch;
    trackedTouch_ = touch->getId();
    highlight(item);
    return true;
}

// Sliding off all items only clears the highlight; tracking goes on, so sliding back highlights
// again.
void Menu::onTouchMoved(Touch* touch, Event*) {
    if (state_ != State::TrackingTouch || touch->getId() != trackedTouch_) return;
    highlight(itemAt(touch->getLocation()));
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (state_ != State::TrackingTouch || touch->getId() != trackedTouch_) return;
    const RefPtr<Menu> keepAlive(this);  // the item's callback may remove the menu
    highlight(itemAt(touch->getLocation()));
    // stopTracking resets selectedItem_, so the item is held here to survive until it is
    // activated.
    const RefPtr<MenuItem> item = selectedItem_;
    stopTracking();
    // The highlight hooks have run since the hit test, so enabled state and parent are checked
    // again.
    if (item && enabled_ && item->getParent() == this) item->activate();
}

void Menu::onTouchCancelled(Touch* touch, Event*) {
    if (state_ == State::TrackingTouch && touch->getId() == trackedTouch_) stopTracking();
}

void Menu::onExit() {
    // Without this a menu removed in mid-touch would come back with a highlighted item and refuse
    // new touches.
    if (state_ == State::TrackingTouch) stopTracking();
    Layer::onExit();
}

// Stacks the children from top to bottom, centred on the origin. Two items 40 high with padding 10
// need 90: top starts at 45, and the positions become 25 and -25. Positions mark the middle of an
// item, which relies on the centred anchor that menu items set.
void Menu::alignItemsVerticallyWithPadding(float padding) {
    const auto& children = getChildren();
    float height = 0;
    for (const Node* child : children) height += child->getContentSize().height * child->getScaleY();
    // With no children, size() - 1 would wrap round to a huge unsigned value.
    if (!children.empty()) height += padding * static_cast<float>(children.size() - 1);
    float top = height / 2;
    for (Node* child : children) {
        const float childHeight = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, top - childHeight / 2);
        top -= childHeight + padding;
    }
}

// The same from left to right: widths 100 and 60 with padding 20 need 180, so left starts at -90
// and the positions become -40 and 60.
void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const auto& children = getChildren();
    float width = 0;
    for (const Node* child : children) width += child->getContentSize().width * child->getScaleX();
    if (!children.empty()) width += padding * static_cast<float>(children.size() - 1);
    float left = -width / 2;
    for (Node* child : children) {
        const float childWidth = child->getContentSize().width * child->getScaleX();
        child->setPosition(left + childWidth / 2, 0);
        left += childWidth + padding;
    }
}

}  // namespace engine
