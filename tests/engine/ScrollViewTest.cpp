/*
 * Drives a ScrollView with touches sent to the engine's dispatcher and with counted frame steps,
 * then checks its offset, limits, notifications and clipping. The fixture puts one view into the
 * scene, and drag() turns a gesture into touch events with frames between them, so glides and
 * animations advance only when a test steps. The offset is the container's position inside the
 * view: with larger content it runs from view size minus content size up to zero. Because y grows
 * upwards, the lowest y offset shows the top of the content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Renderer.h"
#include "engine/ui/ScrollView.h"

namespace {

using engine::Node;
using engine::ScrollDirection;
using engine::ScrollView;
using engine::Size;
using engine::Vec2;

// A 200 x 100 view at (100, 100) onto 600 x 300 of content: it can scroll
// 400 points sideways and 200 up and down.
class ScrollViewTest : public testing_support::SceneFixture {
protected:
    // The view's lower left corner is at (100, 100) in the world, so a touch at (150, 130) lands
    // at (50, 30) inside it and one at (50, 50) misses it.
    void SetUp() override {
        SceneFixture::SetUp();
        view = ScrollView::create(Size(200, 100));
        view->setPosition(100, 100);
        view->setContentSize(Size(600, 300));
        scene->addChild(view);
    }

    engine::EventDispatcher* input() { return engine::Director::getInstance()->getEventDispatcher(); }

    // A finger put down at `from`, moved by `by` in `moves` even steps with one
    // frame step after each, then held still for a few frames and lifted.
    void drag(Vec2 from, Vec2 by, int moves = 4, bool hold = true) {
        input()->touchBegan(0, from);
        for (int i = 1; i <= moves; ++i) {
            // Each position is worked out from the start, not added to the last one, so the final
            // move is exactly `from + by` and the lift happens at the same point.
            input()->touchMoved(0, from + by * (float(i) / float(moves)));
            step();
        }
        // The still frames separate the last movement from the lift. Without them the release
        // counts as a flick and the content glides on, which would spoil tests that expect an
        // exact offset.
        if (hold) step(10);
        input()->touchEnded(0, from + by);
    }

    ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, FreshViewShowsTheTopLeftAndKnowsItsLimits) {
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -200));
    // 200 - 600 = -400 and 100 - 300 = -200. The fresh offset has the lowest y, which lines the
    // content's top edge up with the view's.
    EXPECT_EQ(view->minContainerOffset(), Vec2(-400, -200));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(view->getContainer()->getContentSize(), Size(600, 300));
    EXPECT_EQ(view->getContentSize(), Size(600, 300));

    // Content smaller than the view rests at the left and top edges.
    view->setContentSize(Size(50, 40));
    // 100 - 40 = 60 puts the small content at the top. Both limits are equal, so there is no range
    // left to scroll in.
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, 60));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 60));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 60));
}

TEST_F(ScrollViewTest, DragMovesTheContentAlongTheAllowedAxes) {
    struct Case {
        ScrollDirection direction;
        float scale;
        Vec2 expected;  // offset after dragging by (-60, 40) from the middle
    };
    // Each case starts at (0, -200). Unscaled, the drag gives (0 - 60, -200 + 40) = (-60, -160),
    // and a locked axis keeps its starting value. At scale 2 the finger's 60 and 40 world points
    // are 30 and 20 of the view's own, giving (-30, -180).
    const Case cases[] = {
        {ScrollDirection::Both, 1.0f, {-60, -160}},
        {ScrollDirection::Horizontal, 1.0f, {-60, -200}},
        {ScrollDirection::Vertical, 1.0f, {0, -160}},
        {ScrollDirection::Both, 2.0f, {-30, -180}},  // a scaled view moves in its own points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << int(c.direction) << " scale " << c.scale);
        // The cases share one view, so the offset left by the previous drag has to be undone
        // first.
        view->setContentOffset({0, -200});
        view->setDirection(c.direction);
        view->setScale(c.scale);
        drag({150, 130}, {-60, 40});
        EXPECT_TRUE(view->getContentOffset().fuzzyEquals(c.expected, 1e-3f))
            << view->getContentOffset().x << ", " << view->getContentOffset().y;
    }
}

TEST_F(ScrollViewTest, DragsStopAtTheEndsWithoutBouncing) {
    view->setBounceable(false);
    view->setDirection(ScrollDirection::Horizontal);
    drag({150, 130}, {100, 0});  // already at the left end
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -200));
    drag({250, 130}, {-1000, 0});
    // The full movement would lead to -1000; the offset is held at the right end, -400.
    EXPECT_EQ(view->getContentOffset(), Vec2(-400, -200));
    // A further second of frames shows that neither a glide nor a snap back starts after the
    // release.
    step(60);
    EXPECT_EQ(view->getContentOffset(), Vec2(-400, -200));
}

TEST_F(ScrollViewTest, BounceablePullsPastTheEndAtHalfSpeedAndSnapsBack) {
    view->setDirection(ScrollDirection::Horizontal);
    input()->touchBegan(0, {150, 130});
    input()->touchMoved(0, {190, 130});
    // The view is already at its left end, so all 40 points of the move are past the limit and
    // count half: 20.
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 20.0f);
    step(10);
    input()->touchEnded(0, {190, 130});
    // The cast drops a fraction of a frame, and the extra step makes up for it so that the snap
    // back has finished.
    step(int(ScrollView::kBounceBackSeconds * 60) + 1);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -200));
    EXPECT_FALSE(view->isScrolling());
}

TEST_F(ScrollViewTest, ReleaseWhileMovingGlidesOnThenStopsTheSameWayEveryTime) {
    view->setDirection(ScrollDirection::Horizontal);
    auto flick = [&] {
        view->setContentOffset({-100, -200});
        // The finger lifts right after its third move, at offset -100 - 60 = -160. What happens
        // beyond that value is the glide.
        drag({250, 130}, {-60, 0}, 3, /*hold=*/false);
        const float released = view->getContentOffset().x;
        step(5);
        const float gliding = view->getContentOffset().x;
        EXPECT_LT(gliding, released) << "keeps going the way the finger went";
        step(600);
        EXPECT_FALSE(view->isScrolling());
        return view->getContentOffset().x;
    };
    const float first = flick();
    const float second = flick();
    EXPECT_LT(first, -160.0f);
    EXPECT_GE(first, -400.0f);
    // Exact equality needs a glide that depends on the stepped frames alone, with no speed carried
    // over from the first flick.
    EXPECT_EQ(first, second);
}

