/*
 * Keeps the registered listeners and hands touches and named events to those that are active.
 * Touches go first to negative fixed priorities, then to scene nodes from front to back, then to
 * positive priorities; custom events follow the order of registration. A listener that claims a
 * touch when it begins is the one considered for its later phases. Removing a listener clears its
 * registered flag, and sweep erases the entry once no dispatch is running, so callbacks may add
 * and remove listeners freely while an event is on its way.
 */
#include "engine/EventDispatcher.hpp"

#include <algorithm>
#include <unordered_map>

#include "engine/Node.hpp"
#include "engine/Scene.hpp"

namespace engine {
namespace {

// Numbers the nodes in the order they are drawn: children with negative z, then the node, then the
// other children. A parent with children A at -1 and B at 0 gives A 0, the parent 1 and B 2. The
// first loop stops at the first child whose z is not negative, so the children must already be
// sorted by z.
void collectDrawOrder(Node* node, std::unordered_map<const Node*, int>& order, int& counter) {
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        collectDrawOrder(children[i], order, counter);
    }
    order[node] = counter++;
    for (; i < children.size(); ++i) collectDrawOrder(children[i], order, counter);
}

void forSubtree(Node* node, bool recursive, const std::function<void(Node*)>& visit) {
    visit(node);
    if (!recursive) return;
    for (Node* child : node->getChildren()) forSubtree(child, true, visit);
}

}  // namespace

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() {
    // A listener still referenced elsewhere outlives the dispatcher; with the flag cleared it can
    // be added to another one.
    for (auto& listener : listeners_) listener->registered_ = false;
}

void EventDispatcher::registerListener(EventListener* listener) {
    listener->registered_ = true;
    listeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->registered_) return;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    registerListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    // Priority 0 is refused because orderedTouchListeners reads it as the mark of a scene graph
    // listener and would look up a node that is not there.
    if (!listener || priority == 0 || listener->registered_) return;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    registerListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(EventCustom*)> callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::unregister(EventListener* listener) {
    listener->registered_ = false;
    // The node pointer is not kept past removal, so an entry waiting for sweep cannot point at a
    // node that has since been deleted.
    listener->node_ = nullptr;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    unregister(listener);
    sweep();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    forSubtree(node, recursive, [this](Node* target) {
        for (auto& listener : listeners_) {
            if (listener->registered_ && listener->node_ == target) unregister(listener.get());
        }
    });
    sweep();
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    for (auto& listener : listeners_) {
        auto* custom = dynamic_cast<EventListenerCustom*>(listener.get());
        if (custom && custom->registered_ && custom->eventName_ == eventName) unregister(custom);
    }
    sweep();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& listener : listeners_) unregister(listener.get());
    sweep();
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    forSubtree(node, recursive, [this](Node* target) {
        for (auto& listener : listeners_) {
            // Listeners with a fixed priority have no node and so never match; pausing a node
            // leaves them running.
            if (listener->node_ == target) listener->paused_ = true;
        }
    });
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    forSubtree(node, recursive, [this](Node* target) {
        for (auto& listener : listeners_) {
            if (listener->node_ == target) listener->paused_ = false;
        }
    });
}

bool EventDispatcher::isActive(const EventListener& listener) const {
    if (!listener.registered_ || !listener.enabled_ || listener.paused_) return false;
    // A listener without a node is independent of the scene; one tied to a node hears events only
    // while that node is running.
    return listener.node_ == nullptr || listener.node_->isRunning();
}

void EventDispatcher::sweep() {
    if (dispatching_ > 0) return;  // snapshots in use still point at the entries
    std::erase_if(listeners_, [](const auto& listener) { return !listener->registered_; });
}

std::size_t EventDispatcher::listenerCount() const {
    // Counts flags instead of taking the list's size, since removed entries stay in the list until
    // a running dispatch ends.
    return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                                  [](const auto& listener) { return listener->registered_; }));
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    if (!enabled_) return;
    // A snapshot, because a callback that registers a listener may reallocate listeners_. A
    // listener added during the event therefore waits for the next one.
    std::vector<RefPtr<EventListenerCustom>> receivers;
    for (auto& listener : listeners_) {
        auto* custom = dynamic_cast<EventListenerCustom*>(listener.get());
        if (custom && custom->eventName_ == eventName) receivers.emplace_back(custom);
    }
    EventCustom event(eventName, userData);
    // A counter rather than a flag: a callback may dispatch another event, and the inner sweep
    // must not erase entries while the outer loop is still running.
    ++dispatching_;
    for (auto& listener : receivers) {
        // Tested at each listener's turn, as an earlier callback may have removed, disabled or
        // paused it since the snapshot.
        if (!isActive(*listener) || !listener->callback_) continue;
        listener->callback_(&event);
        if (event.isStopped()) break;
    }
    --dispatching_;
    sweep();
}

