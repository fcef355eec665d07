// Base classes of actions. An action changes its target node over time; the
// action manager steps it once per frame with the frame's dt.
//
// Interval actions turn elapsed time into a fraction t in [0, 1] and call
// update(t); t reaches exactly 1 on the frame where the duration has elapsed, so
// an action always ends exactly on its end value. Instant actions do their work
// in the first step.
#pragma once

#include <cstddef>

#include "engine/Ref.h"

namespace engine {

class Node;

// The recycled memory behind actions (see Action::operator new), also used for the
// part lists of the combining actions.
void* allocateActionBlock(std::size_t size);
void freeActionBlock(void* p, std::size_t size) noexcept;

// A standard allocator over those blocks.
template <typename T>
struct ActionBlockAllocator {
    using value_type = T;
    ActionBlockAllocator() = default;
    template <typename U>
    ActionBlockAllocator(const ActionBlockAllocator<U>& /*other*/) {}  // NOLINT(google-explicit-constructor)
    T* allocate(std::size_t n) { return static_cast<T*>(allocateActionBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { freeActionBlock(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const ActionBlockAllocator<U>& /*other*/) const {
        return true;
    }
};

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // A fresh action with the same parameters, not yet started.
    virtual Action* clone() const = 0;
    // The action that undoes this one, or null when there is none.
    virtual Action* reverse() const { return nullptr; }

    virtual void startWithTarget(Node* target);
    // Called by the manager when the action is done or removed.
    virtual void stop();
    virtual bool isDone() const { return true; }
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies the state at fraction t of the action.
    virtual void update(float /*t*/) {}

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Actions are made and dropped by the hundred in a busy frame: their memory is
    // recycled through free lists per size (per thread) instead of going back to
    // the heap. Sanitizer builds use the plain heap, so misuse is still caught.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    // Seconds.
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float duration_ = 0.0f;
};

// Tolerance in seconds when comparing accumulated frame steps with a duration.
inline constexpr double kActionTimeEpsilon = 1e-6;

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Asked of every running action on every frame, so it is here to be inlined.
    bool isDone() const override { return elapsed_ + kActionTimeEpsilon >= duration_; }
    // Seconds since start.
    double getElapsed() const { return elapsed_; }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    // Fraction of the duration reached after `elapsed` seconds (1 for a zero duration).
    float fractionAt(double elapsed) const;
    double elapsed_ = 0.0;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }

protected:
    bool done_ = false;
};

}  // namespace engine
