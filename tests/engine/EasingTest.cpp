/*
 * Checks the easing curves against a table of reference values, then the lookup between names and
 * types, the power curves with a free rate and the smoothness of each curve. The table drives both
 * the value test and the name test, so a new curve needs a row here to be covered by them.
 */
#include "engine/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using engine::EasingType;

// One row per curve. Three inner points are enough to tell an in, an out and an in-out form of the
// same curve apart.
struct CurveCase {
    EasingType type;
    const char* name;
    float at25;  // value at t = 0.25, from the published formula
    float at50;
    float at75;
};

// Reference values worked out by hand from the standard formulas.
const CurveCase kCurves[] = {
    {EasingType::Linear, "linear", 0.25f, 0.5f, 0.75f},
    {EasingType::SineIn, "sineIn", 0.0761205f, 0.2928932f, 0.6173166f},
    {EasingType::SineOut, "sineOut", 0.3826834f, 0.7071068f, 0.9238795f},
    {EasingType::SineInOut, "sineInOut", 0.1464466f, 0.5f, 0.8535534f},
    {EasingType::QuadIn, "quadIn", 0.0625f, 0.25f, 0.5625f},
    {EasingType::QuadOut, "quadOut", 0.4375f, 0.75f, 0.9375f},
    {EasingType::QuadInOut, "quadInOut", 0.125f, 0.5f, 0.875f},
    {EasingType::CubicIn, "cubicIn", 0.015625f, 0.125f, 0.421875f},
    {EasingType::CubicOut, "cubicOut", 0.578125f, 0.875f, 0.984375f},
    {EasingType::CubicInOut, "cubicInOut", 0.0625f, 0.5f, 0.9375f},
    // back in: t^2 ((s+1) t - s), s = 1.70158
    {EasingType::BackIn, "backIn", -0.0641366f, -0.0876975f, 0.1825903f},
    {EasingType::BackOut, "backOut", 0.8174097f, 1.0876975f, 1.0641366f},
    {EasingType::BackInOut, "backInOut", -0.0996818f, 0.5f, 1.0996818f},
    {EasingType::BounceIn, "bounceIn", 0.0273438f, 0.234375f, 0.5273438f},
    {EasingType::BounceOut, "bounceOut", 0.4726562f, 0.765625f, 0.9726562f},
    {EasingType::BounceInOut, "bounceInOut", 0.1171875f, 0.5f, 0.8828125f},
    {EasingType::ElasticIn, "elasticIn", -0.0055243f, -0.0156250f, 0.0883883f},
    {EasingType::ElasticOut, "elasticOut", 0.9116117f, 1.015625f, 1.0055243f},
    {EasingType::ElasticInOut, "elasticInOut", 0.0119687f, 0.5f, 0.9880313f},
};

TEST(EasingTest, EveryCurveStartsAtZeroEndsAtOneAndFollowsItsFormula) {
    for (const CurveCase& c : kCurves) {
        SCOPED_TRACE(c.name);
        // Both ends are compared exactly, not within a tolerance, so an animation that has run out
        // rests precisely on its target.
        EXPECT_EQ(engine::applyEasing(c.type, 0.0f), 0.0f);
        EXPECT_EQ(engine::applyEasing(c.type, 1.0f), 1.0f);
        // The references are rounded to seven decimals and the curves work in floats, so inner
        // points get a small tolerance.
        EXPECT_NEAR(engine::applyEasing(c.type, 0.25f), c.at25, 2e-5f);
        EXPECT_NEAR(engine::applyEasing(c.type, 0.5f), c.at50, 2e-5f);
        EXPECT_NEAR(engine::applyEasing(c.type, 0.75f), c.at75, 2e-5f);
        // Out-of-range input is clamped rather than extrapolated.
        EXPECT_EQ(engine::applyEasing(c.type, -0.5f), 0.0f);
        EXPECT_EQ(engine::applyEasing(c.type, 1.5f), 1.0f);
        // NaN fails every ordinary comparison and could slip through a simple clamp; it has to
        // come out as 0.
        EXPECT_EQ(engine::applyEasing(c.type, std::nanf("")), 0.0f);
    }
}

