/*
 * Computes progress curves and finds them by enum value or by name. Each public curve first passes
 * t through atEdge(), so its formula sees only values strictly between 0 and 1. applyEasing(),
 * easingName() and easingFromName() share one table whose order must follow EasingType; the power
 * curves need a rate and are therefore called directly. Nothing here keeps state between calls.
 */
#include "engine/Easing.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace easing {
namespace {

constexpr double kPi = std::numbers::pi;
// The sine curves work in float: a float t has 24 bits, and so has what they give.
constexpr float kPiF = std::numbers::pi_v<float>;
constexpr float kHalfPiF = kPiF / 2.0f;

// Every curve is pinned at both ends so that rounding never leaves an animation a
// hair short of its start or end value.
bool atEdge(float t, float* out) {
    if (!(t > 0.0f)) {  // also catches NaN
        *out = 0.0f;
        return true;
    }
    if (t >= 1.0f) {
        *out = 1.0f;
        return true;
    }
    return false;
}

// Four parabolas with the same steepness, each shifted to its own low point. Because 2.75 squared
// is 7.5625, the first reaches exactly 1 at t = 1/2.75, and the later ones dip to 0.75, 0.9375 and
// 0.984375 and meet at 1. For t = 0.5 the second applies: t becomes about -0.04545, giving
// 0.015625 + 0.75 = 0.765625.
double bounceOutRaw(double t) {
    constexpr double k = 7.5625;
    if (t < 1.0 / 2.75) return k * t * t;
    if (t < 2.0 / 2.75) {
        t -= 1.5 / 2.75;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return k * t * t + 0.984375;
}

// A NaN rate fails the comparison as well and so acts as 1.
double powerIn(double t, double rate) { return std::pow(t, rate > 0.0 ? rate : 1.0); }

}  // namespace

// Returns from the curve that uses it, not just from the macro. The do/while wrapper makes it a
// single statement that takes a semicolon.
#define EASING_EDGES(t)                        \
    do {                                       \
        float edge_;                           \
        if (atEdge((t), &edge_)) return edge_; \
    } while (false)

float linear(float t) {
    EASING_EDGES(t);
    return t;
}

float sineIn(float t) {
    EASING_EDGES(t);
    return 1.0f - std::cos(t * kHalfPiF);
}

float sineOut(float t) {
    EASING_EDGES(t);
    return std::sin(t * kHalfPiF);
}

float sineInOut(float t) {
    EASING_EDGES(t);
    return -0.5f * (std::cos(kPiF * t) - 1.0f);
}

float quadIn(float t) {
    EASING_EDGES(t);
    return t * t;
}

float quadOut(float t) {
    EASING_EDGES(t);
    // Equals 1 - (1 - t)^2, the mirror of quadIn: 0.25 gives 0.4375.
    return t * (2.0f - t);
}

float quadInOut(float t) {
    EASING_EDGES(t);
    if (t < 0.5f) return 2.0f * t * t;
    const float u = 1.0f - t;
    return 1.0f - 2.0f * u * u;
}

float cubicIn(float t) {
    EASING_EDGES(t);
    return t * t * t;
}

float cubicOut(float t) {
    EASING_EDGES(t);
    const float u = t - 1.0f;
    return u * u * u + 1.0f;
}

float cubicInOut(float t) {
    EASING_EDGES(t);
    if (t < 0.5f) return 4.0f * t * t * t;
    // u runs from -1 to 0 over the second half, so t = 0.75 gives u = -0.5 and a result of 0.9375.
    // Both halves meet at 0.5.
    const float u = 2.0f * t - 2.0f;
    return 0.5f * u * u * u + 1.0f;
}

float backIn(float t) {
    EASING_EDGES(t);
    const double s = kBackOvershoot;
    // Negative while t is below s / (s + 1), about 0.63; t = 0.5 gives roughly -0.088. Callers
    // must accept values outside [0, 1].
    return static_cast<float>(t * t * ((s + 1.0) * t - s));
}

float backOut(float t) {
    EASING_EDGES(t);
    const double s = kBackOvershoot;
    const double u = t - 1.0;
    // Same as 1 - backIn(1 - t), so it rises above 1 before settling: t = 0.5 gives roughly 1.088.
    return static_cast<float>(u * u * ((s + 1.0) * u + s) + 1.0);
}

float backInOut(float t) {
    EASING_EDGES(t);
    // Each half is drawn at half height, which would halve the overshoot; the larger s keeps it at
    // about 10 %.
    const double s = kBackOvershoot * 1.525;
    double u = t * 2.0;
    if (u < 1.0) return static_cast<float>(0.5 * (u * u * ((s + 1.0) * u - s)));
    u -= 2.0;
    return static_cast<float>(0.5 * (u * u * ((s + 1.0) * u + s) + 2.0));
}

float bounceOut(float t) {
    EASING_EDGES(t);
    return static_cast<float>(bounceOutRaw(t));
}

float bounceIn(float t) {
    EASING_EDGES(t);
    // Bounce-out turned around in both time and value, so the small bounces come first.
    return static_cast<float>(1.0 - bounceOutRaw(1.0 - t));
}

float bounceInOut(float t) {
    EASING_EDGES(t);
    // First half is bounce-in at double speed and half height: t = 0.25 gives 0.5 * (1 -
    // 0.765625), about 0.117.
    if (t < 0.5f) return static_cast<float>(0.5 * (1.0 - bounceOutRaw(1.0 - 2.0 * t)));
    return static_cast<float>(0.5 * bounceOutRaw(2.0 * t - 1.0) + 0.5);
}

float elasticIn(float t, float period) {
    EASING_EDGES(t);
    const double p = period > 0.0f ? period : kElasticPeriod;
    // A quarter-period shift puts the sine at -1 when u is 0, so the formula arrives at 1 as t
    // nears 1. At the other end about 2^-10 of the swing can remain, which the edge check hides.
    const double s = p / 4.0;
    const double u = t - 1.0;
    return static_cast<float>(-std::pow(2.0, 10.0 * u) * std::sin((u - s) * 2.0 * kPi / p));
}

float elasticOut(float t, float period) {
    EASING_EDGES(t);
    const double p = period > 0.0f ? period : kElasticPeriod;
    const double s = p / 4.0;
    // Here the quarter-period shift makes the formula start at 1 - 1 = 0, and the swing fades
    // around 1 as t grows.
    return static_cast<float>(std::pow(2.0, -10.0 * t) * std::sin((t - s) * 2.0 * kPi / p) + 1.0);
}

float elasticInOut(float t, float period) {
    EASING_EDGES(t);
    // The fallback matches this function's own default period, which is 1.5 times that of the
    // other two.
    const double p = period > 0.0f ? period : kElasticPeriod * 1.5;
    const double s = p / 4.0;
    const double u = 2.0 * t - 1.0;
    const double wave = std::sin((u - s) * 2.0 * kPi / p);
    // At u = 0 the wave is -1, so both branches give 0.5 and the halves join without a jump.
    if (u < 0.0) return static_cast<float>(-0.5 * std::pow(2.0, 10.0 * u) * wave);
    return static_cast<float>(0.5 * std::pow(2.0, -10.0 * u) * wave + 1.0);
}

float easeIn(float t, float rate) {
    EASING_EDGES(t);
    return static_cast<float>(powerIn(t, rate));
}

float easeOut(float t, float rate) {
    EASING_EDGES(t);
    const double r = rate > 0.0f ? rate : 1.0;
    // With rate 2, t = 0.25 gives 0.5. The fallback to 1 also avoids dividing by zero.
    return static_cast<float>(std::pow(static_cast<double>(t), 1.0 / r));
}

float easeInOut(float t, float rate) {
    EASING_EDGES(t);
    const double u = 2.0 * t;
    if (u < 1.0) return static_cast<float>(0.5 * powerIn(u, rate));
    // With rate 2, t = 0.75 gives u = 1.5 and 1 - 0.5 * 0.25 = 0.875, mirroring the 0.125 at t =
    // 0.25.
    return static_cast<float>(1.0 - 0.5 * powerIn(2.0 - u, rate));
}

#undef EASING_EDGES

}  // namespace easing

