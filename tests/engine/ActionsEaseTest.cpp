/*
 * Runs eased actions on nodes of a stepped scene and holds them against the plain easing
 * functions. A table pairs a way of wrapping an action with the curve it should follow, and two
 * tests go through it: one compares positions frame by frame, the other plays action, reverse and
 * clone in turn. The remaining tests check the mirror rule on the bare curves, callbacks under
 * curves that overshoot, and creation without an inner action. Time is counted in frames, 60 to
 * the second.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SceneFixture.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/Easing.h"
#include "engine/Node.h"

namespace {

using engine::ActionInterval;
using engine::EasingType;
using engine::MoveBy;
using engine::Node;
using engine::Vec2;

class ActionsEaseTest : public testing_support::SceneFixture {
protected:
    Node* addNode() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
};

// `wrap` must return a new eased action around the one it is given, and `curve` maps progress from
// 0 to 1 onto the fraction of the path covered.
struct EaseCase {
    const char* name;
    std::function<ActionInterval*(ActionInterval*)> wrap;
    std::function<float(float)> curve;
};

// An entry added here is picked up by both table tests, so its ease must keep the inner duration
// and have a reverse and a clone. Curves that take a rate are wrapped in a lambda with the same
// rate as the action, or the two sides would not match.
const EaseCase kEases[] = {
    {"EaseSineIn", [](ActionInterval* a) { return engine::EaseSineIn::create(a); }, engine::easing::sineIn},
    {"EaseSineOut", [](ActionInterval* a) { return engine::EaseSineOut::create(a); },
     engine::easing::sineOut},
    {"EaseSineInOut", [](ActionInterval* a) { return engine::EaseSineInOut::create(a); },
     engine::easing::sineInOut},
    {"EaseQuadIn", [](ActionInterval* a) { return engine::EaseQuadIn::create(a); }, engine::easing::quadIn},
    {"EaseQuadOut", [](ActionInterval* a) { return engine::EaseQuadOut::create(a); },
     engine::easing::quadOut},
    {"EaseQuadInOut", [](ActionInterval* a) { return engine::EaseQuadInOut::create(a); },
     engine::easing::quadInOut},
    {"EaseCubicInOut", [](ActionInterval* a) { return engine::EaseCubicInOut::create(a); },
     engine::easing::cubicInOut},
    {"EaseBackIn", [](ActionInterval* a) { return engine::EaseBackIn::create(a); }, engine::easing::backIn},
    {"EaseBackOut", [](ActionInterval* a) { return engine::EaseBackOut::create(a); },
     engine::easing::backOut},
    {"EaseBackInOut", [](ActionInterval* a) { return engine::EaseBackInOut::create(a); },
     engine::easing::backInOut},
    {"EaseBounceIn", [](ActionInterval* a) { return engine::EaseBounceIn::create(a); },
     engine::easing::bounceIn},
    {"EaseBounceOut", [](ActionInterval* a) { return engine::EaseBounceOut::create(a); },
     engine::easing::bounceOut},
    {"EaseBounceInOut", [](ActionInterval* a) { return engine::EaseBounceInOut::create(a); },
     engine::easing::bounceInOut},
    {"EaseElasticOut", [](ActionInterval* a) { return engine::EaseElasticOut::create(a); },
     [](float t) { return engine::easing::elasticOut(t); }},
    {"EaseCurve cubicIn", [](ActionInterval* a) { return engine::EaseCurve::create(a, EasingType::CubicIn); },
     engine::easing::cubicIn},
    {"EaseIn rate 3", [](ActionInterval* a) { return engine::EaseIn::create(a, 3.0f); },
     [](float t) { return engine::easing::easeIn(t, 3.0f); }},
    {"EaseOut rate 3", [](ActionInterval* a) { return engine::EaseOut::create(a, 3.0f); },
     [](float t) { return engine::easing::easeOut(t, 3.0f); }},
    {"EaseInOut rate 2.5", [](ActionInterval* a) { return engine::EaseInOut::create(a, 2.5f); },
     [](float t) { return engine::easing::easeInOut(t, 2.5f); }},
};

TEST_F(ActionsEaseTest, EasedMovesFollowTheirCurveAndLandExactlyOnTheEnd) {
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        // 0.3 has no exact float form, so the exact check at the end also shows that no rounding
        // error gathers over the frames.
        n->setPosition(0.3f, 0.0f);
        ActionInterval* eased = c.wrap(MoveBy::create(1.0f, Vec2{100.0f, 0.0f}));
        ASSERT_NE(eased, nullptr);
        EXPECT_EQ(eased->getDuration(), 1.0f);
        n->runAction(eased);
        // Stops at frame 59 because the last frame is held to exact equality below. For a
        // quadratic ease-in, frame 30 gives t 0.5, a curve value of 0.25 and an expected x of
        // 25.3.
        for (int frame = 1; frame < 60; ++frame) {
            step(1);
            const float t = static_cast<float>(frame) / 60.0f;
            // Over a path of 100 units this tolerance allows an error of 2e-5 in the curve value.
            ASSERT_NEAR(n->getPositionX(), 0.3f + 100.0f * c.curve(t), 2e-3f) << "frame " << frame;
        }
        step(1);
        EXPECT_EQ(n->getPositionX(), 0.3f + 100.0f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0);
        n->removeFromParent();
    }
}

TEST_F(ActionsEaseTest, ReversedEasesMirrorTheCurveAndReturnToTheStart) {
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        ActionInterval* eased = c.wrap(engine::MoveBy::create(0.5f, Vec2{0.0f, 40.0f}));
        // Reverse and clone are both taken before `eased` runs, and the RefPtrs keep them alive
        // through the steps until their turn comes.
        const engine::RefPtr<ActionInterval> back = eased->reverse();
        ASSERT_TRUE(back);
        const engine::RefPtr<ActionInterval> copy = eased->clone();
        ASSERT_TRUE(copy);
        n->runAction(eased);
        step(30);
        // The first 30 steps bring y to 40, these must take it back to 0, and the clone then
        // climbs to 40 again. Running the three in another order would break the expected
        // positions.
        n->runAction(back.get());
        step(30);
        EXPECT_NEAR(n->getPositionY(), 0.0f, 1e-4f);
        n->runAction(copy.get());
        step(30);
        EXPECT_EQ(n->getPositionY(), 40.0f);
        n->removeFromParent();
    }
    // In and Out swap; InOut stays.
    auto* sineIn = engine::EaseSineIn::create(MoveBy::create(1.0f, Vec2{}));
    // The casts check the class of the reverse, since a wrong curve with the same end point would
    // still pass the position checks above.
    EXPECT_NE(dynamic_cast<engine::EaseSineOut*>(sineIn->reverse()), nullptr);
    auto* bounceOut = engine::EaseBounceOut::create(MoveBy::create(1.0f, Vec2{}));
    EXPECT_NE(dynamic_cast<engine::EaseBounceIn*>(bounceOut->reverse()), nullptr);
    auto* backInOut = engine::EaseBackInOut::create(MoveBy::create(1.0f, Vec2{}));
    EXPECT_NE(dynamic_cast<engine::EaseBackInOut*>(backInOut->reverse()), nullptr);
    // EaseCurve is one class for all its curves, so here the swap shows in the easing type and not
    // in the class.
    EXPECT_EQ(engine::EaseCurve::create(MoveBy::create(1.0f, Vec2{}), EasingType::ElasticIn)
                  ->reverse()
                  ->getEasingType(),
              EasingType::ElasticOut);
    // MoveTo has no reverse, which leaves the ease nothing to wrap, so it returns null as well.
    EXPECT_EQ(engine::EaseBackOut::create(engine::MoveTo::create(1.0f, Vec2{}))->reverse(), nullptr);
}

TEST_F(ActionsEaseTest, MirroredCurvesAreTheTimeReversedOriginals) {
    // Playing a reversed eased action must retrace the original path: the mirror of
    // curve f is 1 - f(1 - t).
    for (int i = 0; i < engine::kEasingTypeCount; ++i) {
        const auto type = static_cast<EasingType>(i);
        SCOPED_TRACE(engine::easingName(type));
        const EasingType mirror = engine::mirroredEasing(type);
        // The 21 points include both ends. For a quadratic ease-in at t 0.25 the mirror must give
        // 1 - 0.75 * 0.75 = 0.4375, which is the quadratic ease-out.
        for (int k = 0; k <= 20; ++k) {
            const float t = static_cast<float>(k) / 20.0f;
            EXPECT_NEAR(engine::applyEasing(mirror, t), 1.0f - engine::applyEasing(type, 1.0f - t), 1e-5f);
        }
    }
}

TEST_F(ActionsEaseTest, EasedSequenceRunsItsCallbacksOnceEvenWhenTheCurveSwingsBack) {
    Node* n = addNode();
    int calls = 0;
    // Elastic swings time back and forth around the ends; the call in the middle
    // still runs once, and the sequence still ends on its end state.
    n->runAction(engine::EaseElasticInOut::create(engine::Sequence::create(
        MoveBy::create(0.5f, Vec2{10.0f, 0.0f}), engine::CallFunc::create([&] { ++calls; }),
        MoveBy::create(0.5f, Vec2{0.0f, 10.0f}))));
    // Here the call sits at the very start, and a back ease-in first dips below zero, so time
    // crosses the call's position again on its way up. It must not fire a second time.
    n->runAction(engine::EaseBackIn::create(engine::Sequence::create(
        engine::CallFunc::create([&] { ++calls; }), engine::FadeTo::create(1.0f, 0))));
    step(60);
    // One call from each of the two sequences. They run side by side on the node without conflict,
    // since one changes position and the other opacity.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(n->getPosition(), (Vec2{10.0f, 10.0f}));
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

// `create` itself answers null, so a missing inner action shows at once and not on the first step.
TEST_F(ActionsEaseTest, AnEaseNeedsAnActionToWrap) {
    EXPECT_EQ(engine::EaseSineOut::create(nullptr), nullptr);
    EXPECT_EQ(engine::EaseCurve::create(nullptr, EasingType::Linear), nullptr);
    EXPECT_EQ(engine::EaseIn::create(nullptr, 2.0f), nullptr);
}

}  // namespace
