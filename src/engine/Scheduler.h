// Per-frame updates and timed callbacks, run by the director once per fixed step.
//
// Order within a frame: update callbacks by ascending priority (the action
// manager runs at the lowest), ties in order of scheduling; then timers in order
// of scheduling. Entries added during a frame first run on the next frame, so the
// order never depends on where in the frame something was scheduled. Times are
// seconds; elapsed time is kept in double so that 60 steps of 1/60 s make one second.
#pragma once

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/PointerMap.h"

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = UINT_MAX - 1;
    static constexpr int kSystemPriority = INT_MIN;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `callback(dt)` every frame for the target; one update per target.
    void scheduleUpdate(const void* target, int priority, Callback callback, bool paused);
    void unscheduleUpdate(const void* target);

    // Calls the callback every `interval` seconds (0: every frame), `repeat` further
    // times after the first (kRepeatForever: no end); the first call comes after
    // `delay` seconds (after `interval` when delay is 0). A key the target already
    // uses is replaced. The callback receives the seconds since its previous call.
    void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target, bool keepUpdate = false);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Multiplies every dt handed to callbacks; 1 by default.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    void update(float dt);

private:
    struct UpdateEntry {
        const void* target;
        int priority;
        Callback callback;
        bool paused;
        bool removed;
    };
    struct Timer {
        const void* target;
        std::string key;
        Callback callback;
        double interval;
        double delay;
        double elapsed;
        unsigned repeat;
        unsigned timesExecuted;
        bool delayDone;
        bool paused;
        bool removed;
    };

    void compact();
    template <typename Entry>
    void markRemoved(Entry& e);

    std::vector<UpdateEntry> updates_;
    std::vector<Timer> timers_;
    std::vector<UpdateEntry> pendingUpdates_;
    std::vector<Timer> pendingTimers_;
    PointerMap<int> pausedTargets_;
    // Live entries per target, so that pausing a target without entries costs nothing.
    PointerMap<int> entryCounts_;
    bool inUpdate_ = false;
    bool needsCompact_ = false;
    float timeScale_ = 1.0f;
};

}  // namespace engine
