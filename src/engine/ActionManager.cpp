/*
 * Steps the actions of unpaused targets each frame and copes with additions and removals that
 * callbacks make while that loop runs. There is one entry per target, found by address through a
 * table and stepped in order through a list. Removal only empties a slot, so indexes held by a
 * running loop stay valid, and actions removed in mid-update wait in a doomed list. Compaction,
 * run at the end of an update or right after a removal outside one, closes the gaps, recycles
 * emptied entries and drops the references on actions and targets.
 */
#include "engine/ActionManager.h"

#include <algorithm>
#include <cassert>

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    // Clearing everything ends in a compaction, which moves the emptied entries to the spare list,
    // where the loop below frees them.
    removeAllActions();
    for (Entry* e : spareEntries_) delete e;
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    Entry* const* e = byTarget_.find(target);
    return e ? *e : nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    assert(action && target);
    if (!action || !target) return;
    paused = paused || (!pausedTargets_.empty() && pausedTargets_.count(target) != 0);
    Entry* e = find(target);
    if (!e) {
        // A recycled entry keeps the storage of its action list.
        if (spareEntries_.empty()) {
            e = new Entry();
        } else {
            e = spareEntries_.back();
            spareEntries_.pop_back();
            e->stepCount = 0;
            e->dead = false;
        }
        e->target = target;
        e->paused = paused;
        target->retain();
        entries_.push_back(e);
        byTarget_[target] = e;
    } else if (e->dead) {
        // An entry emptied earlier in this update is still listed and still holds its reference on
        // the target, so it is revived without a second retain. An entry that is not dead keeps
        // its own pause state, and the argument is ignored.
        e->dead = false;
        e->paused = paused;
    }
    action->retain();
    e->actions.push_back(action);
    // Started last, because starting may call back into the manager and remove this very action;
    // the entry is not touched afterwards.
    action->startWithTarget(target);
}

void ActionManager::removeAt(Entry* e, size_t index) {
    Action* a = e->actions[index];
    if (!a) return;
    // The slot is emptied before stop(), so a removal made from inside stop() no longer finds the
    // action and cannot release it twice.
    e->actions[index] = nullptr;
    a->stop();
    needsCompact_ = true;
    if (inUpdate_) {
        // This may be the action update() is stepping right now, so its reference is kept until
        // compact().
        doomed_.push_back(a);
    } else {
        a->release();
    }
    const bool empty = std::all_of(e->actions.begin(), e->actions.end(), [](Action* x) { return !x; });
    if (empty) e->dead = true;
    if (!inUpdate_) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] == action) {
            removeAt(e, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            removeAt(e, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        e = find(target);  // removing may compact and drop the entry
        if (!e || i >= e->actions.size()) return;
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            removeAt(e, i);
            // The index wraps to 0 on the loop's increment. With tags 7, 7, 3 and 7 wanted, slot 0
            // is removed twice and the 3 stays.
            if (!inUpdate_) i = static_cast<size_t>(-1);  // compacted: start over
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    const bool wasInUpdate = inUpdate_;
    inUpdate_ = true;  // defer compaction until every slot is cleared
    for (size_t i = 0; i < e->actions.size(); ++i) removeAt(e, i);
    inUpdate_ = wasInUpdate;
    if (!inUpdate_) compact();
}

void ActionManager::removeAllActions() {
    const bool wasInUpdate = inUpdate_;
    inUpdate_ = true;
    for (size_t k = 0; k < entries_.size(); ++k)
        for (size_t i = 0; i < entries_[k]->actions.size(); ++i) removeAt(entries_[k], i);
    inUpdate_ = wasInUpdate;
    if (!inUpdate_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

int ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* e = find(target);
    if (!e) return 0;
    return static_cast<int>(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
}

int ActionManager::getNumberOfRunningActions() const {
    int n = 0;
    // Actions of paused targets count too; only emptied slots are left out.
    for (Entry* e : entries_) n += getNumberOfRunningActionsInTarget(e->target);
    return n;
}

void ActionManager::pauseTarget(const Node* target) {
    pausedTargets_[target] = true;
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    pausedTargets_.erase(target);
    if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    inUpdate_ = true;
    // Actions added during this update (to any target, also to one stepped later in
    // this loop) wait for the next frame.
    for (Entry* e : entries_) e->stepCount = e->actions.size();
    // Callbacks may append entries past this count, which is why the list is indexed rather than
    // iterated. Compaction waits for inUpdate_ to clear, so positions do not shift.
    const size_t entryCount = entries_.size();
    for (size_t k = 0; k < entryCount; ++k) {
        Entry* e = entries_[k];
        if (e->dead || e->paused) continue;
        const size_t n = e->stepCount;
        for (size_t i = 0; i < n && !e->paused; ++i) {
            Action* a = e->actions[i];
            if (!a) continue;
            a->step(dt);
            // The step may already have removed the action; its slot is then null and a second
            // removal is skipped.
            if (e->actions[i] == a && a->isDone()) removeAt(e, i);
        }
    }
    inUpdate_ = false;
    compact();
}

void ActionManager::compact() {
    // Releasing may free nodes whose destructors reach back here; work on copies.
    std::vector<Action*> doomed;
    doomed.swap(doomed_);
    std::vector<Node*> freedTargets;
    if (needsCompact_) {
        needsCompact_ = false;
        for (Entry* e : entries_) std::erase(e->actions, nullptr);
        size_t kept = 0;
        // Survivors slide forward in order: with A dead, B live and C dead, kept ends at 1 and the
        // list holds just B.
        for (Entry* e : entries_) {
            if (e->dead || e->actions.empty()) {
                byTarget_.erase(e->target);
                freedTargets.push_back(e->target);
                e->actions.clear();
                e->target = nullptr;
                spareEntries_.push_back(e);
            } else {
                entries_[kept++] = e;
            }
        }
        entries_.resize(kept);
    }
    // The tables are settled by now, so a nested call sees a consistent state. Targets are let go
    // only after the actions that ran on them.
    for (Action* a : doomed) a->release();
    for (Node* n : freedTargets) n->release();
}

}  // namespace engine
