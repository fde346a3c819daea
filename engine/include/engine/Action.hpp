#pragma once
// The base classes of every action. An action runs on one target node through the
// ActionManager: `startWithTarget`, then `step(dt)` once per frame until `isDone()`, then
// `stop()`. Interval actions map their elapsed time to a progress `t` in [0, 1] and call
// `update(t)`; instant actions call `update(1)` on their first step.
//
// Time that a finished interval action did not need is not lost: sequences and repeats hand
// it to what comes next, so chains keep to their total duration.

#include "engine/Ref.hpp"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A fresh, unstarted copy (actions are single use once started).
    virtual Action* clone() const = 0;

    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const = 0;
    virtual void step(float dt) = 0;
    // Progress in [0, 1]; the visible effect of the action.
    virtual void update(float t) { (void)t; }

    // The node being changed; not owned (the ActionManager keeps it alive while running).
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;

private:
    int tag_ = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    FiniteTimeAction* clone() const override = 0;
    // The same action backwards in time, where that makes sense (nullptr otherwise).
    virtual FiniteTimeAction* reverse() const { return nullptr; }

protected:
    float duration_ = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return elapsed_ >= duration_; }
    ActionInterval* clone() const override = 0;

    float getElapsed() const { return static_cast<float>(elapsed_); }
    // Seconds by which the last step overshot the duration (0 while running).
    float getOvershoot() const { return elapsed_ > duration_ ? static_cast<float>(elapsed_ - duration_) : 0.0f; }

protected:
    // Double, so that n frames of 1/60 s add up to at least n/60 s: in float, 60 such frames
    // fall short of 1 s and a one-second action would take a 61st frame.
    double elapsed_ = 0;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    ActionInstant* clone() const override = 0;

private:
    bool done_ = false;
};

}  // namespace engine
