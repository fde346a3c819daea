#pragma once
// Actions made of other actions: one after another (Sequence), side by side (Spawn), a number
// of times (Repeat) or until stopped (RepeatForever). They own their parts.
//
// Time is never lost or gained between parts: a part that finishes part-way through a frame
// hands the rest of that frame to the next, so a chain keeps exactly its total duration, and
// one large frame runs every part it passes over, each exactly once (a CallFunc inside is
// called once, not skipped). If a part stops the composite (a callback that removes the node,
// stops its actions or cleans it up), nothing after it runs.
//
// Sequence, Spawn and Repeat also follow a progress handed in by an ease; they only move
// forwards: a progress that falls back stays in the current part.

#include <concepts>
#include <initializer_list>
#include <vector>

#include "engine/Action.hpp"
#include "engine/RefPtr.hpp"

namespace engine {

// The parts one after another; its duration is the sum of theirs. Null parts are skipped, so
// `Sequence::create(a, b, nullptr)` is the same as `Sequence::create(a, b)`. No parts: done
// on the first step.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& parts);
    template <typename... Parts>
        requires(std::convertible_to<Parts, FiniteTimeAction*> && ...)
    static Sequence* create(FiniteTimeAction* first, Parts... rest) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Sequence* create(std::initializer_list<FiniteTimeAction*> parts) {
        return create(std::vector<FiniteTimeAction*>(parts));
    }
    bool init(const std::vector<FiniteTimeAction*>& parts);

    Sequence* clone() const override;
    // The reversed parts in reverse order; nullptr when a part has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    std::size_t getPartCount() const { return parts_.size(); }

private:
    struct Part {
        RefPtr<FiniteTimeAction> action;
        float start;  // seconds from the start of the sequence
        float end;
    };
    std::vector<Part> parts_;
    std::size_t current_ = 0;   // the first part not finished yet
    bool currentStarted_ = false;
};

// The parts at the same time; its duration is the longest of theirs. A part that is done
// stops while the others go on.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& parts);
    template <typename... Parts>
        requires(std::convertible_to<Parts, FiniteTimeAction*> && ...)
    static Spawn* create(FiniteTimeAction* first, Parts... rest) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Spawn* create(std::initializer_list<FiniteTimeAction*> parts) {
        return create(std::vector<FiniteTimeAction*>(parts));
    }
    bool init(const std::vector<FiniteTimeAction*>& parts);

    Spawn* clone() const override;
    // Each part reversed, the shorter ones delayed so that all end together as they began;
    // nullptr when a part has no reverse.
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    enum class State { Waiting, Running, Done };
    struct Part {
        RefPtr<FiniteTimeAction> action;
        State state = State::Waiting;
    };
    std::vector<Part> parts_;
};

// Runs an action `times` times in a row (0 times: done at once). Each round starts the action
// afresh from where the target is, so Repeat(MoveBy(+10), 3) moves by 30.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    unsigned getTimes() const { return times_; }

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned completed_ = 0;
    bool innerStarted_ = false;
};

// Runs an action again and again until it is stopped; never done. Not a FiniteTimeAction, so
// it cannot be put inside a Sequence, where it would never end. An action of no duration runs
// once per frame.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);

    RepeatForever* clone() const override;
    RepeatForever* reverse() const;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;

    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace engine
