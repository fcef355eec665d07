/*
 * Puts a real play field on a running scene for board tests: SetUp starts the scene, buildBoards
 * makes the field and adoptField points the base fixture at its boards.
 */
#include "play/PlayFieldFixture.h"

#include "engine/Director.h"
#include "engine/Ref.h"
#include "level/Level.h"
#include "play/MatchGameLayer.h"

namespace testing_support {

// ---- the recording play scene

void RecordingPlayScene::showBuiltinEffect(const std::string& name, bool /*wait*/,
                                           const std::function<void()>& done) {
    builtinEffects.push_back(name);
    // Runs inside the call, so whatever waits on the effect goes on without a frame passing.
    if (done) done();
}

// ---- the board in the play field

void PlayFieldFixture::SetUp() {
    BoardFixture::SetUp();
    scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    step();  // the scene enters at the end of the first step
    ASSERT_TRUE(scene->isRunning());
    playScene = std::make_unique<RecordingPlayScene>(scene);
}

void PlayFieldFixture::TearDown() {
    // The field was given a raw pointer to playScene, so it leaves the scene first.
    unload();
    playScene.reset();
    BoardFixture::TearDown();
}

void PlayFieldFixture::unload() {
    if (field) {
        field->removeFromParentAndCleanup(true);
        // A second unload, as when a derived TearDown has already called it, then skips the
        // removal.
        field = nullptr;
    }
    BoardFixture::unload();
}

bool PlayFieldFixture::buildBoards() {
    field = MatchGameLayer::create(level.get(), playScene.get());
    if (!field) {
        loadError = "the play field could not be built";
        return false;
    }
    adoptField(field);
    field->state = MatchGameLayer::PlayState::Playing;
    return true;
}

void PlayFieldFixture::adoptField(MatchGameLayer* made) {
    field = made;
    scene->addChild(field);
    layer = field;
    boards_ = &field->boards;
    sources_ = &field->sources;
}

}  // namespace testing_support
