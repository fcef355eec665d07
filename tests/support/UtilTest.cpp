/*
 * Checks the helpers of pro::Util: number and time text, swipe directions, node geometry and
 * lookup, moving nodes between parents, layout loading with animations, and the button click
 * animation. The pure functions are checked with tables of cases. UtilNodes works on nodes without
 * a scene, while the fixtures built on SceneFixture add nodes to its scene and advance frames with
 * step(). Timings assume 60 frames a second. Tests that change shared state, such as search roots,
 * the log sink or the click time, put it back before the next test runs.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/Action.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Timeline.h"
#include "engine/ui/Button.h"
#include "support/Util.h"

namespace {

using engine::Node;
using engine::Vec2;
using pro::Util;

TEST(UtilText, CommaString) {
    struct Case {
        int n;
        const char* separator;
        const char* expected;
    };
    // The rows sit on the group boundaries: 999 gets no separator and 1000 gets one, and 1005
    // shows that inner groups keep their zeros. A minus sign is not counted as a digit, so -999
    // stays whole. INT_MIN has no positive counterpart in int, so an implementation that simply
    // negates the number would overflow on it.
    const Case cases[] = {
        {0, ",", "0"},
        {999, ",", "999"},
        {1000, ",", "1,000"},
        {1005, ",", "1,005"},
        {999999, ",", "999,999"},
        {1000000, ",", "1,000,000"},
        {1234567, ",", "1,234,567"},
        {1000000000, ",", "1,000,000,000"},
        {INT_MAX, ",", "2,147,483,647"},
        {1234567, ".", "1.234.567"},
        {1234567, "", "1234567"},
        {-999, ",", "-999"},
        {-1234, ",", "-1,234"},
        {-1000005, ",", "-1,000,005"},
        {INT_MIN, ",", "-2,147,483,648"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Util::getCommaString(c.n, c.separator), c.expected)
            << c.n << " with \"" << c.separator << "\"";
    // Plain conversion never groups digits, even for a number that the comma version would split.
    EXPECT_EQ(Util::getString(-42), "-42");
    EXPECT_EQ(Util::getString(1234567), "1234567");
}

TEST(UtilText, TimeString) {
    struct Case {
        int seconds;
        bool padMinutes;
        const char* expected;
    };
    // 3725 = 1 × 3600 + 2 × 60 + 5 gives 1:02:05. Padding changes only times under an hour: 65 s
    // is 01:05 or 1:05, but from 3600 s on the hours go unpadded and the minutes have two digits
    // either way. Negative times read as zero.
    const Case cases[] = {
        {3725, true, "1:02:05"},   {3725, false, "1:02:05"}, {65, true, "01:05"},   {65, false, "1:05"},
        {0, true, "00:00"},        {0, false, "0:00"},       {3599, true, "59:59"}, {3600, false, "1:00:00"},
        {36000, true, "10:00:00"}, {-5, true, "00:00"},      {-5, false, "0:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Util::getTimeString(c.seconds, c.padMinutes), c.expected)
            << c.seconds << " s, padded " << c.padMinutes;
}

TEST(UtilGeometry, DirectionOfASwipe) {
    struct Case {
        Vec2 v;
        pro::TDirection expected;
    };
    // The codes are 1 for positive y, 4 for negative y, 8 for positive x, 2 for negative x and 0
    // for no direction. Components are cut to whole numbers before they are compared, so (-2.5,
    // 1.9) becomes 2 against 1 and goes left, and anything shorter than 1 on both axes is no
    // swipe.
    const Case cases[] = {
        {{10, 3}, 8},
        {{-10, 3}, 2},
        {{3, 10}, 1},
        {{3, -10}, 4},
        {{5, 5}, 1},
        {{-5, -5}, 4},
        {{0, 0}, 0},
        {{0.9f, -0.9f}, 0},
        {{5.9f, 5.1f}, 1},  // whole parts 5 and 5:
                            // vertical wins the
                            // tie
        {{6.1f, 5.9f}, 8},
        {{-0.5f, 0.7f}, 0},
        {{-2.5f, 1.9f}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Util::getDirection(c.v), c.expected) << "(" << c.v.x << ", " << c.v.y << ")";
}

// Node tests outside a scene: what they create is freed when they end.
class UtilNodes : public ::testing::Test {
protected:
    // No frame runs in these tests to empty the pool, so raw pointers from create() stay valid
    // through the test body.
    void TearDown() override { engine::ReleasePool::getInstance()->clear(); }
};

TEST_F(UtilNodes, SizesAndPositions) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2.0f);
    Node* a = Node::create();
    a->setPosition(10, 20);
    a->setContentSize({40, 30});
    a->setScale(1.5f, 0.5f);
    parent->addChild(a);

    // The parent's scale applies to the child's offset: 100 + 2 × 10 = 120 and 50 + 2 × 20 = 90.
    // The child's own scale plays no part in where it stands.
    EXPECT_EQ(Util::getWorldPosition(a), Vec2(120, 90));
    EXPECT_EQ(Util::getWorldPosition(parent), Vec2(100, 50));  // no parent: as it stands
    // With a second argument the point is taken in the node's own space, and getLocalPosition goes
    // the other way: (120 - 100) / 2 = 10 and (90 - 50) / 2 = 20.
    EXPECT_EQ(Util::getWorldPosition(parent, {10, 20}), Vec2(120, 90));
    EXPECT_EQ(Util::getLocalPosition(parent, {120, 90}), Vec2(10, 20));

    // Content size times the node's own scale, 40 × 1.5 by 30 × 0.5. The parent's scale of 2 is
    // not counted.
    EXPECT_EQ(Util::getRealSize(a), engine::Size(60, 15));
    // Each axis is fitted on its own from the unscaled content size, 20 / 40 and 90 / 30, so the
    // earlier scale is replaced, not multiplied, and proportions may change.
    Util::setScaleForSize(a, {20, 90});
    EXPECT_FLOAT_EQ(a->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(a->getScaleY(), 3.0f);
    Node* empty = Node::create();
    empty->setScale(1.25f);
    Util::setScaleForSize(empty, {20, 90});  // nothing to measure: the scale stays
    EXPECT_EQ(empty->getScaleX(), 1.25f);
    EXPECT_EQ(empty->getScaleY(), 1.25f);

    Node* b = Node::create();
    b->setPosition(-3, 7);
    // The stored positions change places as plain numbers. No conversion happens, although a has a
    // parent and b has none.
    Util::swapPosition(a, b);
    EXPECT_EQ(a->getPosition(), Vec2(-3, 7));
    EXPECT_EQ(b->getPosition(), Vec2(10, 20));
}

TEST_F(UtilNodes, ChildrenByName) {
    // root
    //   a
    //     a1
    //       t (deep)
    //   b
    //     t (b's)
    //   t (direct)
    //   c
    //     t (c's)
    //       t (inside c's)
    Node* root = Node::create();
    // Returns the new child so that it can serve as the parent in a later call.
    auto add = [](Node* parent, const char* name) {
        Node* n = Node::create();
        n->setName(name);
        parent->addChild(n);
        return n;
    };
    Node* a = add(root, "a");
    Node* a1 = add(a, "a1");
    Node* deep = add(a1, "t");
    Node* b = add(root, "b");
    Node* bs = add(b, "t");
    Node* direct = add(root, "t");
    Node* c = add(root, "c");
    Node* cs = add(c, "t");
    Node* inner = add(cs, "t");

    EXPECT_EQ(Util::getChildByName(root, "t"), direct);  // a direct child wins
    EXPECT_EQ(Util::getChildByName(a, "t"), deep);       // then depth first
    EXPECT_EQ(Util::getChildByName(root, "a1"), a1);
    EXPECT_EQ(Util::getChildByName(root, "none"), nullptr);

    root->removeChild(direct);
    EXPECT_EQ(Util::getChildByName(root, "t"), deep);  // a's subtree comes before b's child

    pro::List<Node*> found;
    found.add(root);  // appended after what is there
    // The return value counts just the nodes added by this call, while the list also keeps its
    // earlier entry: 1 + 4 = 5. The search goes on below a match, so cs is followed by inner, the
    // node of the same name inside it.
    EXPECT_EQ(Util::getAllChildrenByName(root, "t", found), 4);
    ASSERT_EQ(found.count(), 5);
    EXPECT_EQ(found[0], root);
    EXPECT_EQ(found[1], deep);
    EXPECT_EQ(found[2], bs);
    EXPECT_EQ(found[3], cs);
    EXPECT_EQ(found[4], inner);
    EXPECT_EQ(Util::getAllChildrenByName(root, "none", found), 0);
    EXPECT_EQ(found.count(), 5);
}

class UtilScene : public testing_support::SceneFixture {};

// A step that counts its frames, so that the test can see it keep running.
class CountFrames : public engine::ActionInterval {
public:
    // The counter is borrowed, so the caller must keep it alive for as long as the action can be
    // updated.
    static CountFrames* create(float seconds, int* counter) {
        return engine::createObject<CountFrames>(seconds, counter);
    }
    bool init(float seconds, int* counter) {
        counter_ = counter;
        return initWithDuration(seconds);
    }
    // A clone counts into the same variable as its source.
    CountFrames* clone() const override { return create(duration_, counter_); }
    // Ignores the progress value, so the counter rises by one for each update call.
    void update(float) override { ++*counter_; }

private:
    ENGINE_ALLOW_CREATE;
    CountFrames() = default;
    int* counter_ = nullptr;
};

TEST_F(UtilScene, ChangeParentKeepsTheNodeAliveAndRunning) {
    Node* from = Node::create();
    Node* to = Node::create();
    scene->addChild(from);
    scene->addChild(to);
    Node* moving = Node::create();
    moving->setPosition(5, 6);
    from->addChild(moving, 3);
    int frames = 0;
    // One second is 60 frames, far more than the four stepped here, so the action cannot finish by
    // itself and hide a lost one.
    moving->runAction(CountFrames::create(1.0f, &frames));
    step(2);
    // The exact count after the first two frames is left open; only the two frames after the move
    // are checked exactly, against this baseline.
    const int before = frames;
    EXPECT_GT(before, 0);

    // The old parent holds the only reference: the move must not free the node.
    const int refs = static_cast<int>(moving->getReferenceCount());
    // An equal reference count afterwards shows that the move leaves no extra hold behind. Both
    // parents stand at the same place, so (5, 6) is right for the node before and after.
    Util::changeParent(moving, to);
    EXPECT_EQ(moving->getParent(), to);
    EXPECT_EQ(moving->getReferenceCount(), static_cast<unsigned>(refs));
    EXPECT_EQ(from->getChildrenCount(), 0);
    EXPECT_EQ(moving->getPosition(), Vec2(5, 6));
    EXPECT_EQ(moving->getLocalZOrder(), 3);
    step(2);
    EXPECT_EQ(frames, before + 2);  // its action kept running

    // Without a new parent the call does nothing, and the node stays where it was.
    Util::changeParent(moving, nullptr);
    EXPECT_EQ(moving->getParent(), to);

    // A node with nothing running is held by its parent alone (the sanitizer build
    // catches a move that lets go of it in between).
    Node* idle = Node::create();
    idle->setName("idle");
    from->addChild(idle);
    // Lets the release pool drop its hold on the new node, so that the parent's reference is the
    // only one left.
    step();
    ASSERT_EQ(idle->getReferenceCount(), 1u);
    Util::changeParent(idle, to);
    EXPECT_EQ(to->getChildByName("idle"), idle);
    EXPECT_EQ(idle->getReferenceCount(), 1u);
}

}  // namespace

namespace {

class UtilLayout : public testing_support::SceneFixture {
protected:
    // Search roots, layout cache and log sink are shared by the whole process, so the old roots
    // and sink are kept for TearDown. Clearing the cache stops a document loaded under other roots
    // from being served here.
    void SetUp() override {
        SceneFixture::SetUp();
        savedRoots = engine::FileUtils::getInstance()->getSearchRoots();
        engine::FileUtils::getInstance()->setSearchRoots({std::string(GLIMMERBY_FIXTURE_DIR) + "/support"});
        engine::LayoutLoader::clearCache();
        previousSink =
            engine::setLogSink([this](engine::LogLevel, const std::string& line) { logged.push_back(line); });
    }
    // The sink captures this fixture, so it must be replaced before the fixture is destroyed. The
    // cache is emptied again so that no fixture document reaches later tests.
    void TearDown() override {
        engine::setLogSink(previousSink);
        engine::LayoutLoader::clearCache();
        engine::FileUtils::getInstance()->setSearchRoots(savedRoots);
        SceneFixture::TearDown();
    }
    std::vector<std::string> savedRoots;
    engine::LogSink previousSink;
    std::vector<std::string> logged;
};

TEST_F(UtilLayout, LoadsADocumentAndHandsItToTheCallback) {
    Node* seen = nullptr;
    Node* node = Util::loadCsb("layout/plain.csb", [&](Node* n) { seen = n; });
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(seen, node);
    EXPECT_NE(node->getChildByName("panel"), nullptr);

    // Shared by both overloads: when the document cannot be loaded, neither may run its callback.
    int calls = 0;
    EXPECT_EQ(Util::loadCsb("layout/missing.csb", [&](Node*) { ++calls; }), nullptr);
    EXPECT_EQ(Util::loadCsb("layout/missing.csb", "fire", true, [&](Node*, engine::Timeline*) { ++calls; }),
              nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(logged.empty());  // the loader said what was missing
}

TEST_F(UtilLayout, PlaysTheNamedAnimationOrElseFromTheFirstFrame) {
    struct Case {
        const char* animation;
        bool loop;
        int startFrame;
        int endFrame;
    };
    // The named ranges split the timeline at frame 30. A name that is not found plays the whole
    // range, 0 to 54, and still obeys the loop flag.
    const Case cases[] = {
        {"explode", false, 30, 54},
        {"fire", true, 0, 30},
        {"no such animation", true, 0, 54},
        {"", false, 0, 54},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        engine::Timeline* handed = nullptr;
        Node* handedNode = nullptr;
        Node* node =
            Util::loadCsb("layout/flame.csb", c.animation, c.loop, [&](Node* n, engine::Timeline* t) {
                handedNode = n;
                handed = t;
            });
        ASSERT_NE(node, nullptr);
        ASSERT_NE(handed, nullptr);
        EXPECT_EQ(handedNode, node);
        EXPECT_TRUE(handed->isPlaying());
        EXPECT_EQ(handed->isLooping(), c.loop);
        EXPECT_EQ(handed->getStartFrame(), c.startFrame);
        EXPECT_EQ(handed->getEndFrame(), c.endFrame);
        EXPECT_EQ(engine::Timeline::findOnNode(node), handed);  // it runs on the root
        scene->addChild(node);
        // Steps exactly the length of the range, for example 54 - 30 = 24 frames for explode, so
        // even a looping animation is seen on its last frame before it wraps.
        step(c.endFrame - c.startFrame);
        EXPECT_EQ(handed->getCurrentFrame(), c.endFrame);
        node->removeFromParent();
    }

    // A document without a timeline still loads; the callback hears of no timeline.
    bool called = false;
    Node* plain = Util::loadCsb("layout/plain.csb", "fire", true, [&](Node* n, engine::Timeline* t) {
        // Shows that the callback ran at all; the checks inside it would otherwise pass by never
        // being reached.
        called = true;
        EXPECT_NE(n, nullptr);
        EXPECT_EQ(t, nullptr);
    });
    EXPECT_NE(plain, nullptr);
    EXPECT_TRUE(called);
}

TEST_F(UtilLayout, AnimationLengthInSeconds) {
    engine::Timeline* timeline = engine::LayoutLoader::createTimeline("layout/flame.csb");
    ASSERT_NE(timeline, nullptr);
    // Length is frames over 60 per second: (54 - 30) / 60 = 0.4 s, and 30 / 60 = 0.5 s for fire.
    EXPECT_FLOAT_EQ(Util::getAnimLength(timeline, "explode"), 0.4f);  // 24 frames
    EXPECT_FLOAT_EQ(Util::getAnimLength(timeline, "fire"), 0.5f);
    EXPECT_EQ(Util::getAnimLength(timeline, "no such animation"), 0.0f);
    timeline->setTimeSpeed(2.0f);
    // The time speed divides the length, 0.4 / 2 = 0.2 s.
    EXPECT_FLOAT_EQ(Util::getAnimLength(timeline, "explode"), 0.2f);
    timeline->setTimeSpeed(0.0f);  // standing still: no length rather than forever
    EXPECT_EQ(Util::getAnimLength(timeline, "explode"), 0.0f);
    EXPECT_EQ(Util::getAnimLength(nullptr, "explode"), 0.0f);
}

class UtilButton : public testing_support::SceneFixture {};

TEST_F(UtilButton, ClickAnimationSwellsAndSettlesThenCalls) {
    Node* button = Node::create();
    button->setScale(2.0f, 0.5f);
    scene->addChild(button);
    int clicked = 0;
    // The animation has two halves of 0.06 s, growing and then shrinking, and the callback comes
    // after both. The unequal scales show that each axis returns to its own value.
    button->runAction(Util::getButtonClickAction(button, [&] { ++clicked; }));
    step(3);  // 0.05 s
    EXPECT_GT(button->getScaleX(), 2.0f);
    step(1);  // 0.0667 s: the peak has passed
    EXPECT_EQ(clicked, 0);
    step(3);  // 0.1167 s
    EXPECT_EQ(clicked, 0);
    step(1);  // 0.1333 s >= 0.12 s
    EXPECT_EQ(clicked, 1);
    // Compared exactly, since any rounding left over would add up with repeated clicks.
    EXPECT_EQ(button->getScaleX(), 2.0f);
    EXPECT_EQ(button->getScaleY(), 0.5f);

    // The peak is the scale times 1.08, reached at the end of the first half.
    Node* peak = Node::create();
    scene->addChild(peak);
    // This setting is shared by all buttons and is put back below. Only EXPECT checks stand in
    // between, because a failing ASSERT would return early and leave the longer time to later
    // tests.
    Util::BUTTON_CLICKANIMTIME = 1.0f / 60.0f * 6.0f;  // 6 frames a half, to land on the peak
    peak->runAction(Util::getButtonClickAction(peak, nullptr));
    step(6);
    EXPECT_NEAR(peak->getScaleX(), 1.08f, 1e-4f);
    step(6);
    EXPECT_EQ(peak->getScaleX(), 1.0f);
    EXPECT_EQ(peak->getNumberOfRunningActions(), 0);
    Util::BUTTON_CLICKANIMTIME = 0.06f;
    // Without a node there is no action to run, so callers must be ready for null.
    EXPECT_EQ(Util::getButtonClickAction(nullptr, [] {}), nullptr);
}

TEST_F(UtilButton, PressedButtonTakesNoSecondTapUntilItsAnimationEnds) {
    engine::Button* button = engine::Button::create("");
    ASSERT_NE(button, nullptr);
    button->setContentSize({100, 50});
    button->setPosition(640, 360);
    scene->addChild(button);
    int presses = 0;
    int done = 0;
    button->addClickEventListener([&](engine::Ref*) {
        ++presses;
        // Disables the button for the length of the animation, then enables it and calls back.
        Util::doButtonClick(button, [&] { ++done; });
    });
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    auto tap = [&] {
        dispatcher->touchBegan(1, {640, 360});
        dispatcher->touchEnded(1, {640, 360});
    };
    step();
    tap();
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(button->isEnabled());
    step(3);
    tap();  // during the animation: the button is disabled
    EXPECT_EQ(presses, 1);
    // With the three frames before, this makes 8 frames or 0.1333 s, past the two halves of 0.06
    // s. The refused tap did not restart the animation.
    step(5);  // 0.12 s have passed
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->getScaleX(), 1.0f);
    tap();
    EXPECT_EQ(presses, 2);
    step(8);
    EXPECT_EQ(done, 2);

    // Without a button the callback is dropped, not called at once.
    Util::doButtonClick(nullptr, [&] { ++done; });
    EXPECT_EQ(done, 2);
}

}  // namespace
