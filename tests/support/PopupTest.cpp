#include <gtest/gtest.h>

#include <vector>

#include "SceneFixture.h"
#include "engine/Actions.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "support/Popup.h"

namespace {

using engine::KeyCode;
using engine::Vec2;
using pro::Popup;

// 0.15 s of slide at 60 frames a second.
constexpr int kSlideFrames = 9;

class PopupTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The screen below the popup: a layer that hears touches and keys.
        below = engine::Layer::create();
        scene->addChild(below);
        auto* touch = engine::EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++belowTouches;
            return true;
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(touch, below);
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](KeyCode, engine::Event*) { ++belowKeys; };
        dispatcher()->addEventListenerWithSceneGraphPriority(keys, below);
    }
    static engine::EventDispatcher* dispatcher() {
        return engine::Director::getInstance()->getEventDispatcher();
    }
    static void tap(const Vec2& at) {
        dispatcher()->touchBegan(1, at);
        dispatcher()->touchEnded(1, at);
    }
    // A new popup the test holds on to, so that it can still be asked after it
    // has closed (a closed popup is freed at the end of its frame otherwise).
    Popup* make() {
        Popup* popup = Popup::create();
        kept.emplace_back(popup);
        return popup;
    }
    // A popup shown over `below` and slid in, reporting its result into `results`.
    Popup* showPopup() {
        Popup* popup = make();
        popup->setOnCloseCallback([this](int result) { results.push_back(result); });
        popup->show(scene, 10);
        step(kSlideFrames + 1);
        return popup;
    }

    engine::Layer* below = nullptr;
    int belowTouches = 0;
    int belowKeys = 0;
    std::vector<int> results;
    std::vector<engine::RefPtr<Popup>> kept;
};

TEST_F(PopupTest, SlidesInFromAboveAndThenCallsTheShowCallback) {
    Popup* popup = make();
    int shown = 0;
    popup->setOnShowCallback([&] { ++shown; });
    popup->show(scene, 10);
    EXPECT_EQ(popup->getParent(), scene);
    EXPECT_EQ(popup->getLocalZOrder(), 10);
    EXPECT_EQ(popup->getPosition(), Vec2(0, 720));
    step(kSlideFrames);
    EXPECT_EQ(popup->getPosition(), Vec2(0, 0));
    step();
    EXPECT_EQ(shown, 1);
    step(30);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(popup->getResult(), Popup::kResultNone);
}

TEST_F(PopupTest, MaskSitsBelowEverythingAndShowsOnlyWhenAskedFor) {
    Popup* hidden = make();
    ASSERT_NE(hidden->getMask(), nullptr);
    EXPECT_FALSE(hidden->getMask()->isVisible());
    EXPECT_EQ(hidden->getMask()->getOpacity(), 120);
    EXPECT_EQ(hidden->getMask()->getLocalZOrder(), Popup::kMaskZOrder);

    Popup* dark = Popup::createWithMask(true, engine::Color4B(10, 20, 30, 200));
    engine::LayerColor* mask = dark->getMask();
    EXPECT_TRUE(mask->isVisible());
    EXPECT_EQ(mask->getColor(), engine::Color3B(10, 20, 30));
    EXPECT_EQ(mask->getOpacity(), 200);
    // It covers the screen even while the popup is a whole screen height away.
    const engine::Rect box = mask->getBoundingBox();
    EXPECT_LE(box.getMinY(), -720.0f);
    EXPECT_GE(box.getMaxY(), 1440.0f);
    EXPECT_LE(box.getMinX(), 0.0f);
    EXPECT_GE(box.getMaxX(), 1280.0f);
}

