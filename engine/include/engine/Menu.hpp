#pragma once
// A full-screen layer that holds menu items and turns touches into their activation.
//
// Placement. Like a layer it ignores its anchor: its bottom-left corner is where it is
// positioned, and by default that is the centre of the visible area, so an item at (0, 0)
// sits in the middle of the screen. Its content size is the visible size. Colour and opacity
// cascade to the items.
//
// Touch. The menu has one touch listener with scene-graph priority that swallows what it
// claims, so the menu drawn on top is asked first and the layers below never see its
// touches. A touch is claimed only when the menu is enabled, it and every ancestor are
// visible, no other touch is being tracked, and a visible, enabled item lies under the finger
// (the item added last, drawn on top, wins). Then:
//  - the item under the finger is highlighted; moving off it removes the highlight, moving
//    onto an item (the same one again or another) highlights that one;
//  - lifting the finger over a highlighted item activates it, once; lifting it elsewhere, a
//    cancelled touch, the menu being disabled meanwhile or leaving the screen activates
//    nothing.
// An item's callback may remove the menu, the item or replace the scene.

#include <concepts>
#include <vector>

#include "engine/Layer.hpp"
#include "engine/RefPtr.hpp"

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class MenuItem;
class Touch;

class Menu : public Layer {
public:
    static constexpr float kDefaultPadding = 5;

    // The items in order, each added at the z-order of its index; a null item ends the list.
    template <typename... Items>
        requires(std::convertible_to<Items, MenuItem*> && ...)
    static Menu* create(Items... items) {
        return createWithArray(std::vector<MenuItem*>{static_cast<MenuItem*>(items)...});
    }
    static Menu* createWithItem(MenuItem* item) { return createWithArray(std::vector<MenuItem*>{item}); }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override { return initWithArray({}); }
    virtual bool initWithArray(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Stacks the items top to bottom (or left to right), centred on the menu's origin, with
    // `padding` between neighbours; scaled sizes count.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);

    // The visible, enabled item a touch at this world point would hit, or nullptr.
    MenuItem* itemAt(Vec2 worldPoint) const;
    // The highlighted item while a touch is tracked.
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }
    bool isTrackingTouch() const { return state_ == State::TrackingTouch; }

    void onExit() override;

    Menu();
    ~Menu() override;

protected:
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

private:
    enum class State { Waiting, TrackingTouch };
    void highlight(MenuItem* item);
    void stopTracking();

    bool enabled_ = true;
    State state_ = State::Waiting;
    int trackedTouch_ = -1;  // the finger followed; the dispatcher may still hold an earlier one
    RefPtr<MenuItem> selectedItem_;  // kept even if removed mid-touch; it then never fires
};

}  // namespace engine
