// Every action of the engine in one include: the single-property actions
// (ActionsInterval.h), the instants (ActionsInstant.h) and, here, the actions that
// combine others: Sequence, Spawn, Repeat, RepeatForever and Speed.
//
// A combining action retains the actions it is made of. Timing is exact at the
// fixed step: each part is handed update(1) on the frame where its end is reached,
// instants run on the frame where their moment is reached, and a large dt that
// skips past several parts still hands every one of them its end state, in order.
// Callbacks of a part may stop the whole action; the rest of that frame's work is
// then skipped.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Action.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"

namespace engine {

// Runs actions one after another; its duration is the sum of theirs. Time only
// moves forward across parts: an eased time that swings back stays within the
// current part. A zero-length sequence (only instants, or nothing) completes on
// its first step.
class Sequence final : public ActionInterval {
public:
    // Sequence::create(a, b, c...). Null arguments are skipped, so a trailing null
    // is harmless.
    template <typename... More>
    requires(std::convertible_to<More, FiniteTimeAction*>&&...) static Sequence* create(
        FiniteTimeAction* first, More... more) {
        FiniteTimeAction* const parts[] = {first, static_cast<FiniteTimeAction*>(more)...};
        return createFrom(parts);
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // The same from any run of parts (an array, a vector), without copying the list.
    static Sequence* createFrom(std::span<FiniteTimeAction* const> actions);
    bool init(std::span<FiniteTimeAction* const> actions);

    Sequence* clone() const override;
    // The parts reversed, in reverse order; null when a part has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

    size_t getActionCount() const { return parts_.size(); }

protected:
    ENGINE_ALLOW_CREATE;
    Sequence() = default;
    // Brings the parts to `time` seconds since start; toEnd finishes every part.
    void advance(double time, bool toEnd);

    struct Part {
        RefPtr<FiniteTimeAction> action;
        double end = 0.0;  // seconds from start to the end of this part
    };
    std::vector<Part, ActionBlockAllocator<Part>> parts_;
    size_t current_ = 0;  // the part in progress
    bool currentStarted_ = false;
    uint32_t run_ = 0;  // changes on start and stop: a part's callback that stops us ends our loop
};

// Runs actions side by side, all starting together; its duration is the longest
// one's. Each part gets its end state on the frame where its own duration is reached.
class Spawn final : public ActionInterval {
public:
    // Spawn::create(a, b, c...). Null arguments are skipped.
    template <typename... More>
    requires(std::convertible_to<More, FiniteTimeAction*>&&...) static Spawn* create(FiniteTimeAction* first,
                                                                                     More... more) {
        FiniteTimeAction* const parts[] = {first, static_cast<FiniteTimeAction*>(more)...};
        return createFrom(parts);
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    // The same from any run of parts (an array, a vector), without copying the list.
    static Spawn* createFrom(std::span<FiniteTimeAction* const> actions);
    bool init(std::span<FiniteTimeAction* const> actions);

    Spawn* clone() const override;
    // The parts reversed, shorter ones delayed so that all end together; null when a
    // part has no reverse.
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

protected:
    ENGINE_ALLOW_CREATE;
    Spawn() = default;
    void advance(double time, bool toEnd);

    struct Part {
        RefPtr<FiniteTimeAction> action;
        bool finished = false;  // has had its end state
    };
    std::vector<Part, ActionBlockAllocator<Part>> parts_;
    uint32_t run_ = 0;
};

// Runs an action `times` times back to back (duration: times × its duration). Time
// left over when one run ends goes into the next, and every run reaches its end,
// so the callbacks inside run exactly `times` times. times = 0 does nothing.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    unsigned getTimes() const { return times_; }

protected:
    ENGINE_ALLOW_CREATE;
    Repeat() = default;
    void advance(double time, bool toEnd);

    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    unsigned cycle_ = 0;  // runs completed
    bool innerStarted_ = false;
    uint32_t run_ = 0;
};

// Runs an action again and again until it is stopped; never done. Leftover time
// carries into the next run as with Repeat (a large dt may complete several runs in
// one step; an action of zero duration runs once per step). Meant to be run on a
// node or under Speed, not inside a sequence or spawn (it would never end there).
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    ENGINE_ALLOW_CREATE;
    RepeatForever() = default;

    RefPtr<ActionInterval> inner_;
    double cycleElapsed_ = 0.0;  // seconds into the current run
    uint32_t run_ = 0;
};

// Runs an action faster or slower: 2 runs it at double speed, 0.5 at half, 0 holds
// it still (negative speeds act as 0). The speed may change while it runs.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    bool init(ActionInterval* action, float speed);

    Speed* clone() const override;
    Speed* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;

    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed > 0.0f ? speed : 0.0f; }
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    ENGINE_ALLOW_CREATE;
    Speed() = default;

    RefPtr<ActionInterval> inner_;
    float speed_ = 1.0f;
};

}  // namespace engine