TEST_F(ScrollViewTest, OnlyTouchesBeginningInsideTheViewAreClaimed) {
    int heardBelow = 0;
    auto* below = engine::EventListenerTouchOneByOne::create();
    below->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++heardBelow;
        return true;
    };
    // The view gets a touch before this listener does, so the count rises only for touches that
    // the view leaves alone.
    input()->addEventListenerWithFixedPriority(below, 1);

    drag({50, 50}, {-60, 0});  // left of and below the view
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -200));
    EXPECT_EQ(heardBelow, 1);

    drag({150, 130}, {-60, 0});
    EXPECT_EQ(view->getContentOffset(), Vec2(-60, -200));
    EXPECT_EQ(heardBelow, 1) << "the view swallows its touches";

    view->setTouchEnabled(false);
    drag({150, 130}, {-60, 0});
    EXPECT_EQ(view->getContentOffset(), Vec2(-60, -200));
    // Touches are enabled again before the view is hidden, so that hiding alone must account for
    // the last drag having no effect.
    view->setTouchEnabled(true);
    view->setVisible(false);
    drag({150, 130}, {-60, 0});
    EXPECT_EQ(view->getContentOffset(), Vec2(-60, -200));
}

// Counts the delegate's calls and remembers the offsets it saw.
struct Watcher : engine::ScrollViewDelegate {
    void scrollViewDidScroll(ScrollView* v) override { seen.push_back(v->getContentOffset()); }
    std::vector<Vec2> seen;
};

TEST_F(ScrollViewTest, DelegateHearsEveryChangeFromDragsAnimationsAndCode) {
    Watcher watcher;
    int callbacks = 0;
    view->setDelegate(&watcher);
    view->setScrollCallback([&](ScrollView*) { ++callbacks; });
    view->setBounceable(false);

    drag({150, 130}, {-40, 0}, 4);
    EXPECT_EQ(watcher.seen.size(), 4u) << "one call per move";
    EXPECT_EQ(watcher.seen.back(), view->getContentOffset());

    watcher.seen.clear();
    view->setContentOffset({-300, -100});
    view->setContentOffset({-300, -100});  // unchanged: nothing to tell
    EXPECT_EQ(watcher.seen.size(), 1u);

    watcher.seen.clear();
    view->setContentOffset({-100, -100}, true);
    // Rounded, not cut off: a float product that falls just under a whole number would otherwise
    // lose a frame.
    const int frames = static_cast<int>(std::lround(ScrollView::kAnimatedScrollSeconds * 60));
    step(frames + 5);
    // One call for each animated frame and none for the five steps after the end.
    EXPECT_EQ(watcher.seen.size(), size_t(frames));
    EXPECT_EQ(watcher.seen.back(), Vec2(-100, -100));
    EXPECT_EQ(callbacks, 4 + 1 + frames);

    view->setDelegate(nullptr);
    view->setContentOffset({-10, -10});
    EXPECT_EQ(watcher.seen.size(), size_t(frames));
}

