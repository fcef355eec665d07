/*
 * Works out a node's position, scale, rotation, opacity or colour at progress t and writes it to
 * the node. init() stores the wanted end value or change, startWithTarget() samples the node's
 * current value, and update(t) computes each step from that sample, so it needs a start first.
 * Steps don't build on the previous result, which keeps rounding from piling up; the relative
 * moves only shift their start by displacement from outside. clone() and reverse() use the
 * configured values and leave the samples behind, so their result has to be started itself.
 */
#include "engine/ActionsInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace engine {
namespace {

// t == 1 is the end of every action: the caller gets the end value bit for bit,
// not start + (end - start) * 1, which can miss it by a rounding step.
float lerpTo(float start, float end, float t) { return t == 1.0f ? end : start + (end - start) * t; }

// Blends one byte in float, so a falling range can't wrap as unsigned arithmetic would: 200 to 100
// at t = 0.25 gives 200 - 25 = 175.
uint8_t lerpByte(uint8_t start, uint8_t end, float t) {
    if (t == 1.0f) return end;
    // Rounds to nearest because a bare cast truncates: 0 to 255 at t = 0.5 is 127.5 and becomes
    // 128, not 127.
    const float v = std::round(static_cast<float>(start) + (static_cast<float>(end) - start) * t);
    // The clamp has to precede the cast, since converting a float outside the byte range is
    // undefined in C++.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));  // eased t may overshoot
}

}  // namespace

// ---------------------------------------------------------------- MoveBy

MoveBy* MoveBy::create(float seconds, const Vec2& delta) { return createObject<MoveBy>(seconds, delta); }

bool MoveBy::init(float seconds, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(seconds);
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

// Both positions start equal, so the first update() sees a displacement only if something moved
// the node after the start.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startPosition_ = target->getPosition();
    previousPosition_ = startPosition_;
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the node since the last step shifts the start. With delta 100 from x = 0, the
    // node is at 50 at t = 0.5; if another action pushes it to 60, the start becomes 10 and the
    // move ends at 110. This must happen before setPosition(), which overwrites the evidence.
    startPosition_ += target_->getPosition() - previousPosition_;
    target_->setPosition(startPosition_ + delta_ * t);
    // Read back rather than remember what we asked for: a node that adjusts its
    // position must not have the adjustment counted as someone else's move.
    previousPosition_ = target_->getPosition();
}

// ---------------------------------------------------------------- MoveTo

MoveTo* MoveTo::create(float seconds, const Vec2& position) {
    return createObject<MoveTo>(seconds, position);
}

bool MoveTo::init(float seconds, const Vec2& position) {
    endPosition_ = position;
    return initWithDuration(seconds);
}

MoveTo* MoveTo::clone() const { return create(duration_, endPosition_); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startPosition_ = target->getPosition();
}

// Ignores the node's current position, so a move made by something else between two steps is
// overwritten by the next one.
void MoveTo::update(float t) {
    if (!target_) return;
    target_->setPosition(
        Vec2{lerpTo(startPosition_.x, endPosition_.x, t), lerpTo(startPosition_.y, endPosition_.y, t)});
}

// ---------------------------------------------------------------- BezierBy / BezierTo

BezierBy* BezierBy::create(float seconds, const BezierConfig& config) {
    return createObject<BezierBy>(seconds, config);
}

// Stores the points unchanged. BezierTo inherits this, so for it config_ holds absolute points and
// relative_ becomes usable only once startWithTarget() has converted them.
bool BezierBy::init(float seconds, const BezierConfig& config) {
    config_ = config;
    relative_ = config;
    return initWithDuration(seconds);
}

BezierBy* BezierBy::clone() const { return create(duration_, config_); }

BezierBy* BezierBy::reverse() const {
    // The same curve walked back from its end: the control points swap places.
    const Vec2 end = config_.endPosition;
    // Subtracting the end makes every point relative to the new start. End (100, 0) with controls
    // (20, 50) and (80, 50) becomes end (-100, 0) with controls (-20, 50) and (-80, 50).
    return create(duration_, BezierConfig{-end, config_.controlPoint2 - end, config_.controlPoint1 - end});
}

