/*
 * Combines actions into sequences, parallel groups, repeats and speed changes by driving the
 * startWithTarget(), update() and stop() of their parts. In Sequence, Spawn and Repeat, step() and
 * update() both come down to a time in seconds, and advance() brings the parts to it, finishing
 * those whose end is reached. RepeatForever carries leftover time from run to run, and Speed
 * scales the step it passes on. A part's callback may stop or restart the whole action, so the
 * loops compare a run counter taken on entry and leave once it has changed.
 */
#include "engine/Actions.h"

#include <algorithm>

#include "engine/Node.h"

// Section index: Sequence, Spawn, Repeat, RepeatForever, Speed.
//
// The combining actions keep their own clock in double seconds (step() adds dt
// to elapsed_) rather than going through the float fraction of update(t), so that
// a part ending exactly on a frame ends on that frame even deep into a long run.
// update(t) (used when they are eased or nested) maps t back onto that clock.

namespace engine {
namespace {

// The span must be positive. The clamp holds a time before the start, which easing can produce, at
// 0: with start 1 and span 2, time 1.5 gives 0.25 and time 0.5 gives 0.
float fractionOf(double time, double start, double span) {
    return static_cast<float>(std::clamp((time - start) / span, 0.0, 1.0));
}

}  // namespace

// ---------------------------------------------------------------- Sequence

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) { return createFrom(actions); }

Sequence* Sequence::createFrom(std::span<FiniteTimeAction* const> actions) {
    return createObject<Sequence>(actions);
}

bool Sequence::init(std::span<FiniteTimeAction* const> actions) {
    parts_.clear();
    parts_.reserve(actions.size());
    double total = 0.0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        total += a->getDuration();
        // Each part stores its cumulative end, so durations 1, 2 and 0.5 give ends 1, 3 and 3.5. A
        // part starts where the one before it ends.
        parts_.push_back({a, total});
    }
    return initWithDuration(static_cast<float>(total));
}

// The parts are cloned as well, so the copy shares no running state with this sequence, and
// progress is not carried over.
Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(parts_.size());
    for (const Part& p : parts_) copies.push_back(p.action->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(parts_.size());
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
        FiniteTimeAction* r = it->action->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Counted on start as well as on stop, so a restart from inside a callback also ends the loop
    // that was running.
    ++run_;
    current_ = 0;
    currentStarted_ = false;
    if (!parts_.empty()) {
        // Set before the call, so that a stop() made while the part is starting reaches that part
        // too.
        currentStarted_ = true;
        parts_[0].action->startWithTarget(target);
    }
}