TEST(EasingTest, NamesRoundTripAndUnknownNamesAreRejected) {
    for (const CurveCase& c : kCurves) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(engine::easingName(c.type), c.name);
        EasingType parsed = EasingType::Linear;
        ASSERT_TRUE(engine::easingFromName(c.name, &parsed));
        EXPECT_EQ(parsed, c.type);
    }
    // Fails when a type is added without a row in the table, which would otherwise leave it
    // untested.
    EXPECT_EQ(sizeof(kCurves) / sizeof(kCurves[0]), static_cast<size_t>(engine::kEasingTypeCount));

    // Wrong case, an underscore, a name cut short and a trailing space: the match has to be exact.
    for (const std::string bad : {"", "SineIn", "sine_in", "bounce", "linear "}) {
        SCOPED_TRACE(bad);
        // Starts from a type that none of the bad names resembles, so a write to the output on
        // failure would show.
        EasingType untouched = EasingType::CubicOut;
        EXPECT_FALSE(engine::easingFromName(bad, &untouched));
        EXPECT_EQ(untouched, EasingType::CubicOut);
    }
}

TEST(EasingTest, BounceInMirrorsBounceOut) {
    for (int i = 0; i <= 20; ++i) {
        const float t = static_cast<float>(i) / 20.0f;
        // At t = 0.25, for example, bounceOut(0.75) is 0.9726562, and 1 minus that is 0.0273438,
        // the table's value for bounceIn.
        EXPECT_NEAR(engine::easing::bounceIn(t), 1.0f - engine::easing::bounceOut(1.0f - t), 1e-6f) << t;
    }
}

TEST(EasingTest, PowerCurvesFollowTheirRate) {
    using namespace engine::easing;
    struct Case {
        float t, rate, in, out, inOut;
    };
    const Case cases[] = {
        {0.5f, 2.0f, 0.25f, 0.7071068f, 0.5f},
        {0.25f, 2.0f, 0.0625f, 0.5f, 0.125f},
        {0.25f, 3.0f, 0.015625f, 0.6299605f, 0.0625f},
        {0.75f, 3.0f, 0.421875f, 0.9085603f, 0.9375f},
        {0.3f, 1.0f, 0.3f, 0.3f, 0.3f},
        {0.3f, 0.0f, 0.3f, 0.3f, 0.3f},  // a rate that makes no sense acts as linear
        {0.0f, 4.0f, 0.0f, 0.0f, 0.0f},
        {1.0f, 4.0f, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t=" << c.t << " rate=" << c.rate);
        EXPECT_NEAR(easeIn(c.t, c.rate), c.in, 1e-6f);
        EXPECT_NEAR(easeOut(c.t, c.rate), c.out, 1e-6f);
        EXPECT_NEAR(easeInOut(c.t, c.rate), c.inOut, 1e-6f);
    }
}

TEST(EasingTest, CurvesAreContinuousAcrossTheirPieces) {
    // A jump between the pieces of a piecewise curve shows as a visible pop.
    for (int type = 0; type < engine::kEasingTypeCount; ++type) {
        const auto e = static_cast<EasingType>(type);
        SCOPED_TRACE(engine::easingName(e));
        float prev = engine::applyEasing(e, 0.0f);
        for (int i = 1; i <= 1000; ++i) {
            const float v = engine::applyEasing(e, static_cast<float>(i) / 1000.0f);
            // Steps of 0.001 in t may change the value by less than 0.05. That leaves room for the
            // steep parts of the curves but catches a jump where two pieces meet.
            EXPECT_LT(std::fabs(v - prev), 0.05f) << "at t=" << static_cast<float>(i) / 1000.0f;
            prev = v;
        }
    }
}

}  // namespace
