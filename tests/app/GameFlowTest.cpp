// The game as the program starts it, headless: start-up, the level map, a level's
// play scene pushed over the map with its fade, the way back after a level and
// the next level's start dialog, and scripted moves reaching the play field
// through the touch input. Runs on the shipped catalogue (at least two levels).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/GameStartup.h"
#include "app/PlayScript.h"
#include "candies/SpawnManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/SettingsStore.h"
#include "level/GameState.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"
#include "meta/LevelCompleteDialog.h"
#include "meta/LevelSelectScene.h"
#include "meta/LevelStartDialog.h"
#include "play/GamePlayScene.h"
#include "play/MatchGameLayer.h"

namespace {

constexpr int kFadeFrames = 60;          // the 1 s fade into the play scene
// The other polling loops below use this limit too, so a dialog or a move that never comes fails
// an assertion after 1200 frames instead of hanging the run.
constexpr int kOpeningFrames = 60 * 20;  // the longest a level's opening may take

class GameFlowTest : public ::testing::Test {
protected:
    // An ASSERT that fails in here ends the set-up and skips the test body, but TearDown still
    // runs, so TearDown has to cope with a game that is only partly started.
    void SetUp() override {
        log = std::make_unique<testing_support::LogCapture>();
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance()->setSearchRoots({std::string(GLIMMERBY_SOURCE_DIR) + "/assets"});
        // These flags are static and outlive a test, so they are cleared before the start and
        // again in TearDown. A pause or an ended level left by one test would otherwise reach the
        // next.
        GameState::_isPaused = GameState::_isEnded = GameState::_isBonusTime = false;
        GameData::resetForTesting(&store);
        std::string error;
        ASSERT_TRUE(app::startGame(app::StartupDef{7u}, &error)) << error;
        ASSERT_GE(pro::LevelManager::getInstance()->getLevelCount(), 2);
        engine::Director::getInstance()->runWithScene(LevelSelectScene::createScene());
        step();  // the map enters
        map = LevelSelectScene::_instance;
        ASSERT_NE(map, nullptr);
    }
    // The order matters. The scenes go first, the pool then drops what they released, and only
    // after that are the element pools emptied. GameData must let go of the store here, because
    // the store is a member and dies with the fixture. The log capture goes last and so covers the
    // whole teardown.
    void TearDown() override {
        engine::Director::getInstance()->reset();  // the scenes go before the level they show
        engine::ReleasePool::getInstance()->clear();
        SpawnManager::getInstance()->clear();
        GameData::resetForTesting(nullptr);
        GameState::_isPaused = GameState::_isEnded = GameState::_isBonusTime = false;
        log.reset();
    }

    static void step(int n = 1) { engine::Director::getInstance()->stepFrames(n); }
    static engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }
    // Searches the running scene only. A null therefore means that something else, such as the map
    // or the fade, is on screen, and the tests use it to check that the play scene is not up yet
    // or has been popped.
    static GamePlayScene* playScene() { return app::findNode<GamePlayScene>(running()); }

    // Steps until the play field takes input; false when it never does.
    static bool waitForInput() {
        // The field is looked up again in each frame because the running scene changes when the
        // fade ends. The check comes before the step, so a field that is already waiting costs no
        // frame.
        for (int i = 0; i < kOpeningFrames; ++i) {
            MatchGameLayer* field = app::findNode<MatchGameLayer>(running());
            if (field && field->isWaitingForInput()) return true;
            step();
        }
        return false;
    }

    engine::SettingsStore store;
    std::unique_ptr<testing_support::LogCapture> log;
    LevelSelectScene* map = nullptr;
};

TEST_F(GameFlowTest, StartingALevelPushesItsPlaySceneOverTheMapWithAFade) {
    map->startLevel(2);
    step();
    EXPECT_EQ(playScene(), nullptr) << "the fade is still running";
    // With the step above this makes 1 + 61 = 62 frames, two more than the fade takes.
    step(kFadeFrames + 1);
    GamePlayScene* play = playScene();
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->getLevel(), nullptr);
    EXPECT_EQ(play->getLevel()->number, 2);
    // Compares pointers, not numbers: a second copy of level 2 would fail here.
    EXPECT_EQ(Level::getCurrent(), play->getLevel())
        << "the play scene plays the level manager's current level";
    EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 2) << "the map stays below";
    EXPECT_EQ(LevelSelectScene::_instance, map);
}

// Every level of the catalogue, started from the map as its button starts it, loads
// (the game refuses a level its checker finds an error in), opens and takes the
// player's first move; the way back leaves the map for the next one.
TEST_F(GameFlowTest, EveryLevelOfTheCatalogueStartsFromTheMapAndTakesInput) {
    const int count = pro::LevelManager::getInstance()->getLevelCount();
    EXPECT_GE(count, 105) << "seven chapters of 15";
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        map->startLevel(n);
        ASSERT_TRUE(waitForInput()) << "the level never took input";
        GamePlayScene* play = playScene();
        ASSERT_NE(play, nullptr);
        ASSERT_NE(play->getLevel(), nullptr);
        EXPECT_EQ(play->getLevel()->number, n);
        engine::Director::getInstance()->popScene();
        step(2);
        ASSERT_EQ(engine::Director::getInstance()->getSceneStackSize(), 1);
    }
}

