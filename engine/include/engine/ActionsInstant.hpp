#pragma once
// Actions that take no time: they act once, on their first step (or, inside a Sequence or
// Repeat, when the time reaches them; never twice for one start, however large the frame).

#include <functional>

#include "engine/Action.hpp"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }

    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }

    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;
};

// Removes the target from its parent with clean-up: its timers, actions (this one and the
// Sequence around it included) and listeners stop for good. The ActionManager keeps the node
// alive until the frame's actions are done.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    bool init() { return true; }

    RemoveSelf* clone() const override;
    void update(float t) override;
};

// Calls a function once. The function may remove the node, stop actions or replace the
// scene; what comes after it in a Sequence then does not run.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function);

    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float t) override;

private:
    std::function<void()> function_;
};

// Calls a function once with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    bool init(std::function<void(Node*)> function);

    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;
    void update(float t) override;

private:
    std::function<void(Node*)> function_;
};

}  // namespace engine
