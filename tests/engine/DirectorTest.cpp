/*
 * Checks when the director swaps scenes, how a fade hands over and what a pause holds back. The
 * scenes write their notifications to one log, and the tests compare its order. A scene change is
 * only a request until a loop step runs, so mainLoop() or stepFrames() comes before the log is
 * read. The director is a single shared instance and is reset around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"
#include "engine/Transition.h"
#include "engine/backend/headless/HeadlessRenderer.h"

namespace {

using engine::Director;
using engine::Scene;

// A scene that logs its notifications under its name.
class LoggingScene : public Scene {
public:
    static LoggingScene* create(std::vector<std::string>* log, const std::string& name) {
        auto* s = engine::createObject<LoggingScene>();
        s->log_ = log;
        s->setName(name);
        return s;
    }
    void onEnter() override {
        // The base class goes first and the log entry follows; onExit does it the other way round
        // and logs while the scene is still running.
        Scene::onEnter();
        log_->push_back(getName() + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        log_->push_back(getName() + ":finished");
    }
    void onExit() override {
        log_->push_back(getName() + ":exit");
        Scene::onExit();
    }

private:
    // Lets createObject reach the private constructor, so these scenes are made through create().
    ENGINE_ALLOW_CREATE;
    LoggingScene() = default;
    // Not owned. It points to the fixture's log, which has to outlive the scenes.
    std::vector<std::string>* log_ = nullptr;
};

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance()->reset(); }
    void TearDown() override {
        // One test passes in a renderer from its own stack, which is gone by now, so the pointer
        // is dropped before the reset.
        Director::getInstance()->setRenderer(nullptr);
        Director::getInstance()->reset();
    }
    std::vector<std::string> log;
};

TEST_F(DirectorTest, PushPopAndReplaceEnterAndExitScenes) {
    Director* d = Director::getInstance();
    d->runWithScene(LoggingScene::create(&log, "map"));
    d->mainLoop();
    EXPECT_EQ(log, (std::vector<std::string>{"map:enter", "map:finished"}));
    log.clear();

    d->pushScene(LoggingScene::create(&log, "play"));
    EXPECT_EQ(d->getRunningScene()->getName(), "map");  // takes effect at the end of the step
    d->mainLoop();
    EXPECT_EQ(log, (std::vector<std::string>{"map:exit", "play:enter", "play:finished"}));
    // The pushed scene lies on top of "map", which has exited but stays on the stack for the later
    // pop.
    EXPECT_EQ(d->getSceneStackSize(), 2);
    log.clear();

    // Swaps the top scene only; "map" below gets no notification, and the stack does not grow.
    d->replaceScene(LoggingScene::create(&log, "play2"));
    d->mainLoop();
    EXPECT_EQ(log, (std::vector<std::string>{"play:exit", "play2:enter", "play2:finished"}));
    log.clear();

    d->popScene();
    d->mainLoop();
    EXPECT_EQ(log, (std::vector<std::string>{"play2:exit", "map:enter", "map:finished"}));
    EXPECT_EQ(d->getRunningScene()->getName(), "map");
    EXPECT_EQ(d->getSceneStackSize(), 1);
}

TEST_F(DirectorTest, FadeTransitionSwapsScenesHalfwayAndBlocksInput) {
    Director* d = Director::getInstance();
    d->runWithScene(LoggingScene::create(&log, "a"));
    d->mainLoop();
    log.clear();
    auto* b = LoggingScene::create(&log, "b");
    d->replaceScene(engine::TransitionFade::create(0.5f, b));
    d->mainLoop();  // the transition starts: b enters at once, a is still shown
    EXPECT_EQ(log, (std::vector<std::string>{"b:enter"}));
    EXPECT_FALSE(d->getEventDispatcher()->isEnabled());
    EXPECT_FALSE(b->isVisible());
    // Fifteen frames are 0.25 s, half of the fade, which is where the shown scene changes. The old
    // scene exits only at the end.
    d->stepFrames(15);
    EXPECT_TRUE(b->isVisible());
    d->stepFrames(15);  // 0.5 s: the transition hands over
    EXPECT_EQ(d->getRunningScene(), b);
    EXPECT_EQ(log, (std::vector<std::string>{"b:enter", "a:exit", "b:finished"}));
    EXPECT_TRUE(d->getEventDispatcher()->isEnabled());
}

TEST_F(DirectorTest, PausedDirectorStillDrawsButRunsNoTimers) {
    Director* d = Director::getInstance();
    engine::HeadlessRenderer renderer;
    d->setRenderer(&renderer);
    Scene* s = Scene::create();
    d->runWithScene(s);
    s->addChild(engine::LayerColor::create({255, 0, 0, 255}));
    d->mainLoop();
    int fired = 0;
    // With a delay of 0 the timer is due at the next step that runs timers, so only the pause can
    // hold it back.
    s->scheduleOnce([&](float) { ++fired; }, 0.0f, "x");
    d->pause();
    d->stepFrames(5);
    EXPECT_EQ(fired, 0);
    // Still 1 after several drawn frames, so the number is for the latest frame and not a sum.
    EXPECT_EQ(renderer.stats().drawCalls, 1);  // the colour layer
    d->resume();
    d->mainLoop();
    EXPECT_EQ(fired, 1);
    // One step before the pause, five during it and one after: paused frames are counted too.
    EXPECT_EQ(d->getTotalFrames(), 7u);
}

TEST_F(DirectorTest, ExactFitMapsFramePixelsToDesignPoints) {
    Director* d = Director::getInstance();
    d->setFrameSize({960, 480});
    // Width and height scale separately and y is flipped: x is 480 * 1280 / 960 = 640, and the
    // frame's y of 0 becomes the design's 720.
    const engine::Vec2 p = d->convertFrameToDesign({480, 0});
    EXPECT_FLOAT_EQ(p.x, 640);
    EXPECT_FLOAT_EQ(p.y, 720);
    const engine::Vec2 q = d->convertFrameToDesign({960, 480});
    EXPECT_FLOAT_EQ(q.x, 1280);
    EXPECT_FLOAT_EQ(q.y, 0);
    // Put back by hand, since the director is shared with the tests that follow.
    d->setFrameSize({1280, 720});
}

}  // namespace