std::vector<RefPtr<EventListenerTouchOneByOne>> EventDispatcher::orderedTouchListeners() const {
    std::unordered_map<const Node*, int> drawOrder;
    if (scene_) {
        int counter = 0;
        collectDrawOrder(scene_, drawOrder, counter);
    }
    struct Entry {
        RefPtr<EventListenerTouchOneByOne> listener;
        int group;     // 0: fixed < 0, 1: scene graph, 2: fixed > 0
        int key;       // ascending within the group
        std::size_t added;
    };
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        auto* touch = dynamic_cast<EventListenerTouchOneByOne*>(listeners_[i].get());
        if (!touch || !touch->registered_) continue;
        if (touch->fixedPriority_ != 0) {
            entries.push_back({touch, touch->fixedPriority_ < 0 ? 0 : 2, touch->fixedPriority_, i});
            continue;
        }
        auto found = drawOrder.find(touch->node_);
        if (found == drawOrder.end()) continue;  // not in the scene on screen
        // The draw number is negated so that the node drawn last, which lies in front, comes
        // first. Fixed priorities -5 and 2 with nodes drawn as 0 and 3 sort as -5, node 3, node 0,
        // 2.
        entries.push_back({touch, 1, -found->second, i});
    }
    // The stable sort keeps registration order among equals, such as two listeners on the same
    // node.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.group != b.group) return a.group < b.group;
        return a.key < b.key;
    });
    std::vector<RefPtr<EventListenerTouchOneByOne>> ordered;
    ordered.reserve(entries.size());
    for (auto& entry : entries) ordered.push_back(std::move(entry.listener));
    return ordered;
}

void EventDispatcher::dispatchTouch(EventTouch::Phase phase, int touchId, Vec2 location) {
    if (!enabled_) return;
    auto tracked = std::find_if(activeTouches_.begin(), activeTouches_.end(),
                                [touchId](const Touch& t) { return t.getId() == touchId; });
    if (phase == EventTouch::Phase::Began) {
        // A second Began with the same id replaces the tracked touch, so an id is never held
        // twice.
        if (tracked != activeTouches_.end()) activeTouches_.erase(tracked);
        activeTouches_.emplace_back(touchId, location);
        // Taken anew because emplace_back may have moved the elements and made the old iterator
        // invalid.
        tracked = activeTouches_.end() - 1;
    } else {
        // A move, end or cancel for a touch whose beginning was not recorded is ignored.
        if (tracked == activeTouches_.end()) return;
        tracked->moveTo(location);
    }
    // A copy, because an ended touch is erased on the next line and callbacks may dispatch touches
    // that change activeTouches_.
    Touch touch = *tracked;
    if (phase == EventTouch::Phase::Ended || phase == EventTouch::Phase::Cancelled) activeTouches_.erase(tracked);

    const auto ordered = orderedTouchListeners();
    EventTouch event(phase);
    ++dispatching_;
    for (auto& listener : ordered) {
        if (phase == EventTouch::Phase::Began) {
            if (!isActive(*listener) || !listener->onTouchBegan) continue;
            event.setCurrentTarget(listener->node_);
            if (listener->onTouchBegan(&touch, &event)) {
                if (!listener->hasClaimed(touchId)) listener->claimedTouches_.push_back(touchId);
                // Listeners behind a swallowing one do not see this beginning, so they make no
                // claim on the touch and its later phases pass them by.
                if (listener->swallow_) break;
            }
        } else {
            if (!listener->hasClaimed(touchId)) continue;
            const bool finishing = phase != EventTouch::Phase::Moved;
            // The claim is dropped before the activity test, so a listener paused in the middle of
            // a touch does not keep it for a later touch with the same id.
            if (finishing) std::erase(listener->claimedTouches_, touchId);
            if (!isActive(*listener)) continue;
            event.setCurrentTarget(listener->node_);
            if (phase == EventTouch::Phase::Moved && listener->onTouchMoved) listener->onTouchMoved(&touch, &event);
            if (phase == EventTouch::Phase::Ended && listener->onTouchEnded) listener->onTouchEnded(&touch, &event);
            if (phase == EventTouch::Phase::Cancelled && listener->onTouchCancelled)
                listener->onTouchCancelled(&touch, &event);
            if (listener->swallow_) break;
        }
        if (event.isStopped()) break;
    }
    --dispatching_;
    sweep();
}

}  // namespace engine
