#pragma once
// A menu for pictures inside scrolling lists. It places, highlights and activates its items
// like the engine's Menu, with two differences:
//  - its touch listener does not swallow, so the list behind it still receives every touch
//    and keeps scrolling;
//  - an item does not fire once the finger has moved more than kTapSlop units from where it
//    went down, measured in the menu's own coordinates (screen points divided by the total
//    scale of the menu and its ancestors). The distance is taken with the menu where it is
//    now, so a list that carries the menu along with the finger does not hide the movement.
// A touch is accepted only when the menu and every ancestor are visible, the menu is enabled,
// no other touch is followed, and a visible, enabled item lies under the finger (the item
// added last wins). Moving onto another item highlights that one; the item highlighted when
// the finger is lifted is the one that fires.

#include <cstdarg>
#include <concepts>
#include <vector>

#include "engine/Layer.hpp"
#include "engine/RefPtr.hpp"

namespace engine {
class Event;
class MenuItem;
class Touch;
}  // namespace engine

namespace caucora {

class CustomeMenu : public engine::Layer {
public:
    static constexpr float kTapSlop = 15.0f;

    // The items in order; a null item ends the list.
    template <typename... Items>
        requires(std::convertible_to<Items, engine::MenuItem*> && ...)
    static CustomeMenu* create(Items... items) {
        return createWithArray(std::vector<engine::MenuItem*>{static_cast<engine::MenuItem*>(items)...});
    }
    static CustomeMenu* createWithItem(engine::MenuItem* item);
    static CustomeMenu* createWithArray(const std::vector<engine::MenuItem*>& items);
    // `item` and then the items of the argument list, up to a null item.
    static CustomeMenu* createWithItems(engine::MenuItem* item, std::va_list args);
    bool init() override { return initWithArray({}); }
    virtual bool initWithArray(const std::vector<engine::MenuItem*>& items);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // The visible, enabled item under a screen point, or nullptr.
    engine::MenuItem* itemForTouch(const engine::Vec2& screenPoint) const;
    engine::MenuItem* getSelectedItem() const { return selectedItem_.get(); }
    bool isTrackingTouch() const { return state_ == State::Tracking; }
    // Whether the touch in progress (or the last one) may still fire its item.
    bool isTapValid() const { return tapValid_; }

    void onExit() override;

    CustomeMenu() = default;
    ~CustomeMenu() override = default;

protected:
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

private:
    enum class State { Waiting, Tracking };
    void select(engine::MenuItem* item);
    float distanceFromStart(const engine::Vec2& menuPoint) const;

    bool enabled_ = true;
    State state_ = State::Waiting;
    engine::RefPtr<engine::MenuItem> selectedItem_;
    engine::Vec2 startOnScreen_;
    engine::Vec2 startPoint_;  // in the menu's coordinates, like the two below
    engine::Vec2 movePoint_;
    engine::Vec2 endPoint_;
    bool tapValid_ = true;
};

}  // namespace caucora