namespace {

struct EasingEntry {
    EasingType type;
    const char* name;
    float (*fn)(float);
};

// Default arguments are not part of a function's type, so these wrappers supply the period and fit
// the table's one-argument pointer.
float elasticInDefault(float t) { return easing::elasticIn(t); }
float elasticOutDefault(float t) { return easing::elasticOut(t); }
float elasticInOutDefault(float t) { return easing::elasticInOut(t); }

// In EasingType order: kEasingTable[int(type)] is the entry of `type`.
constexpr EasingEntry kEasingTable[] = {
    {EasingType::Linear, "linear", easing::linear},
    {EasingType::SineIn, "sineIn", easing::sineIn},
    {EasingType::SineOut, "sineOut", easing::sineOut},
    {EasingType::SineInOut, "sineInOut", easing::sineInOut},
    {EasingType::QuadIn, "quadIn", easing::quadIn},
    {EasingType::QuadOut, "quadOut", easing::quadOut},
    {EasingType::QuadInOut, "quadInOut", easing::quadInOut},
    {EasingType::CubicIn, "cubicIn", easing::cubicIn},
    {EasingType::CubicOut, "cubicOut", easing::cubicOut},
    {EasingType::CubicInOut, "cubicInOut", easing::cubicInOut},
    {EasingType::BackIn, "backIn", easing::backIn},
    {EasingType::BackOut, "backOut", easing::backOut},
    {EasingType::BackInOut, "backInOut", easing::backInOut},
    {EasingType::BounceIn, "bounceIn", easing::bounceIn},
    {EasingType::BounceOut, "bounceOut", easing::bounceOut},
    {EasingType::BounceInOut, "bounceInOut", easing::bounceInOut},
    {EasingType::ElasticIn, "elasticIn", elasticInDefault},
    {EasingType::ElasticOut, "elasticOut", elasticOutDefault},
    {EasingType::ElasticInOut, "elasticInOut", elasticInOutDefault},
};
// Catches a missing or extra entry, but not two entries in the wrong order.
static_assert(sizeof(kEasingTable) / sizeof(kEasingTable[0]) == kEasingTypeCount);

const EasingEntry& entryOf(EasingType type) {
    const int i = static_cast<int>(type);
    // An out-of-range value, such as a bad cast from an int, falls back to the linear entry
    // instead of reading past the table.
    return (i >= 0 && i < kEasingTypeCount) ? kEasingTable[i] : kEasingTable[0];
}

}  // namespace

float applyEasing(EasingType type, float t) { return entryOf(type).fn(t); }

bool easingFromName(const std::string& name, EasingType* type) {
    for (const EasingEntry& e : kEasingTable) {
        if (name == e.name) {
            // A null type is allowed and turns the call into a test of whether the name exists.
            if (type) *type = e.type;
            return true;
        }
    }
    return false;
}

const char* easingName(EasingType type) { return entryOf(type).name; }

}  // namespace engine
