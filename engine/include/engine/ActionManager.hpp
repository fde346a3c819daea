#pragma once
// Runs the actions of every node. The manager retains each target while it has actions, so a
// RemoveSelf or a callback that removes the node cannot free it in the middle of a step.
//
// Rules: an action removed during the frame (by a callback, by its node's clean-up) does not
// step again; actions added during the frame start stepping in the next frame; a finished
// action is stopped and released at once.

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target`. Paused targets keep their actions without stepping them.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);

private:
    struct Element;
    Element* find(const Node* target) const;
    void sweep();

    std::vector<std::unique_ptr<Element>> elements_;      // in order of first action
    std::unordered_map<const Node*, Element*> byTarget_;  // index into elements_
    bool updating_ = false;
};

}  // namespace engine
