/*
 * Creates autoreleased touch and custom listeners, and tells whether a touch listener has claimed
 * a given touch, which the dispatcher asks before passing on moves, ends and cancels.
 */
#include "engine/EventListener.hpp"

#include <algorithm>

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased<EventListenerTouchOneByOne>();
}

bool EventListenerTouchOneByOne::hasClaimed(int touchId) const {
    return std::find(claimedTouches_.begin(), claimedTouches_.end(), touchId) != claimedTouches_.end();
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback) {
    return createAutoreleased<EventListenerCustom>(eventName, std::move(callback));
}

bool EventListenerCustom::init(const std::string& eventName, std::function<void(EventCustom*)> callback) {
    eventName_ = eventName;
    // Moved because the parameter is already this call's own copy; the captures need not be copied
    // again.
    callback_ = std::move(callback);
    return true;
}

}  // namespace engine
