#pragma once
// Something a Menu can press: a node with a callback, an enabled flag and a highlighted
// ("selected") state. The menu highlights an item while a finger is on it and activates it
// when the finger is lifted there; activating calls the callback with the item as sender.
//
// An item is hit in its own coordinates: the rectangle (0, 0, width, height) of its content,
// so its scale, rotation and every parent's transform count. The anchor is the centre.
// Colour and opacity cascade to what the item shows.

#include <functional>

#include "engine/Node.hpp"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = {});
    bool init() override { return initWithCallback({}); }
    virtual bool initWithCallback(Callback callback);

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Calls the callback once when enabled. The callback may remove the item, its menu or
    // anything else: the item stays alive until the call returns.
    virtual void activate();

    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }

    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // The content rectangle in the parent's coordinates (unrotated, unscaled).
    Rect rect() const;
    // Whether a world point lies on the item, as a touch is tested.
    bool containsWorldPoint(Vec2 worldPoint) const;

    MenuItem();
    ~MenuItem() override;

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace engine
