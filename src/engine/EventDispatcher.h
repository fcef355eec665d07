// Delivers touches and keys to listeners.
//
// Order: fixed-priority listeners below 0 (ascending), then scene-graph listeners
// from the node drawn last (on top) to the node drawn first, then fixed-priority
// listeners above 0. Listeners of a paused node, of a node outside the running
// scene, and disabled listeners hear nothing. Listeners added while an event is
// being delivered first hear the next event.
#pragma once

#include <vector>

#include "engine/Event.h"

namespace engine {

class EventListener;
class EventListenerTouchOneByOne;
class Node;

class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(const Node* node, bool recursive);
    void resumeEventListenersForTarget(const Node* node, bool recursive);
    // Turns all delivery on or off (off while a scene transition runs).
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    int listenerCount() const;

    // Called by the input backend (or tests): one touch at a time, design points.
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id, const Vec2& location);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
    bool isTouchInProgress() const { return touch_ != nullptr; }

private:
    // Listeners in delivery order for the running scene.
    std::vector<EventListener*> ordered(int kind) const;
    bool isLive(const EventListener* l) const;
    void finishTouch(int phase, const Vec2& location);
    void dispatchKey(KeyCode key, bool pressed);
    void purgeRemoved();

    std::vector<EventListener*> listeners_;
    Touch* touch_ = nullptr;                             // retained while in progress
    std::vector<EventListenerTouchOneByOne*> claimers_;  // retained while the touch lasts
    unsigned nextOrder_ = 0;
    int dispatching_ = 0;
    bool enabled_ = true;
};

}  // namespace engine
