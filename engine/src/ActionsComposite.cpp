/*
 * Builds larger actions out of smaller ones: one after another, side by side, repeated a number of
 * times or without end. All but the endless one turn the progress t they receive into seconds or
 * rounds, and work out from that a progress for each part. A part goes through startWithTarget(),
 * update() and stop() in that order, and flags or states record how far it has come, so that
 * stop() reaches only parts that are running. A part's callback may stop the whole composite, so
 * update() tests target_ after handing a part its final progress.
 */
#include "engine/ActionsComposite.hpp"

#include <algorithm>

#include "engine/ActionsInterval.hpp"

namespace engine {
namespace {

// Where a progress handed in from outside puts us, in seconds; t = 1 is exactly the end.
float timeAt(float t, float duration) { return t >= 1.0f ? duration : std::max(0.0f, t) * duration; }

// Clones or reverses every part; nullptr for the whole list when one part cannot.
template <typename Make>
bool transformParts(const std::vector<FiniteTimeAction*>& from, std::vector<FiniteTimeAction*>& to, Make make) {
    for (FiniteTimeAction* part : from) {
        FiniteTimeAction* made = make(part);
        // What was made so far stays in `to`; the callers drop that list and return nullptr.
        if (!made) return false;
        to.push_back(made);
    }
    return true;
}

}  // namespace

// ---- Sequence ----

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& parts) { return createAutoreleased<Sequence>(parts); }

// Lays the parts end to end on one time line. Durations 1, 0 and 2 give the spans 0-1, 1-1 and 1-3
// and a total of 3. Null entries take no room, and an empty list has duration 0.
bool Sequence::init(const std::vector<FiniteTimeAction*>& parts) {
    parts_.clear();
    float at = 0;
    for (FiniteTimeAction* action : parts) {
        if (!action) continue;
        const float end = at + action->getDuration();
        parts_.push_back(Part{action, at, end});
        at = end;
    }
    return initWithDuration(at);
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const Part& part : parts_) copies.push_back(part.action->clone());
    return create(copies);
}

// Both the order and the parts are turned round: A, B becomes reversed B, then reversed A.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> backwards;
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) backwards.push_back(it->action.get());
    std::vector<FiniteTimeAction*> reversed;
    if (!transformParts(backwards, reversed, [](FiniteTimeAction* part) { return part->reverse(); })) return nullptr;
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

// Parts before current_ were stopped by update() and later ones have not started, so at most one
// part needs stopping. target_ is tested before the base class stops.
void Sequence::stop() {
    if (target_ && currentStarted_ && current_ < parts_.size()) parts_[current_].action->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// Runs through every part the time has reached, so one long frame can finish several. With parts
// of 1 s and 2 s, t = 0.5 is 1.5 s: the first part gets update(1) and stop(), the second starts
// and gets 0.5 / 2 = 0.25.
void Sequence::update(float t) {
    const float now = timeAt(t, duration_);
    while (current_ < parts_.size()) {
        Part& part = parts_[current_];
        // Progress can move backwards, for instance under an elastic ease. The waiting part is
        // then left alone, and parts already finished are not rewound.
        if (part.start > now) return;
        FiniteTimeAction* action = part.action.get();
        if (!currentStarted_) {
            currentStarted_ = true;
            action->startWithTarget(target_);
        }
        // Here start <= now < end, so the divisor is above zero and a part without length goes
        // straight to update(1). The test on t makes the end finish all remaining parts whatever
        // the rounding of their spans.
        if (t < 1.0f && part.end > now) {
            action->update((now - part.start) / (part.end - part.start));
            return;
        }
        // A part that a long frame jumped over still gets its final progress, so it leaves its
        // full effect behind.
        action->update(1.0f);
        if (!target_) return;  // the part's callback stopped us (and with us the part)
        action->stop();
        currentStarted_ = false;
        ++current_;
    }
}

// ---- Spawn ----

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& parts) { return createAutoreleased<Spawn>(parts); }

// The longest part sets the duration; the shorter ones finish early.
bool Spawn::init(const std::vector<FiniteTimeAction*>& parts) {
    parts_.clear();
    float longest = 0;
    for (FiniteTimeAction* action : parts) {
        if (!action) continue;
        parts_.push_back(Part{action});
        longest = std::max(longest, action->getDuration());
    }
    return initWithDuration(longest);
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const Part& part : parts_) copies.push_back(part.action->clone());
    return create(copies);
}

