// Actions that do their work at one moment: show, hide, toggle, place, call a
// function, remove the node. Run alone they act on their first step; inside a
// sequence they act on the frame where the sequence reaches their moment.
//
// Each one is made by a static create() returning an autoreleased action.
#pragma once

#include <functional>

#include "engine/Action.h"
#include "engine/Types.h"

namespace engine {

// Makes the node visible; its reverse is Hide.
class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;

protected:
    ENGINE_ALLOW_CREATE;
    Show() = default;
};

// Makes the node invisible; its reverse is Show.
class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;

protected:
    ENGINE_ALLOW_CREATE;
    Hide() = default;
};

// Flips the node's visibility; its own reverse.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    bool init() { return true; }
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float t) override;

protected:
    ENGINE_ALLOW_CREATE;
    ToggleVisibility() = default;
};

// Puts the node at `position` (parent's space).
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    Place* clone() const override;
    void update(float t) override;

protected:
    ENGINE_ALLOW_CREATE;
    Place() = default;
    Vec2 position_;
};

// Calls a function. An empty function is allowed and does nothing (a placeholder
// step in a sequence). The function may stop this action, the sequence it is part
// of, or every action of the node; the action manager keeps them alive until the
// frame ends. Its reverse is a copy, so a reversed sequence keeps its calls.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function);
    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float t) override;

protected:
    ENGINE_ALLOW_CREATE;
    CallFunc() = default;
    std::function<void()> function_;
};

// Calls a function with the node the action runs on; otherwise like CallFunc.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    bool init(std::function<void(Node*)> function);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;
    void update(float t) override;

protected:
    ENGINE_ALLOW_CREATE;
    CallFuncN() = default;
    std::function<void(Node*)> function_;
};

// Removes the node from its parent. With cleanup (the default) the node's actions
// and schedules stop, this one included, and the node is freed once the action
// manager lets go of it at the end of the frame's action pass (unless someone else
// retains it). Without cleanup the node keeps its (paused) actions and schedules;
// then whoever wants it back must hold a reference to it.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    RemoveSelf* clone() const override;
    void update(float t) override;

protected:
    ENGINE_ALLOW_CREATE;
    RemoveSelf() = default;
    bool cleanup_ = true;
};

}  // namespace engine