// The curve's first point is the origin, so its u³ term drops out. At t = 0.5 the weights are
// 0.375, 0.375 and 0.125; at t = 1 both control weights are 0 and the result is endPosition.
Vec2 BezierBy::offsetAt(const BezierConfig& relative, float t) {
    const float u = 1.0f - t;
    const float a = 3.0f * u * u * t;
    const float b = 3.0f * u * t * t;
    const float c = t * t * t;
    return relative.controlPoint1 * a + relative.controlPoint2 * b + relative.endPosition * c;
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    relative_ = config_;
    startPosition_ = target->getPosition();
    previousPosition_ = startPosition_;
}

void BezierBy::update(float t) {
    if (!target_) return;
    // Same carry-over as in MoveBy: the whole remaining curve shifts by what others moved the
    // node.
    startPosition_ += target_->getPosition() - previousPosition_;
    target_->setPosition(startPosition_ + offsetAt(relative_, t));
    previousPosition_ = target_->getPosition();
}

BezierTo* BezierTo::create(float seconds, const BezierConfig& config) {
    return createObject<BezierTo>(seconds, config);
}

BezierTo* BezierTo::clone() const { return create(duration_, config_); }

void BezierTo::startWithTarget(Node* target) {
    // The base has to run first: it samples startPosition_, which the conversion below subtracts.
    // It also sets relative_ to the absolute points, which must then be replaced.
    BezierBy::startWithTarget(target);
    originalStart_ = startPosition_;
    // Starting at (50, 50), an absolute end of (200, 50) becomes the offset (150, 0).
    relative_ = BezierConfig{config_.endPosition - startPosition_, config_.controlPoint1 - startPosition_,
                             config_.controlPoint2 - startPosition_};
}

void BezierTo::update(float t) {
    BezierBy::update(t);
    // An unchanged start means no displacement is being carried, so the exact end can be written;
    // start + (end - start) may miss it by a rounding step. With a carried displacement the
    // shifted end stays.
    if (target_ && t == 1.0f && startPosition_ == originalStart_) {
        target_->setPosition(config_.endPosition);
        // Without this, a further update would take the correction above for someone else's move.
        previousPosition_ = target_->getPosition();
    }
}

// ---------------------------------------------------------------- ScaleTo / ScaleBy

ScaleTo* ScaleTo::create(float seconds, float scale) { return createObject<ScaleTo>(seconds, scale, scale); }

ScaleTo* ScaleTo::create(float seconds, float scaleX, float scaleY) {
    return createObject<ScaleTo>(seconds, scaleX, scaleY);
}

bool ScaleTo::init(float seconds, float scaleX, float scaleY) {
    endScaleX_ = scaleX;
    endScaleY_ = scaleY;
    return initWithDuration(seconds);
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endScaleX_, endScaleY_); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startScaleX_ = target->getScaleX();
    startScaleY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScale(lerpTo(startScaleX_, endScaleX_, t), lerpTo(startScaleY_, endScaleY_, t));
}

ScaleBy* ScaleBy::create(float seconds, float factor) {
    return createObject<ScaleBy>(seconds, factor, factor);
}

ScaleBy* ScaleBy::create(float seconds, float factorX, float factorY) {
    return createObject<ScaleBy>(seconds, factorX, factorY);
}

// The factors are kept apart from the end scale because startWithTarget() overwrites the latter,
// while clone() and reverse() still need the former.
bool ScaleBy::init(float seconds, float factorX, float factorY) {
    factorX_ = factorX;
    factorY_ = factorY;
    return ScaleTo::init(seconds, factorX, factorY);
}

ScaleBy* ScaleBy::clone() const { return create(duration_, factorX_, factorY_); }

ScaleBy* ScaleBy::reverse() const {
    // One zero factor is enough for null, even if the other axis could be undone. Otherwise the
    // reciprocals undo the scaling: 2 becomes 0.5.
    if (factorX_ == 0.0f || factorY_ == 0.0f) return nullptr;
    return create(duration_, 1.0f / factorX_, 1.0f / factorY_);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Needs the start scale sampled by the base call: a node at 1.5 with factor 2 ends at 3. The
    // inherited update() then runs as for ScaleTo.
    endScaleX_ = startScaleX_ * factorX_;
    endScaleY_ = startScaleY_ * factorY_;
}

