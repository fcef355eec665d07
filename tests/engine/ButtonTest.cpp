/*
 * Feeds touches into the director's event dispatcher and checks what the button makes of them:
 * clicks, touch phases, hit tests and the pictures it draws. SetUp registers three pictures by
 * name, button() builds a button from those names with a listener that appends the sender to
 * `clicks`, and draw() visits the scene with a recording renderer. The pictures have to be
 * registered before the first button() call. `clicks` is shared by the buttons of a test, so a
 * test either clears it between cases or counts on from the earlier total.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace {

using engine::Button;
using engine::Node;
using engine::Size;
using engine::TextureResType;
using engine::Vec2;
using TouchEventType = engine::Button::TouchEventType;

// Keeps the texture, colour and extent of every draw call.
class LookRecorder : public engine::Renderer {
public:
    struct Call {
        // Only compared by address with the textures the fixture holds; the recorder takes no
        // reference to it.
        const engine::Texture2D* texture;
        // Taken from the first vertex and standing for the whole call, which is enough for a
        // picture with one tint.
        engine::Color4B color;
        float width;
    };
    void beginFrame(const engine::Color4B&) override {}
    void endFrame() override {}
    void drawTriangles(const engine::Texture2D* t, const engine::Vertex* v, int n,
                       const engine::BlendFunc&) override {
        // Both bounds start at the first vertex rather than at 0, so a quad from x 150 to 250
        // gives a width of 100 and not 250.
        float lo = v[0].position.x, hi = v[0].position.x;
        for (int i = 0; i < n; ++i) {
            lo = std::min(lo, v[i].position.x);
            hi = std::max(hi, v[i].position.x);
        }
        calls.push_back({t, v[0].color, hi - lo});
    }
    void beginStencil() override {}
    void beginClippedContent(float, bool) override {}
    void endClip() override {}
    std::vector<Call> calls;
};

// Three 100 x 40 pictures, one per look, registered as sprite frames.
class ButtonTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        for (const char* name : kPictures) {
            // Four bytes per pixel, 100 * 40 * 4 = 16000 in all and each 255, so the picture is
            // plain white and a tint can come only from the vertex colour.
            engine::Texture2D* t =
                engine::Texture2D::createFromPixels(100, 40, std::vector<uint8_t>(100 * 40 * 4, 255));
            // Pushed in the order of kPictures, so index 0 is the normal picture, 1 the pressed
            // one and 2 the disabled one. The look test relies on these indexes.
            textures.push_back(t);
            // The frame covers the whole texture, which is where the button's 100 x 40 size comes
            // from.
            engine::SpriteFrameCache::getInstance()->addSpriteFrame(
                engine::SpriteFrame::create(t, engine::Rect(0, 0, 100, 40)), name);
        }
    }
    void TearDown() override {
        // The frame cache is a singleton and outlives the test, so the names are taken out here
        // and the next SetUp can register fresh frames under them.
        for (const char* name : kPictures)
            engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
        SceneFixture::TearDown();
    }

    // A button centred at `at` (x 150..250, y 180..220 for the default) counting its clicks.
    Button* button(Vec2 at = {200, 200}, Node* parent = nullptr) {
        Button* b =
            Button::create("btn_normal.png", "btn_pressed.png", "btn_disabled.png", TextureResType::Plist);
        // The position is in the parent's coordinates, so `at` is a world position only while the
        // parent is unmoved and unscaled.
        b->setPosition(at);
        b->addClickEventListener([this](engine::Ref* sender) { clicks.push_back(sender); });
        (parent ? parent : scene)->addChild(b);
        return b;
    }

    engine::EventDispatcher* input() { return engine::Director::getInstance()->getEventDispatcher(); }
    void tap(Vec2 at) { press(at, at); }
    // One finger with id 0 goes down at `from`, makes a single move and lifts at `to`. The move is
    // sent even when both points are equal, so a tap() also passes through the move handling.
    void press(Vec2 from, Vec2 to) {
        input()->touchBegan(0, from);
        input()->touchMoved(0, to);
        input()->touchEnded(0, to);
    }
    // Each call uses a new recorder and visits the scene directly, so the result holds one pass
    // only and no frame time goes by.
    std::vector<LookRecorder::Call> draw() {
        LookRecorder rec;
        scene->visit(&rec, engine::VisitState{});
        return rec.calls;
    }

    static constexpr const char* kPictures[3] = {"btn_normal.png", "btn_pressed.png", "btn_disabled.png"};
    // Holding references keeps the addresses valid for the comparisons in the look test.
    std::vector<engine::RefPtr<engine::Texture2D>> textures;
    std::vector<engine::Ref*> clicks;
};

// The second case drags almost from corner to corner, 98 points across, and still clicks: distance
// does not matter as long as both ends lie in the box.
TEST_F(ButtonTest, ClickNeedsATouchThatBeginsAndEndsInside) {
    struct Case {
        Vec2 from, to;
        int clicks;
    };
    const Case cases[] = {
        {{200, 200}, {200, 200}, 1}, {{151, 181}, {249, 219}, 1},  // corners of the 100 x 40 box
        {{200, 200}, {300, 200}, 0},                               // slid off before letting go
        {{300, 200}, {200, 200}, 0},                               // began outside
        {{200, 225}, {200, 225}, 0},                               // just above
    };
    Button* b = button();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y);
        clicks.clear();
        press(c.from, c.to);
        // Stops the test on a wrong count, so clicks[0] below is not read from an empty vector.
        ASSERT_EQ(int(clicks.size()), c.clicks);
        if (c.clicks) {
            EXPECT_EQ(clicks[0], b);
        }
    }
    EXPECT_EQ(b->getContentSize(), Size(100, 40)) << "the normal picture's size";
}

// The holder puts the centre at 100 + 2 * 50 = 200 and 0 + 2 * 100 = 200, so a touch has to be
// taken back through the holder's scale and offset and then the button's rotation.
TEST_F(ButtonTest, HitTestFollowsRotationAndScale) {
    Node* holder = Node::create();
    holder->setScale(2.0f);
    holder->setPosition(100, 0);
    scene->addChild(holder);
    Button* b = button({50, 100}, holder);  // centre at world (200, 200), 200 x 80 on screen
    b->setRotation(90);                     // now 80 wide and 200 high
    struct Case {
        Vec2 at;
        bool inside;
    };
    // The box on screen is x 160..240, y 100..300. Were the rotation ignored it would be x
    // 100..300, y 160..240, and (200, 295) and (280, 200) would swap their answers.
    const Case cases[] = {{{200, 200}, true},  {{200, 295}, true},  {{235, 120}, true},
                          {{245, 200}, false}, {{280, 200}, false}, {{200, 305}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        // The direct query and the dispatched touch have to agree at each point.
        EXPECT_EQ(b->hitTest(c.at), c.inside);
        clicks.clear();
        tap(c.at);
        EXPECT_EQ(clicks.size(), c.inside ? 1u : 0u);
    }
}

TEST_F(ButtonTest, NoClickWhenDisabledHiddenOrOutOfTheScene) {
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the button and its
        // holder come in as arguments.
        void (*spoil)(Button*, Node* holder);
    };
    const Case cases[] = {
        {"disabled", [](Button* b, Node*) { b->setEnabled(false); }},
        {"touch off", [](Button* b, Node*) { b->setTouchEnabled(false); }},
        {"hidden", [](Button* b, Node*) { b->setVisible(false); }},
        {"parent hidden", [](Button*, Node* holder) { holder->setVisible(false); }},
        {"not in the scene", [](Button*, Node* holder) { holder->removeFromParentAndCleanup(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This reference keeps the holder, and through it the button, alive in the last case,
        // where the scene lets go of it before the tap.
        engine::RefPtr<Node> holder(Node::create());
        scene->addChild(holder.get());
        Button* b = button({200, 200}, holder.get());
        std::vector<TouchEventType> events;
        b->addTouchEventListener([&](engine::Ref*, TouchEventType t) { events.push_back(t); });
        // Applied after both listeners are attached, so silence comes from the changed state and
        // not from a missing listener.
        c.spoil(b, holder.get());
        clicks.clear();
        tap({200, 200});
        EXPECT_TRUE(clicks.empty());
        EXPECT_TRUE(events.empty());
        // The touch listener refers to this round's `events`, and the next button sits at the same
        // point, so the old one has to leave the scene before the round ends.
        holder->removeFromParent();
    }
}

// The finger lifts inside the button, which would normally click. After the disabling, Canceled
// stands in the place of Ended, the click is dropped and the highlight is gone.
TEST_F(ButtonTest, DisablingDuringAPressCancelsIt) {
    Button* b = button();
    std::vector<TouchEventType> events;
    b->addTouchEventListener([&](engine::Ref*, TouchEventType t) { events.push_back(t); });
    input()->touchBegan(0, {200, 200});
    EXPECT_TRUE(b->isHighlighted());
    b->setEnabled(false);
    input()->touchEnded(0, {200, 200});
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(events, (std::vector<TouchEventType>{TouchEventType::Began, TouchEventType::Canceled}));
    EXPECT_FALSE(b->isHighlighted());
}

TEST_F(ButtonTest, OnlyTheTopButtonOfTwoFiresUnlessItLetsTheTouchThrough) {
    Button* below = button();
    // Added later at the same z, so it is drawn over the first. The boxes span x 150..250 and
    // 160..260, and the tap at 205 lies in both.
    Button* above = button({210, 200});
    tap({205, 200});
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], above);

    clicks.clear();
    above->setSwallowTouches(false);
    tap({205, 200});
    // The order counts too: the upper button still hears the touch first.
    EXPECT_EQ(clicks, (std::vector<engine::Ref*>{above, below}));
}

TEST_F(ButtonTest, TouchPhasesAreReportedInOrder) {
    Button* b = button();
    std::vector<TouchEventType> events;
    b->addTouchEventListener([&](engine::Ref* sender, TouchEventType t) {
        EXPECT_EQ(sender, b);
        events.push_back(t);
    });
    // (210, 205) is still inside the box, so the lift reports Ended; the later press to (400, 400)
    // lifts outside and reports Canceled.
    press({200, 200}, {210, 205});
    EXPECT_EQ(events, (std::vector<TouchEventType>{TouchEventType::Began, TouchEventType::Moved,
                                                   TouchEventType::Ended}));

    events.clear();
    press({200, 200}, {400, 400});
    EXPECT_EQ(events, (std::vector<TouchEventType>{TouchEventType::Began, TouchEventType::Moved,
                                                   TouchEventType::Canceled}));
    // Still the one click of the first press; the canceled one added none.
    EXPECT_EQ(clicks.size(), 1u);

    b->addClickEventListener(nullptr);  // an empty callback is allowed
    tap({200, 200});
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ButtonTest, EachLookShowsItsPicture) {
    Button* b = button();
    // Draws once and expects a single call. The empty Call is a fallback that lets a failed count
    // be reported without indexing an empty vector.
    auto shown = [&] {
        const auto calls = draw();
        EXPECT_EQ(calls.size(), 1u) << "one picture at a time";
        return calls.empty() ? LookRecorder::Call{} : calls[0];
    };
    EXPECT_EQ(shown().texture, textures[0].get());
    input()->touchBegan(0, {200, 200});
    EXPECT_EQ(shown().texture, textures[1].get()) << "pressed";
    // The finger is still down here, so the look follows its position and does not wait for the
    // lift.
    input()->touchMoved(0, {400, 200});
    EXPECT_EQ(shown().texture, textures[0].get()) << "finger slid off";
    input()->touchEnded(0, {400, 200});

    b->setEnabled(false);
    EXPECT_EQ(shown().texture, textures[2].get());
    b->setEnabled(true);
    // The button was enabled again just before, so the disabled picture now comes from the
    // brightness flag alone.
    b->setBright(false);
    EXPECT_EQ(shown().texture, textures[2].get()) << "not bright looks disabled";
    b->setBright(true);

    // Without a disabled picture the normal one is greyed.
    b->loadTextureDisabled("");
    b->setEnabled(false);
    const auto greyed = shown();
    EXPECT_EQ(greyed.texture, textures[0].get());
    EXPECT_EQ(greyed.color.rgb(), Button::kGreyed);
    // The grey tint sits on the same normal picture, so enabling has to set the colour back to
    // white as well.
    b->setEnabled(true);
    EXPECT_EQ(shown().color.rgb(), engine::Color3B::WHITE);
}

TEST_F(ButtonTest, PressedZoomGrowsThePictureButNotTheButton) {
    Button* b = button();
    b->setPressedActionEnabled(true);
    input()->touchBegan(0, {200, 200});
    // Ten frames give the zoom time to reach its full size before the width is measured.
    step(10);
    EXPECT_NEAR(draw()[0].width, 100.0f * (1.0f + Button::kPressedZoom), 0.01f);
    // The button's own scale stays 1, so the growth belongs to the picture inside it.
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
    EXPECT_TRUE(b->hitTest({151, 200})) << "the hit box stays the button's own";
    input()->touchEnded(0, {200, 200});
    step(10);
    EXPECT_NEAR(draw()[0].width, 100.0f, 0.01f);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ButtonTest, TitleIsALabelInTheMiddle) {
    Button* b = button();
    // No label exists until a title is set, so callers have to expect null here.
    EXPECT_EQ(b->getTitleLabel(), nullptr);
    b->setTitleText("Play");
    b->setTitleFontSize(30);
    b->setTitleColor(engine::Color3B(10, 20, 30));
    engine::Label* title = b->getTitleLabel();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(b->getTitleText(), "Play");
    EXPECT_FLOAT_EQ(title->getSystemFontSize(), 30);
    EXPECT_EQ(title->getColor(), engine::Color3B(10, 20, 30));
    // The label's anchor point, taken to world space, lands on the button's centre.
    EXPECT_TRUE(title->convertToWorldSpaceAR({0, 0}).fuzzyEquals({200, 200}, 1e-3f));
}

TEST_F(ButtonTest, ClickMayRemoveTheButton) {
    Button* b = button();
    // Takes the place of the listener set by button(). Were both kept, one tap would push the
    // sender twice and the count below would be 2.
    b->addClickEventListener([&](engine::Ref* sender) {
        clicks.push_back(sender);
        // Drops the scene's hold on the button while its own callback is still running; the frame
        // stepped after the tap then has to pass without trouble.
        b->removeFromParent();
    });
    tap({200, 200});
    step();
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

TEST_F(ButtonTest, InsideAScrollViewTapsClickAndDragsScroll) {
    engine::ScrollView* view = engine::ScrollView::create(Size(400, 200));
    view->setDirection(engine::ScrollDirection::Horizontal);
    view->setContentSize(Size(1200, 200));
    // Without bouncing the offset stays within the content's limits: 1200 - 400 = 800 points to
    // the left at most.
    view->setBounceable(false);
    scene->addChild(view);
    Button* b = button({200, 100}, view);  // x 150..250 in the content
    std::vector<TouchEventType> events;
    b->addTouchEventListener([&](engine::Ref*, TouchEventType t) { events.push_back(t); });

    tap({200, 100});
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));

    // A drag that starts on the button moves the content and is no click.
    events.clear();
    input()->touchBegan(0, {200, 100});
    // The finger goes 4, 30 and then 100 points left of its start. The button reports one Moved
    // and then Canceled, so the view takes the touch over partway and the lift brings neither
    // Ended nor a click.
    input()->touchMoved(0, {196, 100});
    input()->touchMoved(0, {170, 100});
    input()->touchMoved(0, {100, 100});
    input()->touchEnded(0, {100, 100});
    EXPECT_EQ(clicks.size(), 1u);
    // The content moved by the finger's full travel, 100 - 200 = -100, with nothing lost to the
    // moves before the view took over.
    EXPECT_EQ(view->getContentOffset(), Vec2(-100, 0));
    EXPECT_EQ(events, (std::vector<TouchEventType>{TouchEventType::Began, TouchEventType::Moved,
                                                   TouchEventType::Canceled}));

    // Scrolled out of the view the button cannot be hit; the view takes the touch.
    view->setContentOffset({-600, 0});
    // hitTest looks at the button's own box, whose centre is now at 200 - 600 = -400, and still
    // says yes. The view spans x 0..400, and it is what keeps the tap from becoming a click.
    EXPECT_TRUE(b->hitTest({-400, 100}));
    tap({-400, 100});
    EXPECT_EQ(clicks.size(), 1u);
}

}  // namespace
