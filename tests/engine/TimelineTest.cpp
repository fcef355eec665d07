/*
 * Plays a timeline over a three-node tree, one step at a time, and checks the frame it stands on,
 * the values it writes into the nodes and the callbacks it fires. A test adds tracks and animation
 * ranges, runs the timeline on a node, starts a range by name or by frame numbers and then
 * advances it with step(). At speed 1 a step is one frame, so the expected numbers are frame
 * counts that can be worked out by hand. Several tests change the playback from inside a callback,
 * where the rest of the step under way has to be dropped.
 */
#include "engine/Timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/Director.h"
#include "engine/Easing.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace {

using engine::AnimationInfo;
using engine::EasingType;
using engine::FrameEvent;
using engine::Node;
using engine::RefPtr;
using engine::Timeline;
using engine::TimelineKeyframe;
using engine::TimelineProperty;
using engine::TimelineTrack;

// Builds a numeric keyframe; a property with fewer than three components leaves the later slots at
// 0. The easing belongs to the segment that starts at this key: in the quadIn case only the first
// key carries it, and half way from 0 to 100 gives 0.5 * 0.5 * 100 = 25.
TimelineKeyframe key(int frame, float a, float b = 0.0f, float c = 0.0f, EasingType e = EasingType::Linear) {
    TimelineKeyframe k;
    k.frame = frame;
    k.value[0] = a;
    k.value[1] = b;
    k.value[2] = c;
    k.easing = e;
    return k;
}

// An event keyframe carries its event name in the text and leaves the numeric values and the
// easing at their defaults.
TimelineKeyframe textKey(int frame, std::string text) {
    TimelineKeyframe k;
    k.frame = frame;
    k.text = std::move(text);
    return k;
}

// The path holds node names from below the root down to the target: {"panel", "title"} is the
// title, and an empty path is the root itself.
TimelineTrack track(std::vector<std::string> path, TimelineProperty p, std::vector<TimelineKeyframe> keys) {
    return TimelineTrack{std::move(path), p, std::move(keys)};
}

// A root with a child "panel" holding "title": the shape of a small dialog.
class TimelineTest : public testing_support::SceneFixture {
protected:
    // The base SetUp has to run first because the tree is hung into the fixture's scene at the
    // end. The names matter as much as the shape, since tracks find their nodes by name.
    void SetUp() override {
        SceneFixture::SetUp();
        root = Node::create();
        root->setName("root");
        panel = Node::create();
        panel->setName("panel");
        title = Node::create();
        title->setName("title");
        panel->addChild(title);
        root->addChild(panel);
        scene->addChild(root);
        timeline = Timeline::create();
        // The duration is the end of the range when a test gives none: gotoFrameAndPlay(0, false)
        // plays 0 to 60 here, and a paused timeline that is resumed runs on to 60.
        timeline->setDuration(60);
    }

    // Events as "name@frame" in the order they fired.
    void recordEvents() {
        // Sets the timeline's one frame event callback, so a test that needs to act on events
        // installs its own instead of calling this.
        timeline->setFrameEventCallFunc(
            [this](const FrameEvent& e) { events.push_back(e.name + "@" + std::to_string(e.frame)); });
    }
    // Each call adds one more event track, even for a path that already has one. The list is given
    // as (frame, name) pairs in rising frame order.
    void addEvents(std::vector<std::string> path, const std::vector<std::pair<int, std::string>>& list) {
        std::vector<TimelineKeyframe> keys;
        for (const auto& [frame, name] : list) keys.push_back(textKey(frame, name));
        timeline->addTrack(track(std::move(path), TimelineProperty::Event, std::move(keys)));
    }
    // Steps move the timeline only while it runs on a node. Starting it also applies the pose of
    // its current frame, so values can change before the first step.
    void run() { root->runAction(timeline.get()); }

    // Plain pointers: the parents keep these nodes alive, so a test that takes one out of the tree
    // must hold a reference of its own for as long as it uses the node.
    Node* root = nullptr;
    Node* panel = nullptr;
    Node* title = nullptr;
    RefPtr<Timeline> timeline;
    // Filled by the event callbacks; tests clear it between phases so that each comparison covers
    // only the steps since the last one.
    std::vector<std::string> events;
};