TEST_F(GameFlowTest, ALevelTheCatalogueDoesNotHaveStartsNothing) {
    // The first number past the end: with two levels in the catalogue this asks for level 3.
    const int missing = pro::LevelManager::getInstance()->getLevelCount() + 1;
    map->startLevel(missing);
    // Waits the same 62 frames that a successful start needs, so a play scene that was pushed
    // after all would have shown by now.
    step(kFadeFrames + 2);
    EXPECT_EQ(playScene(), nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 1);
}

TEST_F(GameFlowTest, AfterAWonLevelTheNextLevelsStartDialogOpensAndPlaysIt) {
    ASSERT_TRUE(pro::LevelManager::getInstance()->setCurrentLevel(1));
    // Stands in for a win on the board, so the map's handling of the result is tested without
    // running a play scene.
    Level::getCurrent()->forcedSuccess = true;
    map->showResultDlg();
    ASSERT_NE(Level::getCurrent(), nullptr);
    // The current level has to be fetched again: showing the result has moved it on from 1 to 2.
    EXPECT_EQ(Level::getCurrent()->number, 2);
    LevelStartDialog* dialog = app::findNode<LevelStartDialog>(map);
    ASSERT_NE(dialog, nullptr) << "the next level's start dialog is up on the map";

    step(30);  // the dialog slides in
    dialog->play();
    step(kFadeFrames + 30);
    GamePlayScene* play = playScene();
    ASSERT_NE(play, nullptr) << "its play button started the level";
    EXPECT_EQ(play->getLevel()->number, 2);
}

TEST_F(GameFlowTest, AWonLevelLeavesItsPlaySceneForTheMapAndTheNextLevelsStartDialog) {
    map->startLevel(1);
    ASSERT_TRUE(waitForInput()) << "level 1 never took input";
    // The play scene is reached through the running scene, so it can be fetched only once the fade
    // is over, which waitForInput has made sure of.
    GamePlayScene* play = playScene();
    ASSERT_NE(play, nullptr);
    play->onKeyReleased(GamePlayScene::kKeyForceWin);
    LevelCompleteDialog* complete = nullptr;
    // How long the win takes to reach its dialog is not fixed, so the loop polls each frame and
    // stops at the first one that has it.
    for (int i = 0; i < kOpeningFrames && !complete; ++i) {
        step();
        complete = play->findDialog<LevelCompleteDialog>();
    }
    ASSERT_NE(complete, nullptr) << "the won level never showed its complete dialog";
    step(120);  // the dialog's entrance
    complete->close();
    LevelStartDialog* next = nullptr;
    for (int i = 0; i < kOpeningFrames && !next; ++i) {
        step();
        // From the close on, the search goes through the running scene and no longer through play,
        // because the play scene is popped on the way back and the pointer must not be used after
        // that.
        next = app::findNode<LevelStartDialog>(running());
    }
    ASSERT_NE(next, nullptr) << "the map did not open the next level's start dialog";
    EXPECT_EQ(playScene(), nullptr) << "the play scene was popped";
    EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 1);
    ASSERT_NE(Level::getCurrent(), nullptr);
    EXPECT_EQ(Level::getCurrent()->number, 2);
    EXPECT_GE(GameData::getInstance()->getTopLevel(), 2) << "the win was recorded";
}

TEST_F(GameFlowTest, AfterALostLevelTheMapStaysAsItIs) {
    ASSERT_TRUE(pro::LevelManager::getInstance()->setCurrentLevel(1));
    // Nothing was played and forcedSuccess was not set, so the level counts as not won.
    map->showResultDlg();
    EXPECT_EQ(Level::getCurrent()->number, 1);
    EXPECT_EQ(app::findNode<LevelStartDialog>(map), nullptr);
}

TEST_F(GameFlowTest, ScriptedHintMovesArePlayedThroughTheTouchInput) {
    std::vector<app::ScriptMove> moves;
    std::string error;
    ASSERT_TRUE(app::parsePlayScript("hint*2", &moves, &error)) << error;
    app::PlayScript script(std::move(moves));
    // Installed before the level starts, so the script is in place when the field first takes
    // input.
    script.install();
    map->startLevel(1);
    ASSERT_TRUE(waitForInput()) << "level 1 never took input";
    Level* level = Level::getCurrent();
    // No frame has passed since the field began to wait, so this is the count before the first
    // scripted move.
    const int before = level->remaining;
    MatchGameLayer* field = app::findNode<MatchGameLayer>(running());
    // done() alone is not enough, since the board may still be busy with the last move. Waiting
    // for input again makes sure that both moves have run their course before the counts are read.
    for (int i = 0; i < kOpeningFrames && !(script.done() && field->isWaitingForInput()); ++i) step();
    script.uninstall();
    EXPECT_EQ(script.played(), 2);
    EXPECT_EQ(level->remaining, before - 2) << "both moves were taken as turns";
    ASSERT_EQ(script.playedAt().size(), 2u);
    EXPECT_LT(script.playedAt()[0], script.playedAt()[1]);
}

}  // namespace
