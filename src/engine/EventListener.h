// Listeners registered with the event dispatcher. A listener is either tied to a
// node (scene-graph priority: the node drawn on top hears first, and the listener
// is paused while its node is not in the running scene) or has a fixed priority
// (negative hear before scene-graph listeners, positive after).
#pragma once

#include <functional>

#include "engine/Event.h"
#include "engine/Ref.h"

namespace engine {

class EventListener : public Ref {
public:
    enum class Kind { TouchOneByOne, Keyboard };
    Kind getKind() const { return kind_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    bool isPaused() const { return paused_; }
    Node* getNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

protected:
    explicit EventListener(Kind kind) : kind_(kind) {}

private:
    friend class EventDispatcher;
    Kind kind_;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    unsigned order_ = 0;  // order of registration, for ties
};

// Single-touch listener: onTouchBegan returns true to claim the touch; every
// listener that claimed it then hears its moves and its end. With swallowing on,
// a claimed touch is not offered to the listeners below.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }

private:
    ENGINE_ALLOW_CREATE;
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
    friend class EventDispatcher;
    bool swallow_ = false;
    bool claimed_ = false;  // claimed the touch now in progress
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    bool init() { return true; }

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    ENGINE_ALLOW_CREATE;
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
};

}  // namespace engine