void Sequence::stop() {
    ++run_;
    // Earlier parts were stopped by advance() and later ones have not started, so only the current
    // one needs stopping.
    if (currentStarted_ && current_ < parts_.size()) parts_[current_].action->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::step(float dt) {
    elapsed_ += dt;
    advance(elapsed_, isDone());
}

// Scales by the last end in double rather than by the float duration, so part borders match those
// in advance(). From t = 1 on, every part is finished whatever the rounding.
void Sequence::update(float t) { advance(t * (parts_.empty() ? 0.0 : parts_.back().end), t >= 1.0f); }

// Finishes the parts whose end the time has reached, then gives the one in progress its fraction.
// With ends 1 and 3 and time 1.5, the first part gets update(1) and stop(), and the second is
// started and gets 0.25.
void Sequence::advance(double time, bool toEnd) {
    const uint32_t run = run_;
    while (target_ && current_ < parts_.size()) {
        FiniteTimeAction* part = parts_[current_].action.get();
        if (!currentStarted_) {
            currentStarted_ = true;
            part->startWithTarget(target_);
            if (run_ != run) return;
        }
        const double start = current_ == 0 ? 0.0 : parts_[current_ - 1].end;
        const double end = parts_[current_].end;
        if (toEnd || time + kActionTimeEpsilon >= end) {
            part->update(1.0f);
            if (run_ != run) return;
            part->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        // A zero-length part normally completes above. It can get here if eased time swings back
        // before its start, and then there is no span to divide by.
        if (end > start) part->update(fractionOf(time, start, end - start));
        return;
    }
}

// ---------------------------------------------------------------- Spawn

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return createFrom(actions); }

Spawn* Spawn::createFrom(std::span<FiniteTimeAction* const> actions) { return createObject<Spawn>(actions); }

bool Spawn::init(std::span<FiniteTimeAction* const> actions) {
    parts_.clear();
    parts_.reserve(actions.size());
    float longest = 0.0f;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        parts_.push_back({a, false});
        longest = std::max(longest, a->getDuration());
    }
    return initWithDuration(longest);
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(parts_.size());
    for (const Part& p : parts_) copies.push_back(p.action->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(parts_.size());
    for (const Part& p : parts_) {
        FiniteTimeAction* r = p.action->reverse();
        if (!r) return nullptr;
        // Played backwards, a part that ended early has to start late. With durations 1 and 3, the
        // first waits 2 seconds and both end at 3.
        const float wait = duration_ - p.action->getDuration();
        reversed.push_back(wait > 0.0f ? Sequence::create(DelayTime::create(wait), r) : r);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const uint32_t run = ++run_;
    for (Part& p : parts_) p.finished = false;
    for (size_t i = 0; i < parts_.size(); ++i) {
        parts_[i].action->startWithTarget(target);
        if (run_ != run) return;
    }
}

void Spawn::stop() {
    ++run_;
    // Finished parts were already stopped by advance(), so they are passed over.
    for (const Part& p : parts_)
        if (!p.finished) p.action->stop();
    ActionInterval::stop();
}

void Spawn::step(float dt) {
    elapsed_ += dt;
    advance(elapsed_, isDone());
}

void Spawn::update(float t) { advance(static_cast<double>(t) * duration_, t >= 1.0f); }

// All parts start at 0, so one time is measured against each duration. With durations 1 and 3 and
// time 1.5, the first is finished and the second gets 0.5.
void Spawn::advance(double time, bool toEnd) {
    const uint32_t run = run_;
    for (size_t i = 0; i < parts_.size() && target_; ++i) {
        if (parts_[i].finished) continue;
        FiniteTimeAction* part = parts_[i].action.get();
        const double d = part->getDuration();
        if (toEnd || time + kActionTimeEpsilon >= d) {
            part->update(1.0f);
            if (run_ != run) return;
            part->stop();
            parts_[i].finished = true;
        } else if (d > 0.0) {
            part->update(fractionOf(time, 0.0, d));
            if (run_ != run) return;
        }
    }
}

// ---------------------------------------------------------------- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createObject<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    inner_ = action;
    times_ = times;
    return initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++run_;
    cycle_ = 0;
    innerStarted_ = false;
    // With zero times the inner action is not started, and advance() finds no cycle to run.
    if (times_ > 0) {
        innerStarted_ = true;
        inner_->startWithTarget(target);
    }
}

void Repeat::stop() {
    ++run_;
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    ActionInterval::stop();
}

void Repeat::step(float dt) {
    elapsed_ += dt;
    advance(elapsed_, isDone());
}

// Multiplies out in double instead of using the float duration_, so cycle borders agree with those
// in advance().
void Repeat::update(float t) { advance(static_cast<double>(t) * inner_->getDuration() * times_, t >= 1.0f); }

// Completes as many cycles as the time covers: with an inner duration of 0.5, three times and time
// 1.2, cycles 0 and 1 end and cycle 2 gets 0.4. A zero-length inner action goes through all its
// cycles in one step.
void Repeat::advance(double time, bool toEnd) {
    const uint32_t run = run_;
    const double d = inner_->getDuration();
    while (target_ && cycle_ < times_) {
        if (!innerStarted_) {
            innerStarted_ = true;
            inner_->startWithTarget(target_);
            if (run_ != run) return;
        }
        // Multiplied rather than accumulated, so rounding errors do not build up over many cycles.
        const double cycleStart = d * cycle_;
        if (toEnd || time + kActionTimeEpsilon >= cycleStart + d) {
            inner_->update(1.0f);
            if (run_ != run) return;
            inner_->stop();
            innerStarted_ = false;
            ++cycle_;
            continue;
        }
        if (d > 0.0) inner_->update(fractionOf(time, cycleStart, d));
        return;
    }
}

// ---------------------------------------------------------------- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) { return createObject<RepeatForever>(action); }

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    // There is no finite length to report; isDone() is overridden, so the zero does not end the
    // action.
    return initWithDuration(0.0f);
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++run_;
    cycleElapsed_ = 0.0;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    ++run_;
    inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    const uint32_t run = run_;
    elapsed_ += dt;
    cycleElapsed_ += dt;
    const double d = inner_->getDuration();
    // The loop further down could not end for such a short action, because a leftover of 0 plus
    // the epsilon already reaches d.
    if (d <= kActionTimeEpsilon) {
        // Nothing to carry over: one run per step.
        inner_->update(1.0f);
        if (run_ != run) return;
        inner_->stop();
        cycleElapsed_ = 0.0;
        inner_->startWithTarget(target_);
        return;
    }
    // With d = 0.5 and 1.2 seconds gathered, two runs end and 0.2 is left, so the closing update
    // gets 0.4.
    while (cycleElapsed_ + kActionTimeEpsilon >= d) {
        inner_->update(1.0f);
        if (run_ != run) return;
        inner_->stop();
        // A run may end up to one epsilon early; the clamp keeps the leftover from going negative.
        cycleElapsed_ = std::max(0.0, cycleElapsed_ - d);
        inner_->startWithTarget(target_);
        // Starting may itself run code that stops or restarts this action, so the check is
        // repeated before the loop goes on.
        if (run_ != run) return;
    }
    inner_->update(fractionOf(cycleElapsed_, 0.0, d));
}

// ---------------------------------------------------------------- Speed

Speed* Speed::create(ActionInterval* action, float speed) { return createObject<Speed>(action, speed); }

bool Speed::init(ActionInterval* action, float speed) {
    if (!action) return false;
    inner_ = action;
    setSpeed(speed);
    return true;
}

Speed* Speed::clone() const { return create(inner_->clone(), speed_); }

Speed* Speed::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r, speed_) : nullptr;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    inner_->stop();
    Action::stop();
}

void Speed::step(float dt) {
    // A stopped action has no target and must not move the inner one. At speed 2 a dt of 0.5
    // advances it by 1; at speed 0 it is still stepped, by zero.
    if (target_) inner_->step(dt * speed_);
}

// Speed keeps no clock of its own, so the inner action alone decides when it is done.
bool Speed::isDone() const { return inner_->isDone(); }

}  // namespace engine
