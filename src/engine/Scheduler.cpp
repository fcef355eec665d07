/*
 * Keeps two lists of callbacks, per-frame updates sorted by priority and timers in scheduling
 * order, and runs both from update(). While a frame runs, the lists never change size: additions
 * go to pending lists and removals only mark entries, and compact() applies both at the end.
 * Outside a frame, changes take effect at once. A count of live entries per target lets most calls
 * return early without searching the lists, so every entry added must raise it and every removal
 * must go through markRemoved().
 */
#include "engine/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Tolerance for comparing accumulated float steps with a duration.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void Scheduler::scheduleUpdate(const void* target, int priority, Callback callback, bool paused) {
    // Dropping the old entry first keeps one update per target, and a replaced update goes behind
    // others of equal priority.
    unscheduleUpdate(target);
    paused = paused || isTargetPaused(target);
    UpdateEntry e{target, priority, std::move(callback), paused, false};
    ++entryCounts_[target];
    if (inUpdate_) {
        pendingUpdates_.push_back(std::move(e));
        return;
    }
    // upper_bound finds the place after all entries of equal priority: adding priority 0 to -1, 0,
    // 0, 5 puts it just before the 5, so ties stay in scheduling order.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                               [](int p, const UpdateEntry& u) { return p < u.priority; });
    updates_.insert(at, std::move(e));
}

void Scheduler::unscheduleUpdate(const void* target) {
    // Outside a frame the lists are always compacted, so a target without live
    // entries has nothing to drop (most nodes: every cleanup asks).
    if (!entryCounts_.count(target)) return;
    auto drop = [&](std::vector<UpdateEntry>& list) {
        for (UpdateEntry& u : list) {
            if (u.target == target && !u.removed) markRemoved(u);
        }
    };
    drop(updates_);
    drop(pendingUpdates_);
    if (!inUpdate_) compact();
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    unschedule(key, target);
    paused = paused || isTargetPaused(target);
    // Negative intervals and delays count as 0. Without a delay the timer starts with delayDone
    // set, so its first call waits for the interval instead.
    Timer t{target,
            key,
            std::move(callback),
            std::max(0.0, double(interval)),
            std::max(0.0, double(delay)),
            0.0,
            repeat,
            0,
            delay <= 0.0f,
            paused,
            false};
    ++entryCounts_[target];
    if (inUpdate_) {
        pendingTimers_.push_back(std::move(t));
    } else {
        timers_.push_back(std::move(t));
    }
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (!entryCounts_.count(target)) return;
    auto drop = [&](std::vector<Timer>& list) {
        for (Timer& t : list) {
            if (!t.removed && t.target == target && t.key == key) markRemoved(t);
        }
    };
    drop(timers_);
    drop(pendingTimers_);
    if (!inUpdate_) compact();
}

void Scheduler::unscheduleAllForTarget(const void* target, bool keepUpdate) {
    if (!entryCounts_.count(target)) {
        // The pause flag can exist without entries and is keyed by address, so it is erased here
        // too; otherwise a later object at the same address would start paused.
        if (!keepUpdate) pausedTargets_.erase(target);
        return;
    }
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list) {
            if (!t.removed && t.target == target) markRemoved(t);
        }
    }
    if (!keepUpdate) {
        unscheduleUpdate(target);
        pausedTargets_.erase(target);
    }
    // Still needed after unscheduleUpdate(): that returns before compacting when the timers marked
    // above were the target's last live entries.
    if (!inUpdate_) compact();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&timers_, &pendingTimers_})
        for (Timer& t : *list)
            if (!t.removed) markRemoved(t);
    for (auto* list : {&updates_, &pendingUpdates_})
        for (UpdateEntry& u : *list)
            if (!u.removed) markRemoved(u);
    pausedTargets_.clear();
    needsCompact_ = true;
    if (!inUpdate_) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    if (!entryCounts_.count(target)) return false;
    for (const auto* list : {&timers_, &pendingTimers_})
        for (const Timer& t : *list)
            if (!t.removed && t.target == target && t.key == key) return true;
    return false;
}