TEST_F(PopupTest, EachWayOfClosingReportsItsResult) {
    struct Case {
        const char* what;
        void (*configure)(Popup*);
        void (*trigger)(PopupTest*, Popup*);
        int expected;
        int framesToClose;  // from the trigger to the close callback
    };
    const Case cases[] = {
        {"from code", [](Popup*) {}, [](PopupTest*, Popup* p) { p->close(); }, 0, kSlideFrames},
        {"by a button that set its result", [](Popup*) {},
         [](PopupTest*, Popup* p) {
             p->setResult(1);
             p->close();
         },
         1, kSlideFrames},
        {"by Escape", [](Popup* p) { p->setCloseOnBack(true); },
         [](PopupTest*, Popup*) { dispatcher()->keyReleased(KeyCode::Escape); }, -2, kSlideFrames},
        {"by Backspace", [](Popup* p) { p->setCloseOnBack(true); },
         [](PopupTest*, Popup*) { dispatcher()->keyReleased(KeyCode::Backspace); }, -2, kSlideFrames},
        {"by a touch", [](Popup* p) { p->setCloseOnTouch(true); },
         [](PopupTest*, Popup*) {
             tap({100, 100});
         },
         -3, kSlideFrames},
        {"by its timer", [](Popup* p) { p->setAutoClose(true, 1.0f); }, [](PopupTest*, Popup*) {}, -4,
         60 + kSlideFrames - 1},  // the timer started one frame ago, when the slide ended
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results.clear();
        Popup* popup = make();
        c.configure(popup);
        popup->setOnCloseCallback([this](int result) { results.push_back(result); });
        popup->show(scene, 10);
        step(kSlideFrames + 1);
        ASSERT_EQ(popup->getParent(), scene);
        c.trigger(this, popup);
        step(c.framesToClose - 1);
        EXPECT_TRUE(results.empty());
        EXPECT_EQ(popup->getParent(), scene);
        step();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], c.expected);
        EXPECT_EQ(popup->getResult(), c.expected);
        EXPECT_EQ(popup->getParent(), nullptr);
        step(90);
        EXPECT_EQ(results.size(), 1u);  // once only
    }
}

TEST_F(PopupTest, WithoutCloseOnTouchEveryTouchIsSwallowed) {
    Popup* popup = showPopup();
    tap({10, 10});
    tap({640, 360});
    tap({1270, 710});
    EXPECT_EQ(belowTouches, 0);
    step(60);
    EXPECT_EQ(popup->getParent(), scene);
    EXPECT_TRUE(results.empty());
    // Once it has gone, the screen below hears touches again.
    popup->close();
    step(kSlideFrames);
    tap({640, 360});
    EXPECT_EQ(belowTouches, 1);
}

TEST_F(PopupTest, ClosingTouchGoesOnToTheScreenBelow) {
    Popup* popup = make();
    popup->setCloseOnTouch(true);
    popup->show(scene, 10);
    step(kSlideFrames + 1);
    tap({640, 360});
    EXPECT_EQ(belowTouches, 1);
    EXPECT_TRUE(popup->isClosing());
    // A second tap while it slides away is held back and does not close it twice.
    tap({640, 360});
    EXPECT_EQ(belowTouches, 1);
    step(kSlideFrames);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(popup->getResult(), -3);
}

TEST_F(PopupTest, BackKeyNeverReachesTheScreenBelow) {
    Popup* popup = showPopup();  // the back key does not close this one
    dispatcher()->keyReleased(KeyCode::Escape);
    dispatcher()->keyReleased(KeyCode::Backspace);
    EXPECT_EQ(belowKeys, 0);
    step(30);
    EXPECT_EQ(popup->getParent(), scene);
    dispatcher()->keyReleased(KeyCode::Enter);  // other keys are not the popup's
    EXPECT_EQ(belowKeys, 1);
}

TEST_F(PopupTest, TouchesInThePassRectGoThrough) {
    Popup* popup = make();
    int passed = 0;
    popup->setPassRect(engine::Rect(100, 100, 200, 100), [&] { ++passed; });
    popup->show(scene, 10);
    step(kSlideFrames + 1);
    tap({150, 150});
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(belowTouches, 1);
    tap({50, 150});
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(belowTouches, 1);
    popup->setPassRectEnabled(false);
    tap({150, 150});
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(belowTouches, 1);
}