// An animation from 0 to 30 must end on step 30, neither on 29 nor on 31. Time that adds up to a
// hair less than 30 frames would show here as an end one step late.
TEST_F(TimelineTest, AnAnimationReachesItsEndFrameOnTheExactStepAndCallsBack) {
    timeline->addAnimationInfo({"intro", 0, 30});
    int ends = 0;
    int lastFrames = 0;
    // Holds the step number at the moment of each call, which pins both how often the callback
    // came and when. The callback reads stepNo by reference, so the loop below counts in that same
    // variable.
    std::vector<int> endSteps;
    int stepNo = 0;
    timeline->setAnimationEndCallFunc("intro", [&] {
        ++ends;
        endSteps.push_back(stepNo);
    });
    timeline->setLastFrameCallFunc([&] { ++lastFrames; });
    run();
    timeline->play("intro", false);
    EXPECT_EQ(timeline->getStartFrame(), 0);
    EXPECT_EQ(timeline->getEndFrame(), 30);
    for (stepNo = 1; stepNo <= 29; ++stepNo) step();
    EXPECT_EQ(timeline->getCurrentFrame(), 29);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(timeline->isPlaying());
    stepNo = 30;
    step();
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
    EXPECT_EQ(endSteps, std::vector<int>{30});
    EXPECT_EQ(lastFrames, 1);
    EXPECT_FALSE(timeline->isPlaying());
    // Played once: it stays on its last frame and calls nothing more, even when resumed.
    timeline->resume();
    step(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(lastFrames, 1);
    // Still on the node, ready to play again.
    EXPECT_EQ(root->getNumberOfRunningActions(), 1);
}

// The steps to the end are the 30 frames divided by the speed: 30 / 0.25 = 120 and 30 / 3 = 10.
TEST_F(TimelineTest, SpeedScalesTheFramesPerStep) {
    struct Case {
        float speed;
        int stepsToEnd;
    };
    for (const Case c : {Case{1.0f, 30}, Case{0.5f, 60}, Case{2.0f, 15}, Case{0.25f, 120}, Case{3.0f, 10}}) {
        SCOPED_TRACE(c.speed);
        // Every case gets a timeline of its own, so neither a position nor a speed carries over
        // from the case before.
        RefPtr<Timeline> t = Timeline::create();
        t->setDuration(60);
        t->addAnimationInfo({"a", 0, 30});
        t->setTimeSpeed(c.speed);
        int endedAt = -1;
        int n = 0;
        t->setAnimationEndCallFunc("a", [&] { endedAt = n; });
        root->runAction(t.get());
        t->play("a", false);
        // The callback stores n during step(), before the loop raises it, so endedAt is the number
        // of the step itself. The bound of 200 lies above the slowest case, 120 steps, and turns
        // an animation that never ends into a failure instead of an endless loop.
        for (n = 1; n <= 200 && endedAt < 0; ++n) step();
        EXPECT_EQ(endedAt, c.stepsToEnd);
        EXPECT_FLOAT_EQ(t->getTimeSpeed(), c.speed);
        // The callback refers to locals of this loop pass, so the timeline is taken off the node
        // before they go out of scope.
        root->stopAction(t.get());
    }
}

// One row per property: two keyframes at 0 and 30, a reader for the node's value, and what it must
// read half way and at the end. A new property needs only a new row whose reader returns its
// components in the order of the key's values.
TEST_F(TimelineTest, TracksEaseEveryPropertyBetweenKeyframes) {
    struct Case {
        const char* what;
        TimelineProperty property;
        TimelineKeyframe from, to;
        // Returns as many components as the expected lists hold; the comparison goes through them
        // index by index.
        std::function<std::vector<float>(Node*)> read;
        std::vector<float> atStep15;  // half way from frame 0 to frame 30
        std::vector<float> atStep30;
    };
    const std::vector<Case> cases = {
        {"position",
         TimelineProperty::Position,
         key(0, 0, 100),
         key(30, 60, 40),
         [](Node* n) {
             return std::vector<float>{n->getPositionX(), n->getPositionY()};
         },
         {30, 70},
         {60, 40}},
        {"x",
         TimelineProperty::PositionX,
         key(0, 10),
         key(30, 20),
         [](Node* n) { return std::vector<float>{n->getPositionX()}; },
         {15},
         {20}},
        {"y",
         TimelineProperty::PositionY,
         key(0, -10),
         key(30, 10),
         [](Node* n) { return std::vector<float>{n->getPositionY()}; },
         {0},
         {10}},
        {"scale",
         TimelineProperty::Scale,
         key(0, 1, 1),
         key(30, 2, 3),
         [](Node* n) {
             return std::vector<float>{n->getScaleX(), n->getScaleY()};
         },
         {1.5f, 2},
         {2, 3}},
        {"scaleX",
         TimelineProperty::ScaleX,
         key(0, 0),
         key(30, 1),
         [](Node* n) { return std::vector<float>{n->getScaleX()}; },
         {0.5f},
         {1}},
        {"scaleY",
         TimelineProperty::ScaleY,
         key(0, 1),
         key(30, 0),
         [](Node* n) { return std::vector<float>{n->getScaleY()}; },
         {0.5f},
         {0}},
        {"rotation",
         TimelineProperty::Rotation,
         key(0, 0),
         key(30, 90),
         [](Node* n) { return std::vector<float>{n->getRotation()}; },
         {45},
         {90}},
        {"opacity",
         TimelineProperty::Opacity,
         key(0, 255),
         key(30, 0),
         [](Node* n) { return std::vector<float>{float(n->getOpacity())}; },
         {128},
         {0}},
        {"color",
         TimelineProperty::Color,
         key(0, 0, 100, 255),
         key(30, 200, 100, 55),
         [](Node* n) {
             const auto c = n->getColor();
             return std::vector<float>{float(c.r), float(c.g), float(c.b)};
         },
         {100, 100, 155},
         {200, 100, 55}},
        {"anchor",
         TimelineProperty::Anchor,
         key(0, 0, 0),
         key(30, 1, 0.5f),
         [](Node* n) {
             return std::vector<float>{n->getAnchorPoint().x, n->getAnchorPoint().y};
         },
         {0.5f, 0.25f},
         {1, 0.5f}},
        {"quadIn easing",
         TimelineProperty::PositionX,
         key(0, 0, 0, 0, EasingType::QuadIn),
         key(30, 100),
         [](Node* n) { return std::vector<float>{n->getPositionX()}; },
         {25},
         {100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Timeline> t = Timeline::create();
        // With a duration of 30 the range ends on the second keyframe, so the second batch of 15
        // steps lands exactly on it.
        t->setDuration(30);
        t->addTrack(track({"panel", "title"}, c.property, {c.from, c.to}));
        root->runAction(t.get());
        t->gotoFrameAndPlay(0, false);
        step(15);
        const std::vector<float> mid = c.read(title);
        step(15);
        const std::vector<float> end = c.read(title);
        // Stops the test here on a size mismatch, before the loop below indexes the expected
        // values.
        ASSERT_EQ(mid.size(), c.atStep15.size());
        for (size_t i = 0; i < mid.size(); ++i) {
            // The margin leaves room for properties kept as whole numbers. Opacity half way from
            // 255 to 0 is 127.5 and must read 128; a value cut down to 127 would be off by 1 and
            // fail. At the end the keyframe's own value is due, hence the tight margin below.
            EXPECT_NEAR(mid[i], c.atStep15[i], 0.51f) << "component " << i;
            EXPECT_NEAR(end[i], c.atStep30[i], 1e-4f) << "component " << i;
        }
        root->stopAction(t.get());
    }
}

// Visibility and z order are not eased: the timeline writes them when it reaches a keyframe and
// leaves the node alone until the next one.
TEST_F(TimelineTest, SwitchingPropertiesChangeAtTheirKeyframesAndLeaveTheGameAloneInBetween) {
    Node* other = Node::create();
    other->setName("other");
    // A z order of 5 lies between the panel's two values, 0 and 9, so the panel moves from the
    // first child to the last when frame 10 is reached.
    root->addChild(other, 5);
    timeline->addTrack(track({"panel"}, TimelineProperty::Visible, {key(0, 1), key(10, 0), key(20, 1)}));
    timeline->addTrack(track({"panel"}, TimelineProperty::ZOrder, {key(0, 0), key(10, 9)}));
    run();
    timeline->gotoFrameAndPlay(0, false);
    EXPECT_TRUE(panel->isVisible());
    step(9);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(root->getChildren().front(), panel);
    step(1);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->getLocalZOrder(), 9);
    EXPECT_EQ(root->getChildren().back(), panel);  // reordered among its siblings
    // The game shows the panel in the middle of a held keyframe: the timeline does
    // not fight it until its next keyframe.
    panel->setVisible(true);
    // Now at frame 15, inside the stretch held from 10 to 20. Writing the held value on every step
    // would have hidden the panel again.
    step(5);
    EXPECT_TRUE(panel->isVisible());
    // Hidden by hand, so that the write at frame 20 is what makes the panel visible.
    panel->setVisible(false);
    step(5);
    EXPECT_TRUE(panel->isVisible());
}

// Keys at 10 and 20 only. Frame 0 shows the first value, 100; frame 15 is half way, 100 + 0.5 *
// 100 = 150; frame 25 lies past the last key and keeps 200.
TEST_F(TimelineTest, BeforeTheFirstKeyframeTheFirstValueHoldsAndAfterTheLastTheLast) {
    timeline->addTrack(track({"panel"}, TimelineProperty::PositionX, {key(10, 100), key(20, 200)}));
    run();  // starting applies the pose of the current frame (0)
    EXPECT_FLOAT_EQ(panel->getPositionX(), 100.0f);
    timeline->gotoFrameAndPlay(0, false);
    step(15);
    EXPECT_FLOAT_EQ(panel->getPositionX(), 150.0f);
    step(10);
    EXPECT_FLOAT_EQ(panel->getPositionX(), 200.0f);
}

// The wrap joins the end to the start: the fourth step goes from 9 to 12, which is 10 and then 2
// in the next pass. Frame 10 and frame 0 are both passed in that step, and both fire.
TEST_F(TimelineTest, FrameEventsFireOnceEachInOrderAcrossSkippedFramesAndLoopWraps) {
    // Speed 3 passes three frames a step; the loop 0-10 wraps in the middle of a step.
    addEvents({"panel"}, {{0, "start"}, {2, "a"}, {3, "b"}, {4, "c"}, {10, "end"}});
    // Shares frame 3 with "b" of the track added before it; events on the same frame are expected
    // in the order their tracks were added.
    addEvents({}, {{3, "rootB"}});
    recordEvents();
    timeline->setTimeSpeed(3.0f);
    int lastFrames = 0;
    timeline->setLastFrameCallFunc([&] { ++lastFrames; });
    run();
    timeline->gotoFrameAndPlay(0, 10, true);
    step();  // frames 0..3
    EXPECT_EQ(events, (std::vector<std::string>{"start@0", "a@2", "b@3", "rootB@3"}));
    events.clear();
    step(3);  // 4..6, 7..9, then 10 and over the wrap to 2
    EXPECT_EQ(events, (std::vector<std::string>{"c@4", "end@10", "start@0", "a@2"}));
    EXPECT_EQ(lastFrames, 1);
    EXPECT_EQ(timeline->getCurrentFrame(), 2);
    events.clear();
    // From frame 2, 60 more frames reach 62, which is six wraps and frame 2 again. Together with
    // the first wrap that makes seven last-frame calls.
    step(20);  // 60 more frames: six more passes
    int starts = 0;
    int ends = 0;
    for (const std::string& e : events) {
        starts += e == "start@0";
        ends += e == "end@10";
    }
    EXPECT_EQ(starts, 6);
    EXPECT_EQ(ends, 6);
    EXPECT_EQ(lastFrames, 7);
}

// The event hands over the node its track's path leads to, here the title, not the root on which
// the timeline runs.
TEST_F(TimelineTest, AnEventNodeIsTheNodeOfItsTrack) {
    addEvents({"panel", "title"}, {{5, "ping"}});
    std::vector<Node*> nodes;
    timeline->setFrameEventCallFunc([&](const FrameEvent& e) { nodes.push_back(e.node); });
    run();
    timeline->gotoFrameAndPlay(0, false);
    step(60);
    EXPECT_EQ(nodes, std::vector<Node*>{title});
}

// The callback must see frame 20, the end just reached, and not the frame after the wrap. One pass
// is 10 frames, so the 30 steps below bring three ends.
TEST_F(TimelineTest, LoopingCallsTheEndOfTheAnimationOnEveryPass) {
    timeline->addAnimationInfo({"idle", 10, 20});
    timeline->addTrack(track({"panel"}, TimelineProperty::PositionX, {key(10, 0), key(20, 100)}));
    std::vector<int> endFrames;
    timeline->setAnimationEndCallFunc("idle", [&] { endFrames.push_back(timeline->getCurrentFrame()); });
    run();
    timeline->play("idle", true);
    EXPECT_EQ(timeline->getPlayingAnimationName(), "idle");
    // Landing exactly on the end shows the end value, 100. The wrap waits for the next step: five
    // steps later the frame is 15 and the value 50.
    step(10);
    EXPECT_FLOAT_EQ(panel->getPositionX(), 100.0f);
    step(5);
    EXPECT_FLOAT_EQ(panel->getPositionX(), 50.0f);
    EXPECT_EQ(timeline->getCurrentFrame(), 15);
    step(15);
    EXPECT_EQ(endFrames, (std::vector<int>{20, 20, 20}));
    EXPECT_TRUE(timeline->isPlaying());
}

// The pose is applied at once, without a step. The event at 40 is never heard, not even after
// resuming, because playback goes on behind that frame and meets 41 first.
TEST_F(TimelineTest, GoingToAFrameAndPausingShowsItWithoutItsEvents) {
    timeline->addTrack(track({"panel"}, TimelineProperty::PositionX, {key(0, 0), key(60, 60)}));
    addEvents({"panel"}, {{40, "at40"}, {41, "at41"}, {60, "at60"}});
    recordEvents();
    run();
    timeline->gotoFrameAndPause(40);
    EXPECT_FLOAT_EQ(panel->getPositionX(), 40.0f);
    EXPECT_FALSE(timeline->isPlaying());
    step(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 40);
    EXPECT_TRUE(events.empty());
    timeline->resume();
    step(1);
    EXPECT_EQ(events, std::vector<std::string>{"at41@41"});
    EXPECT_FLOAT_EQ(panel->getPositionX(), 41.0f);
    timeline->pause();
    step(30);
    EXPECT_EQ(timeline->getCurrentFrame(), 41);
    timeline->resume();
    // Only 19 frames are left from 41 to 60; the timeline stops there by itself and the surplus
    // steps add nothing.
    step(30);
    EXPECT_EQ(events, (std::vector<std::string>{"at41@41", "at60@60"}));
    EXPECT_FALSE(timeline->isPlaying());
}

TEST_F(TimelineTest, PlayingAFrameRangeStartsAtTheGivenFrame) {
    addEvents({"panel"}, {{5, "five"}, {6, "six"}, {8, "eight"}});
    recordEvents();
    run();
    // The arguments are start, end, entry frame and loop. Entering at 6 leaves two frames to the
    // end, so three of the five steps below find the range already over.
    timeline->gotoFrameAndPlay(0, 8, 6, false);
    EXPECT_EQ(timeline->getCurrentFrame(), 6);
    step(5);
    // The start position counts as reached; frames before it do not.
    EXPECT_EQ(events, (std::vector<std::string>{"six@6", "eight@8"}));
    EXPECT_EQ(timeline->getCurrentFrame(), 8);
    // A looping range starts over at its start frame, not at the entry frame.
    events.clear();
    timeline->gotoFrameAndPlay(0, 8, 6, true);
    // Seven steps from 6 reach 13, which is 5 in the second pass since that one starts at 0. So
    // "five" is heard, which the entry at 6 had passed over.
    step(7);
    EXPECT_EQ(events, (std::vector<std::string>{"six@6", "eight@8", "five@5"}));
}

// The tenth step fires the event of frame 10, then the end callback, which starts "normal" at
// frame 20. The event on frame 20 is not lost: it fires with the next step, as a start position
// counts as reached.
TEST_F(TimelineTest, AnEndCallbackMayPlayTheNextAnimation) {
    timeline->addAnimationInfo({"spawn", 0, 10});
    timeline->addAnimationInfo({"normal", 20, 30});
    addEvents({"panel"}, {{10, "spawned"}, {20, "normal-start"}, {25, "normal-mid"}});
    recordEvents();
    int spawnEnds = 0;
    timeline->setAnimationEndCallFunc("spawn", [&] {
        ++spawnEnds;
        timeline->play("normal", true);
    });
    int lastFrames = 0;
    timeline->setLastFrameCallFunc([&] { ++lastFrames; });
    run();
    timeline->play("spawn", false);
    step(10);
    EXPECT_EQ(spawnEnds, 1);
    EXPECT_EQ(timeline->getPlayingAnimationName(), "normal");
    EXPECT_EQ(timeline->getCurrentFrame(), 20);
    // The new animation takes over: the last-frame callback of the old range is dropped.
    EXPECT_EQ(lastFrames, 0);
    step(5);
    EXPECT_EQ(events, (std::vector<std::string>{"spawned@10", "normal-start@20", "normal-mid@25"}));
    step(5);
    EXPECT_EQ(lastFrames, 1);
    EXPECT_EQ(spawnEnds, 1);
    EXPECT_TRUE(timeline->isPlaying());
}

// At speed 3 the first step would cover frames 0 to 3. The jump on frame 1 cuts it short:
// "skipped" is not heard, and the frames left over are not added to the new position, which stays
// at 40. Two more steps reach 46 and pass 45.
TEST_F(TimelineTest, AFrameEventMayJumpElsewhereAndTheRestOfTheStepIsDropped) {
    timeline->addAnimationInfo({"other", 40, 50});
    addEvents({"panel"}, {{1, "jump"}, {2, "skipped"}, {45, "there"}});
    timeline->setFrameEventCallFunc([&](const FrameEvent& e) {
        events.push_back(e.name);
        if (e.name == "jump") timeline->play("other", false);
    });
    timeline->setTimeSpeed(3.0f);
    run();
    timeline->gotoFrameAndPlay(0, false);
    step();
    EXPECT_EQ(events, std::vector<std::string>{"jump"});
    EXPECT_EQ(timeline->getCurrentFrame(), 40);
    step(2);
    EXPECT_EQ(events, (std::vector<std::string>{"jump", "there"}));
}

// Removing the root from inside an event stops the timeline that is firing it. Neither the second
// track's event on the same frame nor anything later may follow, and the timeline has to outlive
// its own callback.
TEST_F(TimelineTest, ACallbackMayRemoveTheNodeItRunsOn) {
    addEvents({"panel"}, {{2, "remove"}, {3, "later"}});
    addEvents({"panel", "title"}, {{2, "after"}});  // same frame, next in line
    timeline->setFrameEventCallFunc([&](const FrameEvent& e) {
        events.push_back(e.name);
        if (e.name == "remove") root->removeFromParent();
    });
    int lastFrames = 0;
    timeline->setLastFrameCallFunc([&] { ++lastFrames; });
    Timeline* raw = timeline.get();
    timeline.reset();  // the node's action manager holds the only reference now
    root->runAction(raw);
    // The range ends at 3, so without the removal both "later" and the last-frame callback would
    // come within these five steps. The raw pointer must not be used once they are done.
    raw->gotoFrameAndPlay(0, 3, false);
    step(5);  // the timeline and the removed tree go away at the end of the step
    EXPECT_EQ(events, std::vector<std::string>{"remove"});
    EXPECT_EQ(lastFrames, 0);
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

// A name that is not known must leave the running animation as it was: same name, still looping,
// and moving on from frame 5 to 6 instead of starting over.
TEST_F(TimelineTest, AnUnknownAnimationLogsOneLineAndChangesNothing) {
    timeline->addAnimationInfo({"idle", 0, 20});
    run();
    timeline->play("idle", true);
    step(5);
    std::vector<std::string> lines;
    auto previous = engine::setLogSink([&](engine::LogLevel, const std::string& l) { lines.push_back(l); });
    timeline->play("idel", false);
    // The old sink goes back before the first ASSERT: a failing one leaves the function at once,
    // and the sink set above refers to a local vector.
    engine::setLogSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"idel\""), std::string::npos) << lines[0];
    EXPECT_EQ(timeline->getPlayingAnimationName(), "idle");
    EXPECT_TRUE(timeline->isLooping());
    step(1);
    EXPECT_EQ(timeline->getCurrentFrame(), 6);
}

// Names are unique: adding "open" again replaces its range, so two infos remain after three calls.
// Asking for a name that is gone yields an empty info and no failure.
TEST_F(TimelineTest, AnimationInfosCanBeAddedReplacedAndRemoved) {
    timeline->addAnimationInfo({"open", 0, 10});
    timeline->addAnimationInfo({"close", 10, 25});
    EXPECT_TRUE(timeline->IsAnimationInfoExists("open"));
    EXPECT_TRUE(timeline->hasAnimation("close"));
    timeline->addAnimationInfo({"open", 2, 8});
    const AnimationInfo open = timeline->getAnimationInfo("open");
    EXPECT_EQ(open.startIndex, 2);
    EXPECT_EQ(open.endIndex, 8);
    EXPECT_EQ(timeline->getAnimationInfos().size(), 2u);
    timeline->removeAnimationInfo("open");
    EXPECT_FALSE(timeline->hasAnimation("open"));
    const AnimationInfo none = timeline->getAnimationInfo("open");
    EXPECT_TRUE(none.name.empty());
    EXPECT_EQ(none.endIndex, 0);
}

// The path still begins with "panel" although the panel is now the node the timeline runs on; the
// title below it has to be found all the same.
TEST_F(TimelineTest, ATimelineRunOnANodeInsideTheDocumentAnimatesBelowIt) {
    // The game takes "panel" out of its document and runs the document's timeline on it.
    timeline->addTrack(track({"panel", "title"}, TimelineProperty::PositionX, {key(0, 0), key(10, 100)}));
    // Holds x at 500 throughout, so a root track wrongly applied to the panel would show in the
    // last check.
    timeline->addTrack(track({}, TimelineProperty::PositionX, {key(0, 500), key(10, 500)}));
    // Removing the panel drops its parent's reference. This one keeps it alive until the scene has
    // taken its own, and is then given back.
    panel->retain();
    panel->removeFromParent();
    scene->addChild(panel);
    panel->release();
    panel->runAction(timeline.get());
    timeline->gotoFrameAndPlay(0, false);
    step(10);
    EXPECT_FLOAT_EQ(title->getPositionX(), 100.0f);
    // The root's own track has no node here.
    EXPECT_FLOAT_EQ(panel->getPositionX(), 0.0f);
}

// The clone brings along tracks, animation infos and speed: five steps at speed 2 reach frame 10
// and 50, where speed 1 would show only 25. The original's panel must stay where it is.
TEST_F(TimelineTest, AClonePlaysTheSameTracksOnAnotherNode) {
    timeline->addAnimationInfo({"move", 0, 10});
    timeline->addTrack(track({"panel"}, TimelineProperty::PositionY, {key(0, 0), key(10, 50)}));
    timeline->setTimeSpeed(2.0f);
    timeline->setTag(7);
    Node* copy = Node::create();
    copy->setTag(7);
    Node* copyPanel = Node::create();
    copyPanel->setName("panel");
    copy->addChild(copyPanel);
    scene->addChild(copy);
    Timeline* twin = timeline->clone();
    copy->runAction(twin);
    EXPECT_EQ(Timeline::findOnNode(copy), twin);
    EXPECT_EQ(Timeline::findOnNode(root), nullptr);
    twin->play("move", false);
    step(5);
    EXPECT_FLOAT_EQ(copyPanel->getPositionY(), 50.0f);
    EXPECT_FLOAT_EQ(panel->getPositionY(), 0.0f);
}

TEST_F(TimelineTest, AStateSetBeforeRunningIsShownWhenItStarts) {
    timeline->addTrack(track({"panel"}, TimelineProperty::Opacity, {key(0, 0), key(30, 255)}));
    timeline->gotoFrameAndPause(30);
    EXPECT_EQ(panel->getOpacity(), 255);  // untouched until it runs on a node
    // The node starts at 255, which is also the track's value at frame 30. Without this change the
    // check after run() could not tell whether anything was written.
    panel->setOpacity(10);
    run();
    EXPECT_EQ(panel->getOpacity(), 255);
    EXPECT_FALSE(timeline->isPlaying());
}

// Nothing is drawn (the simulator): the eased values in between are left out, and
// everything the game hears or keeps (events, end callbacks, switched and held
// values, the pose once a segment is over) is the same, on the same steps.
TEST_F(TimelineTest, WhenNothingIsDrawnOnlyTheEasedValuesInBetweenAreLeftOut) {
    // The easing sits on the first segment, so a skipped frame there differs clearly from a drawn
    // one.
    timeline->addTrack(track({"panel"}, TimelineProperty::PositionX,
                             {key(0, 0, 0, 0, EasingType::SineOut), key(10, 100), key(20, 300)}));
    timeline->addTrack(track({"panel", "title"}, TimelineProperty::Visible, {key(0, 1), key(12, 0)}));
    addEvents({"panel"}, {{5, "half"}, {20, "end"}});
    timeline->addAnimationInfo({"all", 0, 20});
    recordEvents();
    struct Seen {
        std::vector<std::string> log;
        std::vector<float> x;
        std::vector<bool> titleVisible;
    };
    // Plays the whole range once in the given mode and returns what a game could observe after
    // each step. Position and visibility are reset first so that the second run does not inherit
    // the end of the first.
    auto play = [&](bool nothingDrawn) {
        engine::Director::getInstance()->setNothingDrawn(nothingDrawn);
        // No keyframe holds -1, so a reading of 0 later proves that the start value was written.
        panel->setPositionX(-1.0f);
        title->setVisible(true);
        events.clear();
        Seen seen;
        timeline->setAnimationEndCallFunc("all", [&] { events.push_back("ended"); });
        timeline->play("all", false);
        // Five steps past the end at 20, to see that the final pose stays and nothing more is
        // called.
        for (int i = 1; i <= 25; ++i) {
            step();
            // The step number in front makes the comparison cover when an event came, not only
            // which events came in which order.
            for (const std::string& e : events) seen.log.push_back(std::to_string(i) + ":" + e);
            events.clear();
            seen.x.push_back(panel->getPositionX());
            seen.titleVisible.push_back(title->isVisible());
        }
        return seen;
    };
    run();
    const Seen drawn = play(false);
    const Seen unseen = play(true);
    EXPECT_EQ(unseen.log, drawn.log);
    EXPECT_EQ(unseen.titleVisible, drawn.titleVisible);
    // Index 4 is step 5, half way through the segment from 0 to 10.
    EXPECT_FLOAT_EQ(drawn.x[4], 100.0f * engine::easing::sineOut(0.5f));
    EXPECT_FLOAT_EQ(unseen.x[4], 0.0f) << "the start value, set as the animation began";
    // Index 19 is step 20, where the last segment is over; from there on both runs must show the
    // same pose.
    for (size_t i = 19; i < 25; ++i) EXPECT_FLOAT_EQ(unseen.x[i], drawn.x[i]) << "step " << i + 1;
    EXPECT_FLOAT_EQ(unseen.x.back(), 300.0f);

    // A loop: every pass enters its regions again from the start.
    timeline->addAnimationInfo({"blink", 6, 16});  // the title hides at 12
    // Does not reset the title. The first run ends on frame 16 with the title hidden, so the
    // second one relies on play() writing the value held at frame 6, which is visible.
    auto blink = [&](bool nothingDrawn) {
        engine::Director::getInstance()->setNothingDrawn(nothingDrawn);
        timeline->play("blink", true);
        std::vector<bool> visible;
        for (int i = 0; i < 30; ++i) {
            step();
            visible.push_back(title->isVisible());
        }
        return visible;
    };
    const std::vector<bool> blinkDrawn = blink(false);
    EXPECT_EQ(blink(true), blinkDrawn);
    // Each pass of 10 steps shows frames 7 to 16: five visible, then five hidden from 12 on. Three
    // passes make 15.
    EXPECT_EQ(std::count(blinkDrawn.begin(), blinkDrawn.end(), false), 15)
        << "frames 12 to 16 of three passes";
}

}  // namespace