TEST_F(ScrollViewTest, DelegateMayMoveTheOffsetAgainFromItsCall) {
    struct NoLeftOfStart : engine::ScrollViewDelegate {
        void scrollViewDidScroll(ScrollView* v) override {
            ++calls;
            if (v->getContentOffset().x > 0) v->setContentOffset({0, 0});
        }
        int calls = 0;
    } guard;
    view->setDelegate(&guard);
    // Offsets set by code may pass the limits, so the first call sees x = 50 and sets (0, 0) from
    // inside. That makes the second, nested call, which changes nothing and ends the chain. The
    // outer call must not put its own value back afterwards.
    view->setContentOffset({50, 0});
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(guard.calls, 2);
    // The guard is a local object, while the view lives on after the test body, so the pointer
    // must be taken back here.
    view->setDelegate(nullptr);
}

TEST_F(ScrollViewTest, OffsetsSetByCodeComeBackAsSetAnimatedOrNot) {
    // Both fractions are exact in binary, so the comparisons need no tolerance.
    view->setContentOffset({-123.5f, -50.25f});
    EXPECT_EQ(view->getContentOffset(), Vec2(-123.5f, -50.25f));
    EXPECT_EQ(view->getContainer()->getPosition(), Vec2(-123.5f, -50.25f));

    view->setContentOffset({-300, -150}, true);
    EXPECT_EQ(view->getContentOffset(), Vec2(-123.5f, -50.25f))
        << "animated: nothing moves before the next step";
    step(3);
    const Vec2 midway = view->getContentOffset();
    EXPECT_LT(midway.x, -123.5f);
    EXPECT_GT(midway.x, -300.0f);
    step(20);
    EXPECT_EQ(view->getContentOffset(), Vec2(-300, -150));
    EXPECT_FALSE(view->isScrolling());
}

TEST_F(ScrollViewTest, ChildrenScrollWithTheContentAndTheTopStaysWhenItGrows) {
    Node* item = Node::create();
    item->setPosition(10, 290);
    view->addChild(item);
    EXPECT_EQ(item->getParent(), view->getContainer());
    // World position is view plus offset plus item: 100 + 0 + 10 = 110 and 100 - 200 + 290 = 190.
    EXPECT_EQ(item->convertToWorldSpace({0, 0}), Vec2(110, 190));

    view->setContentSize(Size(600, 500));
    // 100 - 500 = -400: the offset follows the new lower limit when the content gets taller.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -400)) << "the top edge of the content stays in view";

    view->removeChild(item);
    EXPECT_EQ(view->getContainer()->getChildrenCount(), 0);
}

// Writes down the clip calls and the corners of what is drawn.
class ClipRecorder : public engine::Renderer {
public:
    void beginFrame(const engine::Color4B&) override {}
    void endFrame() override {}
    void drawTriangles(const engine::Texture2D*, const engine::Vertex* v, int n,
                       const engine::BlendFunc&) override {
        calls.push_back("draw");
        // Stencil and content corners go into one list in drawing order, so the stencil's come
        // first.
        for (int i = 0; i < n; ++i) points.push_back(v[i].position);
    }
    void beginStencil() override { calls.push_back("stencil"); }
    void beginClippedContent(float, bool inverted) override {
        calls.push_back(inverted ? "inverted" : "content");
    }
    void endClip() override { calls.push_back("end"); }
    std::vector<std::string> calls;
    std::vector<Vec2> points;
};

TEST_F(ScrollViewTest, ContentIsClippedToTheViewRectangle) {
    view->addChild(engine::LayerColor::create(engine::Color4B::WHITE, 600, 300));
    ClipRecorder rec;
    scene->visit(&rec, engine::VisitState{});
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"stencil", "draw", "content", "draw", "end"}));
    // The stencil is the view's rectangle in the world: (100, 100) to (300, 200).
    ASSERT_GE(rec.points.size(), 6u);
    Vec2 lo = rec.points[0], hi = rec.points[0];
    // The first six corners are the stencil's two triangles. The layer's corners must stay out of
    // the box: it reaches from (100, -100) to (700, 200) in the world and would hide a wrong
    // stencil.
    for (int i = 0; i < 6; ++i) {
        lo = {std::min(lo.x, rec.points[i].x), std::min(lo.y, rec.points[i].y)};
        hi = {std::max(hi.x, rec.points[i].x), std::max(hi.y, rec.points[i].y)};
    }
    EXPECT_EQ(lo, Vec2(100, 100));
    EXPECT_EQ(hi, Vec2(300, 200));
}

}  // namespace