void Scheduler::pauseTarget(const void* target) {
    // The flag is stored even for a target without entries, so that whatever it schedules later
    // starts paused.
    pausedTargets_[target] = 1;
    if (!entryCounts_.count(target)) return;
    for (auto* list : {&timers_, &pendingTimers_})
        for (Timer& t : *list)
            if (t.target == target) t.paused = true;
    for (auto* list : {&updates_, &pendingUpdates_})
        for (UpdateEntry& u : *list)
            if (u.target == target) u.paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    // This also wakes entries that were scheduled with paused set to true, not just those stopped
    // by pauseTarget().
    pausedTargets_.erase(target);
    if (!entryCounts_.count(target)) return;
    for (auto* list : {&timers_, &pendingTimers_})
        for (Timer& t : *list)
            if (t.target == target) t.paused = false;
    for (auto* list : {&updates_, &pendingUpdates_})
        for (UpdateEntry& u : *list)
            if (u.target == target) u.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const { return pausedTargets_.count(target) != 0; }

void Scheduler::update(float rawDt) {
    const float dt = rawDt * timeScale_;
    inUpdate_ = true;

    // Callbacks may schedule or unschedule anything; indices stay valid because
    // additions wait in the pending lists and removals only mark entries.
    for (size_t i = 0; i < updates_.size(); ++i) {
        // Checked at the moment of each call, so an entry removed or paused by an earlier callback
        // is skipped in this same frame.
        if (updates_[i].removed || updates_[i].paused) continue;
        Callback cb = updates_[i].callback;  // the entry may be dropped by its own call
        cb(dt);
    }

    for (size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        if (t.removed || t.paused) continue;
        t.elapsed += dt;
        bool fire = false;
        if (!t.delayDone) {
            // With delay 0.5 and interval 0.1, the first call comes at 0.5 s and later ones 0.1 s
            // apart, because the delay replaces the first interval.
            if (t.elapsed + kTimeEpsilon >= t.delay) {
                fire = true;
                t.delayDone = true;
            }
        } else if (t.elapsed + kTimeEpsilon >= t.interval) {
            fire = true;
        }
        if (!fire) continue;
        const float since = static_cast<float>(t.elapsed);
        // The overshoot is dropped, not carried over: an interval of 0.025 s at steps of 1/60 s
        // fires on every second step, about 0.033 s apart. A timer fires at most once per frame.
        t.elapsed = 0.0;
        ++t.timesExecuted;
        // repeat counts the calls after the first, so with repeat 2 the third call is the last.
        const bool last = t.repeat != kRepeatForever && t.timesExecuted > t.repeat;
        Callback cb = t.callback;
        // Marked before the call, so the callback already sees its key as free and can schedule it
        // again. The copy above is needed because marking clears the stored callback.
        if (last) markRemoved(timers_[i]);
        cb(since);
    }

    inUpdate_ = false;
    compact();
}

template <typename Entry>
void Scheduler::markRemoved(Entry& e) {
    // Call this once per entry, since each call lowers the target's live count. Clearing the
    // callback releases what it captured now, not at compaction.
    e.removed = true;
    e.callback = nullptr;
    needsCompact_ = true;
    if (int* n = entryCounts_.find(e.target); n && --*n <= 0) entryCounts_.erase(e.target);
}

void Scheduler::compact() {
    if (needsCompact_) {
        std::erase_if(updates_, [](const UpdateEntry& u) { return u.removed; });
        std::erase_if(timers_, [](const Timer& t) { return t.removed; });
        needsCompact_ = false;
    }
    // Pending updates are merged in the order they were added, which keeps ties in scheduling
    // order. Entries cancelled while still waiting are skipped and never run.
    for (UpdateEntry& u : pendingUpdates_) {
        if (u.removed) continue;
        auto at = std::upper_bound(updates_.begin(), updates_.end(), u.priority,
                                   [](int p, const UpdateEntry& e) { return p < e.priority; });
        updates_.insert(at, std::move(u));
    }
    pendingUpdates_.clear();
    for (Timer& t : pendingTimers_)
        if (!t.removed) timers_.push_back(std::move(t));
    pendingTimers_.clear();
}

}  // namespace engine
