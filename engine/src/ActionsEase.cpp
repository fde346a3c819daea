/*
 * Bends the progress of an inner interval action: update() sends t through a curve and hands the
 * result on, while the duration stays the same. The Out curves are worked out directly and the In
 * curves are their mirror, 1 - out(1 - t). Starting and stopping are forwarded, so the inner
 * action runs exactly while the ease does. Reversing wraps the reversed inner action in the
 * opposite ease.
 */
#include "engine/ActionsEase.hpp"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A quarter of a sine wave, fast at first and flat at the end: t = 1/3 already gives 0.5.
float sineOut(float t) { return std::sin(t * kPi / 2); }

// Four parabolic arcs of falling height: the first reaches 1 at t = 1/2.75, the others touch 1
// again at their ends.
float bounceOut(float t) {
    // This is 2.75 squared, which makes k * t * t equal 1 at t = 1/2.75.
    constexpr float k = 7.5625f;
    if (t < 1 / 2.75f) return k * t * t;
    if (t < 2 / 2.75f) {
        // Moves the low point of the arc to the middle of its span. The half width is 0.5/2.75, so
        // k * t * t is 0.25 at both ends, and 0.75 + 0.25 touches 1. The later arcs follow the
        // same sum with 0.0625 and 0.015625.
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

// A sine swing whose amplitude halves every tenth of the duration.
float elasticOut(float t, float period) {
    // The formula still swings by about 0.001 at t = 1, so both ends are set exactly.
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    // A quarter period back, the sine starts at -1 and cancels the + 1, so the curve leaves from
    // 0.
    const float shift = period / 4;
    // The result can pass 1: with period 0.3, t = 0.15 gives about 1.35, and the inner action
    // overshoots its goal before it settles.
    return std::pow(2.0f, -10 * t) * std::sin((t - shift) * 2 * kPi / period) + 1;
}

// The mirror in time of an Out curve.
template <typename Curve>
float mirrored(float t, Curve out) {
    return 1 - out(1 - t);
}

}  // namespace

// Taking over the inner duration means that only the curve changes, not the length.
bool ActionEase::init(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // Tested before the base class stops, so that a repeated stop() does not reach the inner
    // action.
    if (target_) inner_->stop();
    ActionInterval::stop();
}

// The inner action is driven by update() alone; its own step() plays no part. The value handed on
// may lie outside 0 to 1 with the elastic curves.
void ActionEase::update(float t) { inner_->update(ease(t)); }

// Null when the inner action has no reverse or when that reverse is not an interval action.
ActionInterval* ActionEase::reversedInner() const { return dynamic_cast<ActionInterval*>(inner_->reverse()); }

// Builds the reverse ease around the reversed inner action, or nullptr.
template <typename Ease, typename... Extra>
static Ease* reverseWith(ActionInterval* reversedInner, Extra... extra) {
    return reversedInner ? Ease::create(reversedInner, extra...) : nullptr;
}

EaseSineOut* EaseSineOut::create(ActionInterval* action) { return createAutoreleased<EaseSineOut>(action); }
EaseSineOut* EaseSineOut::clone() const { return create(inner_->clone()); }
// An Out curve played backwards in time is the In curve, so the reversed motion retraces the same
// speeds.
ActionEase* EaseSineOut::reverse() const { return reverseWith<EaseSineIn>(reversedInner()); }
// The end must be exactly 1: interpolating actions compare with 1.0f to land on their goal, and
// composites finish their last parts only then.
float EaseSineOut::ease(float t) const { return t >= 1 ? 1.0f : sineOut(t); }

EaseSineIn* EaseSineIn::create(ActionInterval* action) { return createAutoreleased<EaseSineIn>(action); }
EaseSineIn* EaseSineIn::clone() const { return create(inner_->clone()); }
ActionEase* EaseSineIn::reverse() const { return reverseWith<EaseSineOut>(reversedInner()); }
float EaseSineIn::ease(float t) const { return t >= 1 ? 1.0f : mirrored(t, sineOut); }

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) { return createAutoreleased<EaseBounceOut>(action); }
EaseBounceOut* EaseBounceOut::clone() const { return create(inner_->clone()); }
ActionEase* EaseBounceOut::reverse() const { return reverseWith<EaseBounceIn>(reversedInner()); }
float EaseBounceOut::ease(float t) const { return t >= 1 ? 1.0f : bounceOut(t); }

EaseBounceIn* EaseBounceIn::create(ActionInterval* action) { return createAutoreleased<EaseBounceIn>(action); }
EaseBounceIn* EaseBounceIn::clone() const { return create(inner_->clone()); }
ActionEase* EaseBounceIn::reverse() const { return reverseWith<EaseBounceOut>(reversedInner()); }
float EaseBounceIn::ease(float t) const { return t >= 1 ? 1.0f : mirrored(t, bounceOut); }

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    return createAutoreleased<EaseElasticOut>(action, period);
}

bool EaseElasticOut::init(ActionInterval* action, float period) {
    // Written as a negation so that NaN is refused along with zero and negative periods; the curve
    // divides by the period.
    if (!(period > 0)) return false;
    period_ = period;
    return ActionEase::init(action);
}

EaseElasticOut* EaseElasticOut::clone() const { return create(inner_->clone(), period_); }
ActionEase* EaseElasticOut::reverse() const { return reverseWith<EaseElasticIn>(reversedInner(), period_); }
// elasticOut() settles both ends itself, so no test for t >= 1 is needed here.
float EaseElasticOut::ease(float t) const { return elasticOut(t, period_); }

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    return createAutoreleased<EaseElasticIn>(action, period);
}

bool EaseElasticIn::init(ActionInterval* action, float period) {
    if (!(period > 0)) return false;
    period_ = period;
    return ActionEase::init(action);
}

EaseElasticIn* EaseElasticIn::clone() const { return create(inner_->clone(), period_); }
ActionEase* EaseElasticIn::reverse() const { return reverseWith<EaseElasticOut>(reversedInner(), period_); }
float EaseElasticIn::ease(float t) const {
    // The swing comes at the start and dips below 0: with period 0.3, t = 0.85 gives about -0.35,
    // so the inner action first moves away from its goal.
    return mirrored(t, [this](float u) { return elasticOut(u, period_); });
}

}  // namespace engine
