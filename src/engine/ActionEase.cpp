/*
 * Bends the time of a wrapped interval action. The ease keeps the clock: its inherited step()
 * computes the fraction, and update() passes the eased value to the inner action, which is started
 * and stopped along with it but never stepped itself.
 */
#include "engine/ActionEase.h"

namespace engine {

bool ActionEase::init(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    // The duration is copied here, so a later change to the inner action's duration does not reach
    // the ease.
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// The eased value may leave 0..1 with back and elastic curves, so the inner action must cope with
// such fractions.
void ActionEase::update(float t) { inner_->update(ease(t)); }

EaseCurve* EaseCurve::create(ActionInterval* action, EasingType type) {
    return createObject<EaseCurve>(action, type);
}

bool EaseCurve::init(ActionInterval* action, EasingType type) {
    type_ = type;
    return ActionEase::init(action);
}

// The inner action is cloned too, so both eases can run at once without sharing progress.
EaseCurve* EaseCurve::clone() const { return create(inner_->clone(), type_); }

EaseCurve* EaseCurve::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r, mirroredEasing(type_)) : nullptr;
}

bool EaseRateAction::init(ActionInterval* action, float rate) {
    rate_ = rate;
    return ActionEase::init(action);
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) { return createObject<EaseIn>(action, rate); }
EaseIn* EaseIn::clone() const { return create(inner_->clone(), rate_); }
EaseRateAction* EaseIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    // The rate is passed on unchanged because EaseOut takes the root itself: with rate 2, t = 0.25
    // gives 0.0625 here and 0.5 in the reverse.
    return r ? EaseOut::create(r, rate_) : nullptr;
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) { return createObject<EaseOut>(action, rate); }
EaseOut* EaseOut::clone() const { return create(inner_->clone(), rate_); }
EaseRateAction* EaseOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseIn::create(r, rate_) : nullptr;
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return createObject<EaseInOut>(action, rate);
}
EaseInOut* EaseInOut::clone() const { return create(inner_->clone(), rate_); }
EaseInOut* EaseInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r, rate_) : nullptr;
}

}  // namespace engine
