// A running scene for tests that need nodes inside the scene graph (actions,
// schedules and listeners only run there). Each test starts from a fresh director.
#pragma once

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Scene.h"

namespace testing_support {

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        step();  // the scene enters at the end of the first step
        ASSERT_TRUE(scene->isRunning());
    }
    void TearDown() override { engine::Director::getInstance()->reset(); }

    // Advances the game by n fixed steps of 1/60 s.
    static void step(int n = 1) { engine::Director::getInstance()->stepFrames(n); }

    engine::Scene* scene = nullptr;
};

}  // namespace testing_support
