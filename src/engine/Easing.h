// Easing curves: pure functions that bend the elapsed fraction of an animation.
// Every curve takes t in [0, 1] (values outside are clamped) and maps 0 to 0 and
// 1 to 1 exactly; in between, back and elastic curves overshoot the [0, 1] range.
// Used by the ease actions (ActionEase.h) and by layout-timeline keyframes, which
// name their curves with easingName()/easingFromName().
#pragma once

#include <string>

namespace engine {

enum class EasingType {
    Linear,
    SineIn,
    SineOut,
    SineInOut,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    BackIn,
    BackOut,
    BackInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
};

// Number of values in EasingType.
inline constexpr int kEasingTypeCount = static_cast<int>(EasingType::ElasticInOut) + 1;

// The curve `type` at fraction t.
float applyEasing(EasingType type, float t);

// Looks a curve up by its name as layout files write it ("linear", "sineIn",
// "backInOut", ...; exact, case-sensitive). Returns false and leaves *type
// untouched for an unknown name.
[[nodiscard]] bool easingFromName(const std::string& name, EasingType* type);

// The name easingFromName() accepts for `type`; "linear" for an out-of-range value.
const char* easingName(EasingType type);

namespace easing {

// Overshoot of the back curves (about 10 % past the end).
inline constexpr float kBackOvershoot = 1.70158f;
// Period of the elastic curves, as a fraction of the whole animation.
inline constexpr float kElasticPeriod = 0.3f;

float linear(float t);

float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);

float quadIn(float t);
float quadOut(float t);
float quadInOut(float t);

float cubicIn(float t);
float cubicOut(float t);
float cubicInOut(float t);

float backIn(float t);
float backOut(float t);
float backInOut(float t);

float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);

float elasticIn(float t, float period = kElasticPeriod);
float elasticOut(float t, float period = kElasticPeriod);
float elasticInOut(float t, float period = kElasticPeriod * 1.5f);

// Power curves. easeIn is t^rate, easeOut t^(1/rate); easeInOut runs easeIn over
// the first half and its mirror over the second. A rate of 1 is linear, larger rates
// bend harder; rates <= 0 act as 1.
float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);

}  // namespace easing
}  // namespace engine
