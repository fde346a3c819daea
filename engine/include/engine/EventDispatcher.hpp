#pragma once
// Delivers touches and custom events to listeners.
//
// Touch order: fixed-priority listeners below 0 (lowest first), then scene-graph listeners
// (the node drawn on top first), then fixed-priority listeners above 0. A listener whose node
// is not running (not in the running scene) or is paused is skipped. Listeners may be added
// or removed from inside a callback: removed ones are not called again, added ones take part
// from the next event on.
//
// Custom events go to every listener of the name, in the order they were added.

#include <functional>
#include <string>
#include <vector>

#include "engine/Event.hpp"
#include "engine/EventListener.hpp"
#include "engine/RefPtr.hpp"

namespace engine {

class Node;
class Scene;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0 (0 is reserved for scene-graph listeners).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // Feeds one touch phase: the window and the tests both come through here. Touches are
    // tracked by id; a move, end or cancel of an unknown id is ignored.
    void dispatchTouch(EventTouch::Phase phase, int touchId, Vec2 location);
    // The scene whose graph orders scene-graph listeners; the director sets it every frame.
    void setSceneForTouchOrder(Scene* scene) { scene_ = scene; }

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    std::size_t listenerCount() const;

private:
    void registerListener(EventListener* listener);
    void unregister(EventListener* listener);
    std::vector<RefPtr<EventListenerTouchOneByOne>> orderedTouchListeners() const;
    bool isActive(const EventListener& listener) const;
    void sweep();

    std::vector<RefPtr<EventListener>> listeners_;  // in order added; unregistered ones swept
    std::vector<Touch> activeTouches_;
    Scene* scene_ = nullptr;
    int dispatching_ = 0;
    bool enabled_ = true;
};

}  // namespace engine
