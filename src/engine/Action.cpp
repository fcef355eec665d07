#include "engine/Action.h"

#include <algorithm>

#include "engine/Node.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

bool ActionInterval::initWithDuration(float duration) {
    duration_ = duration < 0.0f ? 0.0f : duration;
    elapsed_ = 0.0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
}

float ActionInterval::fractionAt(double elapsed) const {
    if (duration_ <= 0.0f || elapsed + kActionTimeEpsilon >= duration_) return 1.0f;
    return static_cast<float>(std::clamp(elapsed / duration_, 0.0, 1.0));
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    update(fractionAt(elapsed_));
}

bool ActionInterval::isDone() const { return elapsed_ + kActionTimeEpsilon >= duration_; }

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float /*dt*/) {
    done_ = true;
    update(1.0f);
}

}  // namespace engine