TEST_F(PopupTest, PausedParentHearsNothingUntilThePopupHasGone) {
    // The parent's own listener, which a fixed-priority touch would still reach.
    int parentTouches = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++parentTouches;
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, below);

    Popup* popup = make();
    popup->setPauseParent(true);
    popup->setCloseOnTouch(true);  // lets the touch go on, so only the pause can hold it back
    popup->show(below, 10);
    step(kSlideFrames + 1);
    EXPECT_TRUE(listener->isPaused());
    tap({640, 360});
    EXPECT_EQ(parentTouches, 0);
    step(kSlideFrames);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_FALSE(listener->isPaused());
    tap({640, 360});
    EXPECT_EQ(parentTouches, 1);
}

TEST_F(PopupTest, CloseDuringTheSlideInSkipsTheShowCallback) {
    Popup* popup = make();
    int shown = 0;
    popup->setOnShowCallback([&] { ++shown; });
    popup->setAutoClose(true, 0.1f);
    popup->setOnCloseCallback([this](int result) { results.push_back(result); });
    popup->show(scene, 10);
    step(3);
    popup->close();
    popup->close();
    step(60);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(results, std::vector<int>{0});  // the timer never started

    // A popup closed before it was ever shown reports at once.
    Popup* never = make();
    never->setOnCloseCallback([this](int result) { results.push_back(result); });
    never->close();
    EXPECT_EQ(results, (std::vector<int>{0, 0}));
}

TEST_F(PopupTest, GivenActionsReplaceTheSlides) {
    Popup* popup = make();
    popup->setOnCloseCallback([this](int result) { results.push_back(result); });
    bool shown = false;
    popup->setOnShowCallback([&] { shown = true; });
    popup->show(scene, 10, engine::DelayTime::create(0.5f));
    EXPECT_EQ(popup->getPosition(), Vec2(0, 720));  // placed by onBeforeShow, not moved by the wait
    step(29);
    EXPECT_FALSE(shown);
    step();
    EXPECT_TRUE(shown);
    EXPECT_EQ(popup->getPosition(), Vec2(0, 720));
    popup->close(engine::FadeOut::create(0.25f));
    step(15);
    EXPECT_EQ(results, std::vector<int>{0});
    EXPECT_EQ(popup->getOpacity(), 0);
}

// A driver looking for open dialogs looks again only when this count moved: it
// must move as a popup comes into the running scene and as it has gone, also
// with the scene around it, and not while one just stays or slides.
TEST_F(PopupTest, TheSceneChangeCountMovesAsPopupsComeAndGo) {
    const uint64_t before = Popup::getSceneChanges();
    Popup* popup = showPopup();
    const uint64_t shown = Popup::getSceneChanges();
    EXPECT_GT(shown, before);
    step(30);
    EXPECT_EQ(Popup::getSceneChanges(), shown) << "staying open changes nothing";
    popup->close();
    step(kSlideFrames - 2);
    EXPECT_EQ(Popup::getSceneChanges(), shown) << "still sliding out, still there";
    step(3);
    ASSERT_EQ(popup->getParent(), nullptr);
    const uint64_t gone = Popup::getSceneChanges();
    EXPECT_GT(gone, shown);

    // Inside a layer that leaves the scene and comes back.
    engine::Layer* holder = engine::Layer::create();
    scene->addChild(holder);
    make()->show(holder, 1);
    const uint64_t inside = Popup::getSceneChanges();
    EXPECT_GT(inside, gone);
    engine::RefPtr<engine::Layer> keep(holder);
    holder->removeFromParent();
    EXPECT_GT(Popup::getSceneChanges(), inside);
    const uint64_t out = Popup::getSceneChanges();
    scene->addChild(holder);
    EXPECT_GT(Popup::getSceneChanges(), out);
}

}  // namespace
