/*
 * Changes a property of a node over time: position, scale, rotation, visibility or opacity, or
 * just lets time pass. The goal is stored at creation, the starting value is read from the node in
 * startWithTarget(), and update() writes the value that belongs to t. An action must therefore be
 * started before its first update, and when started again it sets out from wherever the node is
 * then.
 */
#include "engine/ActionsInterval.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Node.hpp"

namespace engine {
namespace {

// The goal is returned as it is at t = 1, because from + (to - from) may miss it by a rounding
// error. Other values are not limited, so an elastic ease can carry the result past either end.
float lerp(float from, float to, float t) { return t == 1.0f ? to : from + (to - from) * t; }

}  // namespace

// ---- MoveBy ----

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createAutoreleased<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // With both equal, the first update() sees no outside movement unless the node moves after the
    // start.
    start_ = previous_ = target->getPosition();
}

// Keeps its own share of the movement apart from that of others. With a delta of 100, t = 0.5 puts
// the node at 50; if the game then pushes it to 60, start_ becomes 10 and t = 0.6 gives 70. Two
// such actions on one node add up.
void MoveBy::update(float t) {
    // Whatever moved the node since our last frame (another action, the game) is kept.
    start_ += target_->getPosition() - previous_;
    const Vec2 position = start_ + delta_ * t;
    target_->setPosition(position);
    previous_ = position;
}

// ---- MoveTo ----

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return initWithDuration(duration);
}

MoveTo* MoveTo::clone() const { return create(duration_, end_); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

// Works from the fixed start_ and end_, so unlike MoveBy it overwrites what others did to the
// position in between.
void MoveTo::update(float t) { target_->setPosition(Vec2{lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)}); }

// ---- ScaleTo ----

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) { target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t)); }

// ---- RotateBy ----

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    return createAutoreleased<RotateBy>(duration, deltaDegrees);
}

bool RotateBy::init(float duration, float deltaDegrees) {
    delta_ = deltaDegrees;
    return initWithDuration(duration);
}

RotateBy* RotateBy::clone() const { return create(duration_, delta_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -delta_); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

// The delta is not reduced to a single turn: 720 degrees spins the node twice.
void RotateBy::update(float t) { target_->setRotation(lerp(start_, start_ + delta_, t)); }

// ---- RotateTo ----

RotateTo* RotateTo::create(float duration, float degrees) { return createAutoreleased<RotateTo>(duration, degrees); }

bool RotateTo::init(float duration, float degrees) {
    end_ = degrees;
    return initWithDuration(duration);
}

RotateTo* RotateTo::clone() const { return create(duration_, end_); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // Picks the shorter way round: from 350 to 10 the difference of -340 becomes +20, so the node
    // turns 20 degrees forward.
    turn_ = std::remainder(end_ - start_, 360.0f);  // in [-180, 180]
}

// From 350 to 10 the angle climbs towards 370; the last update writes 10, the same direction in
// the form the caller asked for.
void RotateTo::update(float t) { target_->setRotation(t == 1.0f ? end_ : start_ + turn_ * t); }

// ---- Blink ----

Blink* Blink::create(float duration, int times) { return createAutoreleased<Blink>(duration, times); }

bool Blink::init(float duration, int times) {
    // update() needs at least one blink to divide the time into.
    if (times < 1) return false;
    times_ = times;
    return initWithDuration(duration);
}

Blink* Blink::clone() const { return create(duration_, times_); }
Blink* Blink::reverse() const { return clone(); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The blink is relative to this value, so a node that starts hidden flashes into view instead.
    originalVisible_ = target->isVisible();
}

// Puts the visibility back even when stopped in the middle of a blink. The normal end needs this
// too, since at t = 1 the phase is back in the first half. It has to happen before the base class
// stops.
void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    // Limited to 0 to 1 because an ease may pass values outside that range.
    const float phase = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(times_);
    const float withinBlink = phase - std::floor(phase);
    // Each blink shows the opposite state first and the original one after. With 2 blinks, t = 0.1
    // is phase 0.2, opposite; t = 0.3 is phase 0.6, original.
    target_->setVisible(withinBlink >= 0.5f ? originalVisible_ : !originalVisible_);
}

// ---- FadeTo, FadeIn, FadeOut ----

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) { return createAutoreleased<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, std::uint8_t opacity) {
    end_ = opacity;
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const { return create(duration_, end_); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    // Rounded because the cast below cuts off the fraction: halfway from 0 to 255 is 127.5 and
    // becomes 128.
    const float opacity = std::round(lerp(start_, end_, t));
    // An overshooting ease can lead outside 0 to 255, and converting such a float to std::uint8_t
    // is undefined, so it is limited first.
    target_->setOpacity(static_cast<std::uint8_t>(std::clamp(opacity, 0.0f, 255.0f)));
}

// A FadeTo with a fixed goal: it starts from the opacity the node has, not from 0.
FadeIn* FadeIn::create(float duration) { return createAutoreleased<FadeIn>(duration, std::uint8_t{255}); }
FadeIn* FadeIn::clone() const { return create(duration_); }
// Fades to 0 whatever opacity the fade-in began with, as that value is not known here.
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) { return createAutoreleased<FadeOut>(duration, std::uint8_t{0}); }
FadeOut* FadeOut::clone() const { return create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

// ---- DelayTime ----

DelayTime* DelayTime::create(float duration) { return createAutoreleased<DelayTime>(duration); }
DelayTime* DelayTime::clone() const { return create(duration_); }
// Waiting is the same in both directions; returning a copy keeps sequences with pauses reversible.
DelayTime* DelayTime::reverse() const { return clone(); }

}  // namespace engine