// ---------------------------------------------------------------- RotateTo / RotateBy

RotateTo* RotateTo::create(float seconds, float degrees) { return createObject<RotateTo>(seconds, degrees); }

bool RotateTo::init(float seconds, float degrees) {
    endAngle_ = degrees;
    return initWithDuration(seconds);
}

RotateTo* RotateTo::clone() const { return create(duration_, endAngle_); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startAngle_ = target->getRotation();
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough. From 350
    // to 10 the -340 becomes 20; from 0 to 270 the 270 becomes -90. Exactly half a turn keeps its
    // direction.
    float turn = std::fmod(endAngle_ - startAngle_, 360.0f);
    if (turn > 180.0f) turn -= 360.0f;
    if (turn < -180.0f) turn += 360.0f;
    turn_ = turn;
}

void RotateTo::update(float t) {
    if (!target_) return;
    // The last step writes the end angle itself, since start plus turn can be whole turns away:
    // 350 + 20 is 370, not 10.
    target_->setRotation(t == 1.0f ? endAngle_ : startAngle_ + turn_ * t);
}

RotateBy* RotateBy::create(float seconds, float degrees) { return createObject<RotateBy>(seconds, degrees); }

bool RotateBy::init(float seconds, float degrees) {
    angle_ = degrees;
    return initWithDuration(seconds);
}

RotateBy* RotateBy::clone() const { return create(duration_, angle_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -angle_); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startAngle_ = target->getRotation();
}

// The start angle isn't adjusted during the run, so rotation applied by others is overwritten,
// unlike displacement in MoveBy.
void RotateBy::update(float t) {
    if (!target_) return;
    target_->setRotation(startAngle_ + angle_ * t);
}

// ---------------------------------------------------------------- FadeTo / FadeIn / FadeOut

FadeTo* FadeTo::create(float seconds, uint8_t opacity) { return createObject<FadeTo>(seconds, opacity); }

bool FadeTo::init(float seconds, uint8_t opacity) {
    endOpacity_ = opacity;
    return initWithDuration(seconds);
}

FadeTo* FadeTo::clone() const { return create(duration_, endOpacity_); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startOpacity_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    target_->setOpacity(lerpByte(startOpacity_, endOpacity_, t));
}

// Fixes only the end value; the fade begins at the node's current opacity, so a node already at
// 255 shows no change.
FadeIn* FadeIn::create(float seconds) { return createObject<FadeIn>(seconds, uint8_t{255}); }
FadeIn* FadeIn::clone() const { return create(duration_); }
// Returned as FadeTo because FadeOut is a sibling class, not a kind of FadeIn.
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float seconds) { return createObject<FadeOut>(seconds, uint8_t{0}); }
FadeOut* FadeOut::clone() const { return create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

// ---------------------------------------------------------------- TintTo

TintTo* TintTo::create(float seconds, const Color3B& color) { return createObject<TintTo>(seconds, color); }

TintTo* TintTo::create(float seconds, uint8_t r, uint8_t g, uint8_t b) {
    return createObject<TintTo>(seconds, Color3B{r, g, b});
}

bool TintTo::init(float seconds, const Color3B& color) {
    endColor_ = color;
    return initWithDuration(seconds);
}

TintTo* TintTo::clone() const { return create(duration_, endColor_); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startColor_ = target->getColor();
}

// The channels are blended and rounded independently of one another.
void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B{lerpByte(startColor_.r, endColor_.r, t),
                              lerpByte(startColor_.g, endColor_.g, t),
                              lerpByte(startColor_.b, endColor_.b, t)});
}

// ---------------------------------------------------------------- DelayTime

DelayTime* DelayTime::create(float seconds) { return createObject<DelayTime>(seconds); }
DelayTime* DelayTime::clone() const { return create(duration_); }
DelayTime* DelayTime::reverse() const { return create(duration_); }

}  // namespace engine