// Shorter parts must end together with the longest when played backwards. In a spawn of 3 s and 1
// s the short part ran during the first second, so its reverse waits 2 s and runs during the last.
Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> actions;
    for (const Part& part : parts_) actions.push_back(part.action.get());
    std::vector<FiniteTimeAction*> reversed;
    const float total = duration_;
    const bool complete = transformParts(actions, reversed, [total](FiniteTimeAction* part) -> FiniteTimeAction* {
        FiniteTimeAction* backwards = part->reverse();
        // A null result is passed on so that transformParts() gives up; a part of full length
        // needs no delay in front.
        if (!backwards || backwards->getDuration() >= total) return backwards;
        return Sequence::create(DelayTime::create(total - backwards->getDuration()), backwards);
    });
    return complete ? create(reversed) : nullptr;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Parts are only marked here; each one starts in the first update() that reaches it.
    for (Part& part : parts_) part.state = State::Waiting;
}

// A Waiting part was never started and a Done part is already stopped, so neither is stopped here.
void Spawn::stop() {
    for (Part& part : parts_) {
        if (target_ && part.state == State::Running) part.action->stop();
        part.state = State::Done;
    }
    ActionInterval::stop();
}

// Every part measures the same elapsed seconds against its own length. With parts of 3 s and 1 s,
// t = 0.5 is 1.5 s: the long part gets 0.5, the short one gets 1 and is stopped.
void Spawn::update(float t) {
    const float now = timeAt(t, duration_);
    for (Part& part : parts_) {
        if (part.state == State::Done) continue;
        FiniteTimeAction* action = part.action.get();
        if (part.state == State::Waiting) {
            part.state = State::Running;
            action->startWithTarget(target_);
        }
        const float length = action->getDuration();
        // length > now >= 0 keeps the divisor above zero; a part without length takes the other
        // branch at once.
        if (t < 1.0f && length > now) {
            action->update(now / length);
        } else {
            action->update(1.0f);
            // Our own stop() has then stopped this part already, so it must not be stopped again.
            if (!target_) return;
            // Marked before the call, so that if stopping the part leads back into our stop(), the
            // part is not stopped twice.
            part.state = State::Done;
            action->stop();
        }
        if (!target_) return;
    }
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) { return createAutoreleased<Repeat>(action, times); }

// With times 0 the duration is 0 and update() never starts the inner action.
bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    inner_ = action;
    times_ = times;
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* backwards = inner_->reverse();
    return backwards ? create(backwards, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerStarted_ = false;
}

void Repeat::stop() {
    if (target_ && innerStarted_) inner_->stop();
    innerStarted_ = false;
    ActionInterval::stop();
}

// Measures progress in rounds instead of seconds. With 4 rounds, t = 0.6 gives 2.4: two rounds are
// completed and the third gets progress 0.4. Rounds that a long frame skipped are still started,
// finished and stopped one by one.
void Repeat::update(float t) {
    const float rounds = timeAt(t, static_cast<float>(times_));
    while (completed_ < times_) {
        if (!innerStarted_) {
            innerStarted_ = true;
            inner_->startWithTarget(target_);
        }
        if (t < 1.0f && static_cast<float>(completed_ + 1) > rounds) {
            // An inner action without length gets only update(1), so an instant action takes
            // effect once a round.
            if (inner_->getDuration() > 0) inner_->update(rounds - static_cast<float>(completed_));
            return;
        }
        inner_->update(1.0f);
        if (!target_) return;
        inner_->stop();
        innerStarted_ = false;
        ++completed_;
    }
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action) { return createAutoreleased<RepeatForever>(action); }

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    return true;
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    // The cast gives null both for a missing reverse and for one that is not an interval action;
    // step() needs isDone() and getOvershoot().
    auto* backwards = dynamic_cast<ActionInterval*>(inner_->reverse());
    return backwards ? create(backwards) : nullptr;
}

// Starts the inner action at once, so while target_ is set the inner action is running and stop()
// needs no separate flag.
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (target_) inner_->stop();
    Action::stop();
}

// Has no duration to take a share of, so it works on the raw frame time and lets the inner action
// keep its own clock.
void RepeatForever::step(float dt) {
    inner_->step(dt);
    // Each round that finishes hands what it did not use to the next; a long frame may run
    // several rounds. `target_` turns null when a callback stopped us.
    while (target_ && inner_->isDone()) {
        // Read before the inner action is stopped and started afresh for the next round.
        const float left = inner_->getOvershoot();
        inner_->stop();
        inner_->startWithTarget(target_);
        if (inner_->getDuration() <= 0) return;  // would never use up the time: once a frame
        inner_->step(left);
    }
}

}  // namespace engine
