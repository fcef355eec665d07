// Eased actions: an ease wraps an interval action, takes its duration and hands it
// the elapsed fraction bent by an easing curve (Easing.h). Every curve maps 0 to 0
// and 1 to 1, so an eased action starts and ends exactly where the plain one does;
// back and elastic curves overshoot on the way.
//
//   node->runAction(EaseBackOut::create(ScaleTo::create(0.2f, 1.0f)));
//
// The ease retains the wrapped action. Each named ease (EaseSineIn, EaseBounceOut,
// ...) is EaseOf<curve>; EaseCurve takes the curve at run time (timelines, data);
// EaseIn / EaseOut / EaseInOut are the power curves with a rate.
#pragma once

#include "engine/Action.h"
#include "engine/Easing.h"

namespace engine {

// The common part: owns the wrapped action and forwards start, stop and eased time.
class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionEase* clone() const override = 0;

    // The curve: fraction of time in, fraction of the wrapped action out.
    virtual float ease(float t) const = 0;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    ActionEase() = default;
    RefPtr<ActionInterval> inner_;
};

// The curve that plays `type` backwards in time: In and Out swap, InOut stays.
constexpr EasingType mirroredEasing(EasingType type) {
    switch (type) {
        case EasingType::SineIn:
            return EasingType::SineOut;
        case EasingType::SineOut:
            return EasingType::SineIn;
        case EasingType::QuadIn:
            return EasingType::QuadOut;
        case EasingType::QuadOut:
            return EasingType::QuadIn;
        case EasingType::CubicIn:
            return EasingType::CubicOut;
        case EasingType::CubicOut:
            return EasingType::CubicIn;
        case EasingType::BackIn:
            return EasingType::BackOut;
        case EasingType::BackOut:
            return EasingType::BackIn;
        case EasingType::BounceIn:
            return EasingType::BounceOut;
        case EasingType::BounceOut:
            return EasingType::BounceIn;
        case EasingType::ElasticIn:
            return EasingType::ElasticOut;
        case EasingType::ElasticOut:
            return EasingType::ElasticIn;
        default:
            return type;
    }
}

// An ease with the curve chosen at run time.
class EaseCurve : public ActionEase {
public:
    // Null when `action` is null.
    static EaseCurve* create(ActionInterval* action, EasingType type);
    bool init(ActionInterval* action, EasingType type);

    EaseCurve* clone() const override;
    // The reversed action under the mirrored curve; null when the action has no reverse.
    EaseCurve* reverse() const override;
    float ease(float t) const override { return applyEasing(type_, t); }
    EasingType getEasingType() const { return type_; }

protected:
    ENGINE_ALLOW_CREATE;
    EaseCurve() = default;
    EasingType type_ = EasingType::Linear;
};

// An ease with a fixed curve; use the names below.
template <EasingType kType>
class EaseOf final : public ActionEase {
public:
    // Null when `action` is null.
    static EaseOf* create(ActionInterval* action) { return createObject<EaseOf>(action); }

    EaseOf* clone() const override { return create(inner_->clone()); }
    // The reversed action under the mirrored curve (EaseSineIn becomes EaseSineOut);
    // null when the action has no reverse.
    ActionEase* reverse() const override {
        ActionInterval* r = inner_->reverse();
        return r ? EaseOf<mirroredEasing(kType)>::create(r) : nullptr;
    }
    float ease(float t) const override { return applyEasing(kType, t); }

private:
    ENGINE_ALLOW_CREATE;
    EaseOf() = default;
};

using EaseSineIn = EaseOf<EasingType::SineIn>;
using EaseSineOut = EaseOf<EasingType::SineOut>;
using EaseSineInOut = EaseOf<EasingType::SineInOut>;
using EaseQuadIn = EaseOf<EasingType::QuadIn>;
using EaseQuadOut = EaseOf<EasingType::QuadOut>;
using EaseQuadInOut = EaseOf<EasingType::QuadInOut>;
using EaseCubicIn = EaseOf<EasingType::CubicIn>;
using EaseCubicOut = EaseOf<EasingType::CubicOut>;
using EaseCubicInOut = EaseOf<EasingType::CubicInOut>;
using EaseBackIn = EaseOf<EasingType::BackIn>;
using EaseBackOut = EaseOf<EasingType::BackOut>;
using EaseBackInOut = EaseOf<EasingType::BackInOut>;
using EaseBounceIn = EaseOf<EasingType::BounceIn>;
using EaseBounceOut = EaseOf<EasingType::BounceOut>;
using EaseBounceInOut = EaseOf<EasingType::BounceInOut>;
using EaseElasticIn = EaseOf<EasingType::ElasticIn>;
using EaseElasticOut = EaseOf<EasingType::ElasticOut>;
using EaseElasticInOut = EaseOf<EasingType::ElasticInOut>;

// The power curves (easing::easeIn / easeOut / easeInOut) with their rate.
class EaseRateAction : public ActionEase {
public:
    bool init(ActionInterval* action, float rate);
    float getRate() const { return rate_; }

protected:
    EaseRateAction() = default;
    float rate_ = 1.0f;
};

// Starts slow: t^rate. Its reverse is EaseOut with the same rate.
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    EaseRateAction* reverse() const override;
    float ease(float t) const override { return easing::easeIn(t, rate_); }

protected:
    ENGINE_ALLOW_CREATE;
    EaseIn() = default;
};

// Ends slow: t^(1/rate). Its reverse is EaseIn with the same rate.
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    EaseRateAction* reverse() const override;
    float ease(float t) const override { return easing::easeOut(t, rate_); }

protected:
    ENGINE_ALLOW_CREATE;
    EaseOut() = default;
};

// Slow at both ends; its own mirror, so its reverse is EaseInOut again.
class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    EaseInOut* reverse() const override;
    float ease(float t) const override { return easing::easeInOut(t, rate_); }

protected:
    ENGINE_ALLOW_CREATE;
    EaseInOut() = default;
};

}  // namespace engine
