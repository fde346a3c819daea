/*
 * Runs actions on nodes, grouping them in one element per target that a lookup map finds by node
 * pointer. update() steps the actions of each unpaused element and stops those that are done.
 * Removal during that pass only empties slots or marks elements, so the indices in use stay valid;
 * sweep() then compacts the lists. Outside the pass, removal sweeps at once.
 */
#include "engine/ActionManager.hpp"

#include <algorithm>

#include "engine/Action.hpp"
#include "engine/Node.hpp"

namespace engine {

struct ActionManager::Element {
    RefPtr<Node> target;                  // kept alive while it has actions
    std::vector<RefPtr<Action>> actions;  // null entries are removed actions awaiting the sweep
    bool paused = false;
    // Set once the element has left byTarget_; it then waits in elements_ only to be erased by
    // sweep().
    bool removed = false;
};

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* element = find(target);
    if (!element) {
        auto created = std::make_unique<Element>();
        created->target = target;
        // The paused argument counts only for a target without an element; a later action joins
        // the state its target already has.
        created->paused = paused;
        element = created.get();
        elements_.push_back(std::move(created));
        byTarget_[target] = element;
    }
    element->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& element : elements_) {
        for (auto& held : element->actions) {
            if (held.get() == action) {
                RefPtr<Action> keep = held;  // stop() may run while we still hold it
                held.reset();
                keep->stop();
                if (!updating_) sweep();
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (Element* element = find(target)) {
        for (auto& held : element->actions) {
            if (held && held->getTag() == tag) {
                // Returning at once matters: removeAction may sweep, which shifts the vector this
                // loop is walking. Only the first match is removed.
                removeAction(held.get());
                return;
            }
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Element* element = find(target);
    if (!element) return;
    std::vector<RefPtr<Action>> stopping;
    for (auto& held : element->actions) {
        if (held) stopping.push_back(std::move(held));
        held.reset();
    }
    element->removed = true;
    // Unlinking before the stop() calls means an action added from one of them gets a fresh
    // element instead of joining this dead one.
    byTarget_.erase(target);
    for (auto& action : stopping) action->stop();
    if (!updating_) sweep();
}

void ActionManager::removeAllActions() {
    // Targets are gathered first because each removal may sweep elements_ and would invalidate a
    // loop over it.
    std::vector<const Node*> targets;
    for (auto& element : elements_) {
        if (!element->removed) targets.push_back(element->target.get());
    }
    for (const Node* target : targets) removeAllActionsFromTarget(target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Element* element = find(target)) {
        for (auto& held : element->actions) {
            if (held && held->getTag() == tag) return held.get();
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* element = find(target);
    if (!element) return 0;
    return static_cast<std::size_t>(std::count_if(element->actions.begin(), element->actions.end(),
                                                  [](const auto& held) { return static_cast<bool>(held); }));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t count = 0;
    for (const auto& element : elements_) {
        // A target can have a dead element and a new one at once; counting by target for both
        // would count the new one twice.
        if (!element->removed) count += getNumberOfRunningActionsInTarget(element->target.get());
    }
    return count;
}

void ActionManager::pauseTarget(const Node* target) {
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Elements appended during the pass wait for the next update. Growth of the vector does not
    // move an Element, as each has its own allocation.
    const std::size_t elementCount = elements_.size();
    for (std::size_t e = 0; e < elementCount; ++e) {
        Element& element = *elements_[e];
        if (element.removed || element.paused) continue;
        const std::size_t actionCount = element.actions.size();
        for (std::size_t a = 0; a < actionCount && !element.removed; ++a) {
            // This reference keeps the action alive if its own step removes it.
            RefPtr<Action> action = element.actions[a];
            if (!action) continue;
            action->step(dt);
            // If step() removed the action, its slot is already empty and stop() has run, so it
            // must not be stopped again.
            if (action->isDone() && !element.removed && element.actions[a] == action) {
                element.actions[a].reset();
                action->stop();
            }
        }
    }
    updating_ = false;
    sweep();
}

void ActionManager::sweep() {
    for (auto& element : elements_) {
        std::erase_if(element->actions, [](const auto& held) { return !held; });
        // Elements already marked are skipped, since their target's map entry may now belong to a
        // newer element.
        if (element->actions.empty() && !element->removed) {
            element->removed = true;
            byTarget_.erase(element->target.get());
        }
    }
    // Releasing targets may delete nodes whose clean-up calls back into the manager; take
    // the dead elements out first.
    std::vector<std::unique_ptr<Element>> dead;
    // The stable partition keeps the surviving elements in their update order.
    auto firstDead = std::stable_partition(elements_.begin(), elements_.end(),
                                           [](const auto& element) { return !element->removed; });
    std::move(firstDead, elements_.end(), std::back_inserter(dead));
    elements_.erase(firstDead, elements_.end());
    dead.clear();
}

}  // namespace engine
