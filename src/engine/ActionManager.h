// Runs every node's actions once per frame, targets in the order their first
// action arrived and each target's actions in the order they were added.
// The manager retains a target while it has actions and each action until it is
// done or removed. Actions added during a frame first step on the next frame.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/PointerMap.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    int getNumberOfRunningActionsInTarget(const Node* target) const;
    int getNumberOfRunningActions() const;

    // A paused target stays paused for actions added later, until resumed.
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    // Called by a node's destructor so that its address carries no pause over.
    void forgetTarget(const Node* target) { pausedTargets_.erase(target); }

    void update(float dt);

private:
    struct Entry {
        Node* target = nullptr;
        std::vector<Action*> actions;  // null slots are removed actions awaiting compaction
        size_t stepCount = 0;          // actions present when the current update began
        bool paused = false;
        bool dead = false;
    };

    Entry* find(const Node* target) const;
    void removeAt(Entry* e, size_t index);
    void compact();

    std::vector<Entry*> entries_;
    // Flat tables: targets come and go with every animation.
    PointerMap<Entry*> byTarget_;
    PointerMap<bool> pausedTargets_;
    std::vector<Entry*> spareEntries_;  // emptied entries kept for the next targets
    std::vector<Action*> doomed_;       // removed while stepping; released after the frame
    bool inUpdate_ = false;
    bool needsCompact_ = false;
};

}  // namespace engine
