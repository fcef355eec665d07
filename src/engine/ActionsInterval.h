// The timed actions that change one property of their node: moves (straight and
// cubic Bezier), scale, rotation, opacity, colour and a plain delay.
//
// Each one is made by a static create() that returns an autoreleased action (null
// when the parameters make no action); node->runAction() hands it to the action
// manager, which retains it until it is done. Durations are seconds; a duration
// below 0 acts as 0 and the action then reaches its end value on its first step.
// On the step where the duration is reached update(1) places the node exactly on
// the end value.
//
// "By" actions are relative to where the node is when the action starts; MoveBy and
// the Bezier moves are also additive: whatever other actions (or game code) moved
// the node since the previous update carries over, so two MoveBy on one node add up.
// "To" actions run from the value at start to the given value.
//
// Section index: moves, Bezier moves, scale, rotation, opacity, colour, delay.
#pragma once

#include "engine/Action.h"
#include "engine/Types.h"

namespace engine {

// ---------------------------------------------------------------- moves

// Moves the node by `delta` design points over `seconds`; additive (see above).
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float seconds, const Vec2& delta);
    bool init(float seconds, const Vec2& delta);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    const Vec2& getDelta() const { return delta_; }

protected:
    ENGINE_ALLOW_CREATE;
    MoveBy() = default;

    Vec2 delta_;
    Vec2 startPosition_;     // moved along by other actions' displacement
    Vec2 previousPosition_;  // where this action last placed the node
};

// Moves the node from where it stands at start to `position`; not additive, so it
// ends exactly on `position` whatever else moved the node meanwhile.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float seconds, const Vec2& position);
    bool init(float seconds, const Vec2& position);

    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    const Vec2& getEndPosition() const { return endPosition_; }

protected:
    ENGINE_ALLOW_CREATE;
    MoveTo() = default;

    Vec2 endPosition_;
    Vec2 startPosition_;
};

// ---------------------------------------------------------------- Bezier moves

// A cubic Bezier curve from the start position: two control points and the end.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint1;
    Vec2 controlPoint2;
};

// Moves the node along a cubic Bezier curve whose points are relative to the start
// position; additive like MoveBy. At t = 1 the node stands at start + endPosition.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float seconds, const BezierConfig& config);
    bool init(float seconds, const BezierConfig& config);

    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    const BezierConfig& getConfig() const { return config_; }

    // The curve's offset from its start at fraction t: 3u²t·c1 + 3ut²·c2 + t³·end
    // with u = 1 − t (design points).
    static Vec2 offsetAt(const BezierConfig& relative, float t);

protected:
    ENGINE_ALLOW_CREATE;
    BezierBy() = default;

    BezierConfig config_;    // as given
    BezierConfig relative_;  // relative to startPosition_; what update() follows
    Vec2 startPosition_;     // moved along by other actions' displacement
    Vec2 previousPosition_;  // where this action last placed the node
};

// The Bezier move with absolute points (end and both control points are positions
// in the parent's space). It carries other actions' displacement like BezierBy;
// when nothing else moved the node it ends exactly on the end position.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float seconds, const BezierConfig& config);

    BezierTo* clone() const override;
    BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ENGINE_ALLOW_CREATE;
    BezierTo() = default;

    Vec2 originalStart_;  // the start position before any carried-over displacement
};

// ---------------------------------------------------------------- scale

// Scales the node from its scale at start to the given x and y scale.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float seconds, float scale);
    static ScaleTo* create(float seconds, float scaleX, float scaleY);
    bool init(float seconds, float scaleX, float scaleY);

    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ENGINE_ALLOW_CREATE;
    ScaleTo() = default;

    float endScaleX_ = 1.0f;
    float endScaleY_ = 1.0f;
    float startScaleX_ = 1.0f;
    float startScaleY_ = 1.0f;
};

// Multiplies the node's scale at start by the given factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float seconds, float factor);
    static ScaleBy* create(float seconds, float factorX, float factorY);
    bool init(float seconds, float factorX, float factorY);

    ScaleBy* clone() const override;
    // Null when a factor is 0 (nothing can undo scaling to nothing).
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    ENGINE_ALLOW_CREATE;
    ScaleBy() = default;
    // Start turns the factors into the end scale.
    float factorX_ = 1.0f;
    float factorY_ = 1.0f;
};

// ---------------------------------------------------------------- rotation

// Turns the node to `degrees` (clockwise) the short way round: from 350 to 10 it
// turns 20 degrees clockwise, not 340 back. Ends with getRotation() == degrees.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float seconds, float degrees);
    bool init(float seconds, float degrees);

    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ENGINE_ALLOW_CREATE;
    RotateTo() = default;

    float endAngle_ = 0.0f;
    float startAngle_ = 0.0f;
    float turn_ = 0.0f;  // degrees from start to end along the shorter way, in [-180, 180]
};

// Turns the node by `degrees` (clockwise; negative turns counter-clockwise; more
// than 360 turns more than once).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float seconds, float degrees);
    bool init(float seconds, float degrees);

    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ENGINE_ALLOW_CREATE;
    RotateBy() = default;

    float angle_ = 0.0f;
    float startAngle_ = 0.0f;
};

// ---------------------------------------------------------------- opacity

// Fades the node's own opacity (0..255) from its value at start to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float seconds, uint8_t opacity);
    bool init(float seconds, uint8_t opacity);

    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ENGINE_ALLOW_CREATE;
    FadeTo() = default;

    uint8_t endOpacity_ = 255;
    uint8_t startOpacity_ = 255;
};

// Fades to fully opaque (255); its reverse is FadeOut.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float seconds);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;

protected:
    ENGINE_ALLOW_CREATE;
    FadeIn() = default;
};

// Fades to fully transparent (0); its reverse is FadeIn.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float seconds);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;

protected:
    ENGINE_ALLOW_CREATE;
    FadeOut() = default;
};

// ---------------------------------------------------------------- colour

// Tints the node's own colour from its value at start to `color`.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float seconds, const Color3B& color);
    static TintTo* create(float seconds, uint8_t r, uint8_t g, uint8_t b);
    bool init(float seconds, const Color3B& color);

    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ENGINE_ALLOW_CREATE;
    TintTo() = default;

    Color3B endColor_;
    Color3B startColor_;
};

// ---------------------------------------------------------------- delay

// Does nothing for `seconds`; the spacer of sequences.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float seconds);
    bool init(float seconds) { return initWithDuration(seconds); }

    DelayTime* clone() const override;
    DelayTime* reverse() const override;

protected:
    ENGINE_ALLOW_CREATE;
    DelayTime() = default;
};

}  // namespace engine
