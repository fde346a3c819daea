#pragma once
// Eases: wrappers that run an interval action with its progress reshaped by a curve, over the
// same duration. Every curve starts at 0 and ends at exactly 1; in between, an elastic one
// overshoots (values above 1 and below 0) and a bounce one falls back before settling.
//
// "Out" curves are fast at the start and settle at the end; the "In" curves are their mirror
// image in time, and each is the other's reverse.

#include "engine/Action.hpp"
#include "engine/RefPtr.hpp"

namespace engine {

class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    ActionInterval* getInnerAction() const { return inner_.get(); }
    // The curve: progress in, reshaped progress out.
    virtual float ease(float t) const = 0;

protected:
    // The inner action reversed, or nullptr when it has no reverse.
    ActionInterval* reversedInner() const;

    RefPtr<ActionInterval> inner_;
};

// A quarter sine wave: quick start, gentle end.
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

// Arrives and bounces back three times, each bounce smaller, before resting at the end.
class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    EaseBounceOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

class EaseBounceIn : public ActionEase {
public:
    static EaseBounceIn* create(ActionInterval* action);
    EaseBounceIn* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
};

// Shoots past the end and swings around it like a spring, dying out. `period` is the length
// of one swing as a share of the duration (0.3 by default; smaller swings faster).
class EaseElasticOut : public ActionEase {
public:
    static constexpr float DEFAULT_PERIOD = 0.3f;
    static EaseElasticOut* create(ActionInterval* action, float period = DEFAULT_PERIOD);
    bool init(ActionInterval* action, float period);
    EaseElasticOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
    float getPeriod() const { return period_; }

private:
    float period_ = DEFAULT_PERIOD;
};

class EaseElasticIn : public ActionEase {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = EaseElasticOut::DEFAULT_PERIOD);
    bool init(ActionInterval* action, float period);
    EaseElasticIn* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
    float getPeriod() const { return period_; }

private:
    float period_ = EaseElasticOut::DEFAULT_PERIOD;
};

}  // namespace engine
