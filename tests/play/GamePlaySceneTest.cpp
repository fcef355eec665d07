// The play scene around a real play field, headless: the booster button and its
// targets, the back key and the settings button while paused, the character's
// cheers, the out-of-moves dialog and its continue, and how a lost and a won level
// leave play. The host is a recording one; leaving play is recorded instead of
// popping the scene.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RecordingHost.h"
#include "SceneFixture.h"
#include "TestSupport.h"
#include "board/Board.h"
#include "board/BoardFixture.h"
#include "bridge/GGBridge.h"
#include "bridge/HostInterface.h"
#include "candies/CandySprite.h"
#include "candies/SpawnManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/SettingsStore.h"
#include "engine/Timeline.h"
#include "engine/backend/headless/HeadlessAudio.h"
#include "engine/ui/Button.h"
#include "level/GameState.h"
#include "level/Level.h"
#include "meta/BoosterManager.h"
#include "meta/BuyBoosterDialog.h"
#include "meta/GameData.h"
#include "meta/LevelCompleteDialog.h"
#include "meta/LevelRetryDialog.h"
#include "meta/OutofMovesDialog.h"
#include "meta/SettingsDialog.h"
#include "play/GamePlayScene.h"
#include "play/ItemButton.h"
#include "play/MatchGameLayer.h"
#include "support/Math.h"
#include "support/SoundManager.h"
#include "support/SoundTables.h"
#include "support/Util.h"

namespace {

using testing_support::LevelSketch;
using testing_support::LogCapture;
using testing_support::StandInElement;

constexpr int kFps = 60;

// Five by five, sources along the top, no three in a line at the start.
const std::vector<std::string> kMap = {"SSSSS", "ooooo", "ooooo", "ooooo", "ooooo"};
const std::vector<std::string> kLayout = {"12312", "34534", "12312", "34534", "12312"};

void clearPlayFlags() { GameState::_isPaused = GameState::_isEnded = GameState::_isBonusTime = false; }

using testing_support::RecordingHost;

class GamePlaySceneTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        log = std::make_unique<LogCapture>();
        SceneFixture::SetUp();
        engine::FileUtils::getInstance()->setSearchRoots(
            {std::string(GLIMMERBY_FIXTURE_DIR), std::string(GLIMMERBY_SOURCE_DIR) + "/assets"});
        pro::Math::seed(1);
        clearPlayFlags();
        GameData::resetForTesting(&store);
        host.videoReady = false;  // no video continue on offer
        GGBridge::setHost(&host);
        savedLeave = GamePlayScene::_onLeave;
        GamePlayScene::_onLeave = [this](GamePlayScene* /*scene*/, bool won) { leaves.push_back(won); };
    }
    void TearDown() override {
        if (playScene) {
            // The scene and its play field go before the level they look at.
            playScene->removeFromParentAndCleanup(true);
            engine::ReleasePool::getInstance()->clear();
            playScene = nullptr;
        }
        SpawnManager::getInstance()->clear();
        level.reset();
        GamePlayScene::_onLeave = savedLeave;
        GGBridge::setHost(nullptr);
        GameData::resetForTesting(nullptr);
        clearPlayFlags();
        SceneFixture::TearDown();
        log.reset();
    }

    // A level that cannot be won by chance: its goal is a colour the refill never makes.
    static LevelSketch unwinnable(int moves) {
        LevelSketch sketch = LevelSketch::single(kMap, kLayout);
        sketch.moves = moves;
        sketch.targets = {{{6, 50}}};
        return sketch;
    }

    // Builds the scene for the level on the running scene; the opening starts.
    bool start(const LevelSketch& sketch, int number = 1) {
        level = std::make_unique<Level>();
        if (!level->initWithText(number, sketch.json(), "fixture level")) return false;
        playScene = GamePlayScene::create(level.get());
        if (!playScene) return false;
        scene->addChild(playScene);
        layer = playScene->getMatchLayer();
        return layer != nullptr;
    }

    // Steps frame by frame until `done` holds; false when it did not within maxSeconds.
    static bool stepUntil(const std::function<bool()>& done, float maxSeconds = 60.0f) {
        for (int f = 0; f <= static_cast<int>(maxSeconds * kFps); ++f) {
            if (done()) return true;
            step();
        }
        return false;
    }
    bool waitForInput() {
        return stepUntil([this] { return layer->isWaitingForInput(); });
    }
    template <class T>
    int countDialogs() const {
        int n = 0;
        for (engine::Node* child : playScene->getChildren())
            if (dynamic_cast<T*>(child)) ++n;
        return n;
    }
    static void releaseKey(engine::KeyCode key) {
        engine::Director::getInstance()->getEventDispatcher()->keyReleased(key);
    }
    static void setBoosterCount(BoosterType type, int n) {
        GameData* data = GameData::getInstance();
        while (data->getBoosterCount(type) > n) data->decBoosterCount(type);
        if (data->getBoosterCount(type) < n) data->plusBoosterCount(type, n - data->getBoosterCount(type));
    }
    int countOnBoard(std::initializer_list<CandyType> types) const {
        int n = 0;
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c)
                if (const CandySprite* e = layer->board->getCandy(r, c))
                    for (CandyType t : types)
                        if (e->kind.type == t) ++n;
        return n;
    }
    // Runs the level out of moves with the development key and waits for the offer.
    OutofMovesDialog* runOutOfMoves() {
        releaseKey(GamePlayScene::kKeyNoMovesLeft);
        if (!stepUntil([this] { return playScene->findDialog<OutofMovesDialog>() != nullptr; }))
            return nullptr;
        return playScene->findDialog<OutofMovesDialog>();
    }

    std::unique_ptr<LogCapture> log;
    engine::SettingsStore store;  // in memory
    RecordingHost host;
    std::function<void(GamePlayScene*, bool)> savedLeave;
    std::vector<bool> leaves;  // one entry per time the scene left play: won?
    std::unique_ptr<Level> level;
    GamePlayScene* playScene = nullptr;
    MatchGameLayer* layer = nullptr;
};

const BoosterType kSpoon = BoosterType::Spoon;

TEST_F(GamePlaySceneTest, TheOpeningTakesALifeAndReportsTheStartedLevel) {
    GameData::getInstance()->plusEnergy(3 - GameData::getInstance()->getEnergy());
    ASSERT_TRUE(start(unwinnable(20), 7));
    EXPECT_TRUE(GameState::_isPaused);  // until the boards and the goals banner are through
    ASSERT_TRUE(waitForInput());
    EXPECT_FALSE(GameState::_isPaused);
    EXPECT_EQ(GameData::getInstance()->getEnergy(), 2);
    ASSERT_FALSE(host.levelLogs.empty());
    EXPECT_EQ(host.levelLogs.front(), std::make_pair(7, 0));
    // The goal bar and the booster button came from the layout.
    EXPECT_NE(playScene->getTargetIconNode(0), nullptr);
    EXPECT_NE(playScene->getMovesNode(), nullptr);
    EXPECT_EQ(playScene->getItemButton().getType(), kSpoon);
}

TEST_F(GamePlaySceneTest, TheBoosterButtonWithoutSpoonsOpensThePurchaseDialog) {
    ASSERT_TRUE(start(unwinnable(20)));
    ASSERT_TRUE(waitForInput());
    setBoosterCount(kSpoon, 0);
    playScene->getItemButton().click();
    step();
    EXPECT_EQ(countDialogs<BuyBoosterDialog>(), 1);
    EXPECT_EQ(playScene->getActiveBooster(), BoosterType::None);
    EXPECT_EQ(playScene->getBoosterUseState(), 0);
    EXPECT_FALSE(layer->boosterMode);
    EXPECT_FALSE(playScene->getItemButton().isSelected());
}

TEST_F(GamePlaySceneTest, ASpoonWaitsForItsTargetThroughTheBackKeyThenStrikesIt) {
    ASSERT_TRUE(start(unwinnable(20)));
    ASSERT_TRUE(waitForInput());
    setBoosterCount(kSpoon, 2);
    playScene->getItemButton().click();
    ASSERT_EQ(playScene->getActiveBooster(), kSpoon);
    EXPECT_EQ(playScene->getBoosterUseState(), 2);
    EXPECT_TRUE(layer->boosterMode);
    EXPECT_TRUE(playScene->getItemButton().isSelected());

    // The back key neither cancels the spoon nor pauses the game.
    releaseKey(engine::KeyCode::Escape);
    step();
    EXPECT_EQ(playScene->getActiveBooster(), kSpoon);
    EXPECT_EQ(playScene->getBoosterUseState(), 2);
    EXPECT_FALSE(GameState::_isPaused);
    EXPECT_EQ(countDialogs<SettingsDialog>(), 0);

    // A touch on a candy in booster mode picks it: one piece is spent, and when the
    // board is done the booster is over.
    CandySprite* target = layer->board->getCandy(2, 2);
    ASSERT_NE(target, nullptr);
    const engine::Vec2 at = layer->getTouchPoint(2, 2);
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->touchBegan(1, at);
    events->touchEnded(1, at);
    EXPECT_EQ(GameData::getInstance()->getBoosterCount(kSpoon), 1);
    EXPECT_TRUE(layer->turn().boosterActive);
    ASSERT_TRUE(stepUntil([this] { return playScene->getActiveBooster() == BoosterType::None; }));
    EXPECT_EQ(playScene->getBoosterUseState(), 0);
    EXPECT_FALSE(layer->boosterMode);
    EXPECT_FALSE(playScene->getItemButton().isSelected());
}

TEST_F(GamePlaySceneTest, ATwoTargetBoosterTakesOnlyAMovableSecondTarget) {
    ASSERT_TRUE(start(unwinnable(20)));
    ASSERT_TRUE(waitForInput());
    setBoosterCount(kSpoon, 1);
    // No booster of the catalogue needs two targets; the spoon stands in for one.
    playScene->onStartBoosterUse(kSpoon, 2);
    ASSERT_EQ(playScene->getBoosterUseState(), 2);
    CandySprite* first = layer->board->getCandy(1, 1);
    CandySprite* second = layer->board->getCandy(1, 2);
    ASSERT_TRUE(first && second);
    playScene->onSelectBoosterCandy(first);
    EXPECT_EQ(playScene->getBoosterUseState(), 3);
    EXPECT_EQ(playScene->getBoosterTarget(0), first);

    engine::RefPtr<StandInElement> fixed(StandInElement::create());
    ASSERT_FALSE(fixed->isMovable());
    playScene->onSelectBoosterCandy(fixed.get());
    EXPECT_EQ(playScene->getBoosterUseState(), 3);
    EXPECT_EQ(playScene->getBoosterTarget(1), nullptr);
    EXPECT_EQ(GameData::getInstance()->getBoosterCount(kSpoon), 1);

    // A movable one is taken and the booster goes off.
    ASSERT_TRUE(second->isMovable());
    playScene->onSelectBoosterCandy(second);
    EXPECT_EQ(GameData::getInstance()->getBoosterCount(kSpoon), 0);
    EXPECT_TRUE(layer->turn().boosterActive);
}

TEST_F(GamePlaySceneTest, TheBackKeyPausesAndResumesAndTheSettingsButtonDoesNothingWhilePaused) {
    ASSERT_TRUE(start(unwinnable(20)));
    ASSERT_TRUE(waitForInput());

    releaseKey(engine::KeyCode::Escape);
    EXPECT_TRUE(GameState::_isPaused);
    ASSERT_EQ(countDialogs<SettingsDialog>(), 1);
    SettingsDialog* dialog = playScene->findDialog<SettingsDialog>();
    ASSERT_NE(dialog->btnRate, nullptr);
    EXPECT_FALSE(dialog->btnRate->isVisible());
    // Its label goes with it, and the exit button stands in the middle.
    const auto drawn = [](const engine::Node* n) {
        for (; n; n = n->getParent())
            if (!n->isVisible()) return false;
        return true;
    };
    const engine::Node* rateLabel = pro::Util::getChildByName(dialog, "lbl_rate");
    ASSERT_NE(rateLabel, nullptr);
    EXPECT_FALSE(drawn(rateLabel));
    const engine::Node* exitLabel = pro::Util::getChildByName(dialog, "lbl_exit");
    ASSERT_NE(exitLabel, nullptr);
    EXPECT_TRUE(drawn(exitLabel));
    EXPECT_FLOAT_EQ(dialog->btnExit->getPositionX(),
                    0.5f * (dialog->btnMusicOn->getPositionX() + dialog->btnSoundOn->getPositionX()));
    EXPECT_FLOAT_EQ(exitLabel->getPositionX(), dialog->btnExit->getPositionX());

    // The settings button while the dialog is up: still paused, no second dialog.
    playScene->onSettingClick();
    step(kFps);
    EXPECT_TRUE(GameState::_isPaused);
    EXPECT_EQ(countDialogs<SettingsDialog>(), 1);

    // Closing the dialog resumes play.
    dialog->close();
    ASSERT_TRUE(stepUntil([this] { return countDialogs<SettingsDialog>() == 0; }));
    EXPECT_FALSE(GameState::_isPaused);

    // Unpaused, the settings button pauses and opens the dialog after its press animation.
    playScene->onSettingClick();
    ASSERT_TRUE(stepUntil([this] { return countDialogs<SettingsDialog>() == 1; }, 1.0f));
    EXPECT_TRUE(GameState::_isPaused);

    // The back key while paused resumes; the dialog handles the key itself first.
    playScene->onKeyReleased(engine::KeyCode::Backspace);
    EXPECT_FALSE(GameState::_isPaused);
}

TEST_F(GamePlaySceneTest, QuittingFromThePauseDialogLeavesThroughTheRetryDialog) {
    ASSERT_TRUE(start(unwinnable(20)));
    ASSERT_TRUE(waitForInput());
    playScene->pauseGame(true);
    SettingsDialog* settings = playScene->findDialog<SettingsDialog>();
    ASSERT_NE(settings, nullptr);
    settings->quit();
    ASSERT_TRUE(stepUntil([this] { return playScene->findDialog<LevelRetryDialog>() != nullptr; }, 2.0f));
    // The settings dialog has slid out by now; play stays halted under the retry dialog.
    step(30);
    EXPECT_EQ(playScene->findDialog<SettingsDialog>(), nullptr);
    EXPECT_TRUE(GameState::_isPaused);
    EXPECT_TRUE(leaves.empty());
    // Closing the retry dialog any way but its retry button leaves at once.
    playScene->findDialog<LevelRetryDialog>()->close();
    ASSERT_TRUE(stepUntil([this] { return !leaves.empty(); }, 2.0f));
    EXPECT_EQ(leaves, std::vector<bool>{false});
    EXPECT_TRUE(GameState::_isPaused);
}

TEST_F(GamePlaySceneTest, TheDevelopmentKeysEndTheMovesAndWinTheLevel) {
    ASSERT_TRUE(start(unwinnable(20)));
    ASSERT_TRUE(waitForInput());
    EXPECT_FALSE(level->isSuccess());
    releaseKey(engine::KeyCode::DevKeyA);  // 76
    EXPECT_TRUE(level->isSuccess());
    releaseKey(engine::KeyCode::DevKeyB);  // 77
    EXPECT_EQ(level->remaining, 0);
}

TEST_F(GamePlaySceneTest, TheCharacterCheersAtSixtyAndAtAHundredPercentOnceEach) {
    ASSERT_TRUE(start(unwinnable(20)));
    ASSERT_TRUE(waitForInput());
    engine::Timeline* character = playScene->getTargetBar().getCharacterAnim();
    ASSERT_NE(character, nullptr);
    ASSERT_TRUE(character->hasAnimation("happy"));

    playScene->showProgressEffect(59.0f);
    EXPECT_EQ(playScene->getProgressEffectCount(), 0);
    // The first threshold was never reached: 100 % plays only the first cheer.
    playScene->showProgressEffect(100.0f);
    EXPECT_EQ(playScene->getProgressEffectCount(), 1);
    EXPECT_EQ(character->getPlayingAnimationName(), "happy");
    // After its last frame the character is idle again.
    ASSERT_TRUE(stepUntil([character] { return character->getPlayingAnimationName() == "idle"; }, 5.0f));
    EXPECT_TRUE(character->isLooping());

    playScene->showProgressEffect(100.0f);
    EXPECT_EQ(playScene->getProgressEffectCount(), 2);
    EXPECT_EQ(character->getPlayingAnimationName(), "happy");
    playScene->showProgressEffect(100.0f);
    EXPECT_EQ(playScene->getProgressEffectCount(), 2);
}

TEST_F(GamePlaySceneTest, TheFifthContinueCosts1200AndGrantsOneOfEachBooster) {
    ASSERT_TRUE(start(unwinnable(20)));
    ASSERT_TRUE(waitForInput());
    GameData* data = GameData::getInstance();
    data->plusCoin(2000 - data->getCoin());
    setBoosterCount(kSpoon, 0);
    level->continues = 4;  // the dialog has closed four times in this level
    const int specialsBefore =
        countOnBoard({CandyType::Horizontal, CandyType::Vertical, CandyType::Bomb, CandyType::Rainbow});

    OutofMovesDialog* offer = runOutOfMoves();
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(GameState::_isPaused);
    EXPECT_EQ(offer->getCost(), 1200);
    offer->continueWithCoins();
    ASSERT_TRUE(stepUntil([this] { return countDialogs<OutofMovesDialog>() == 0; }, 2.0f));
    EXPECT_EQ(data->getCoin(), 800);
    EXPECT_EQ(level->remaining, 5);
    EXPECT_FALSE(level->failed);
    EXPECT_FALSE(GameState::_isPaused);
    EXPECT_EQ(level->continues, 5);
    // The spoon goes to the stock; the three start items land on the board.
    EXPECT_EQ(data->getBoosterCount(kSpoon), 1);
    ASSERT_TRUE(waitForInput());
    EXPECT_EQ(countOnBoard({CandyType::Horizontal, CandyType::Vertical}), 1);
    EXPECT_EQ(countOnBoard({CandyType::Bomb}), 1);
    EXPECT_EQ(countOnBoard({CandyType::Rainbow}), 1);
    EXPECT_EQ(specialsBefore, 0);
}

TEST_F(GamePlaySceneTest, ALostLevelQuitThroughTheRetryDialogLeavesPlay) {
    // The effects the game plays, by file.
    const auto audio = std::make_shared<engine::HeadlessAudio>();
    const std::shared_ptr<engine::Audio> previousAudio = engine::Audio::get();
    engine::Audio::set(audio);
    pro::SoundManager::init(pro::kMusicFileCount, gszMusicFilenames, pro::kSoundFileCount, gszSoundFilenames);
    const auto failureSounds = [&audio] {
        int n = 0;
        for (const auto& call : audio->calls())
            if (call.op == engine::HeadlessAudio::Op::PlayEffect && call.path == gszSoundFilenames[42]) ++n;
        return n;
    };

    ASSERT_TRUE(start(unwinnable(20), 6));
    ASSERT_TRUE(waitForInput());
    OutofMovesDialog* offer = runOutOfMoves();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(failureSounds(), 1) << "with the offer of more moves";
    offer->quit();
    ASSERT_TRUE(stepUntil([this] { return playScene->findDialog<LevelRetryDialog>() != nullptr; }, 2.0f));
    // Declining more moves says that the level is lost.
    LevelRetryDialog* retry = playScene->findDialog<LevelRetryDialog>();
    auto* failedLine = dynamic_cast<engine::Label*>(pro::Util::getChildByName(retry, "lbl_failed"));
    ASSERT_NE(failedLine, nullptr);
    EXPECT_TRUE(failedLine->isVisible());
    EXPECT_EQ(failedLine->getString(), "Level failed: out of moves");
    engine::Node* goalsCaption = pro::Util::getChildByName(retry, "lbl_goals");
    ASSERT_NE(goalsCaption, nullptr);
    EXPECT_FALSE(goalsCaption->isVisible());
    auto* retryText = dynamic_cast<engine::Label*>(pro::Util::getChildByName(retry, "lbl_play"));
    ASSERT_NE(retryText, nullptr);
    EXPECT_EQ(retryText->getString(), "Try again");
    EXPECT_EQ(failureSounds(), 2) << "and again when the level is given up";
    engine::Audio::set(previousAudio);
    EXPECT_TRUE(level->failed);
    EXPECT_TRUE(GameState::_isEnded);
    EXPECT_TRUE(leaves.empty());  // the retry dialog is still up
    // From level 6 on a lost level asks for an interstitial (of the first kind up to level 50).
    ASSERT_EQ(host.interstitials.size(), 1u);
    EXPECT_FLOAT_EQ(host.interstitials[0].first, 0.3f);
    EXPECT_EQ(host.interstitials[0].second, 0);
    EXPECT_EQ(host.levelLogs.back(), std::make_pair(6, 2));

    playScene->findDialog<LevelRetryDialog>()->close();
    ASSERT_TRUE(stepUntil([this] { return !leaves.empty(); }, 2.0f));
    EXPECT_EQ(leaves, std::vector<bool>{false});
    EXPECT_TRUE(GameState::_isPaused);
    step(kFps);
    EXPECT_EQ(leaves.size(), 1u);  // once
}

// A board that starts without a move reshuffles and plays on: the count of
// reshuffles in vain starts again once a move exists.
TEST_F(GamePlaySceneTest, AReshuffleThatFindsAMovePlaysOn) {
    LevelSketch sketch = LevelSketch::single(kMap, {"12341", "34123", "12341", "34123", "12341"});
    sketch.targets = {{{6, 50}}};
    ASSERT_TRUE(start(sketch));
    ASSERT_TRUE(stepUntil([this] { return layer->shufflesWithoutMove == 1; }));
    ASSERT_TRUE(waitForInput());
    EXPECT_EQ(layer->shufflesWithoutMove, 0);
    EXPECT_TRUE(layer->stuckReason.empty());
    EXPECT_FALSE(level->failed);
}

// A column of three cells never offers a move: after ten reshuffles in vain the
// level is lost for good, straight to the retry dialog, with no extra moves offered.
TEST_F(GamePlaySceneTest, ABoardThatNeverOffersAMoveIsLostWithoutTheExtraMovesOffer) {
    LevelSketch sketch = LevelSketch::single({"S", "o", "o"}, {"1", "2", "3"});
    sketch.targets = {{{6, 50}}};
    ASSERT_TRUE(start(sketch, 6));
    ASSERT_TRUE(stepUntil([this] { return playScene->findDialog<LevelRetryDialog>() != nullptr; }, 60.0f));
    EXPECT_EQ(playScene->findDialog<OutofMovesDialog>(), nullptr);
    EXPECT_NE(layer->stuckReason.find("no move after 10 reshuffles"), std::string::npos)
        << layer->stuckReason;
    EXPECT_EQ(layer->shufflesWithoutMove, MatchGameLayer::kMaxShufflesWithoutMove);
    EXPECT_TRUE(level->failed);
    EXPECT_TRUE(GameState::_isEnded);
    EXPECT_EQ(level->continues, 0);
    bool logged = false;
    for (const std::string& line : log->lines)
        logged = logged || line.find(layer->stuckReason) != std::string::npos;
    EXPECT_TRUE(logged);
    auto* failedLine = dynamic_cast<engine::Label*>(
        pro::Util::getChildByName(playScene->findDialog<LevelRetryDialog>(), "lbl_failed"));
    ASSERT_NE(failedLine, nullptr);
    EXPECT_EQ(failedLine->getString(), "Level failed: no moves left on the board");
    playScene->findDialog<LevelRetryDialog>()->close();
    ASSERT_TRUE(stepUntil([this] { return !leaves.empty(); }, 2.0f));
    EXPECT_EQ(leaves, std::vector<bool>{false});
}

TEST_F(GamePlaySceneTest, LeavingPlayByDefaultPopsBackToTheSceneBelow) {
    GamePlayScene::_onLeave = savedLeave;
    level = std::make_unique<Level>();
    ASSERT_TRUE(level->initWithText(1, unwinnable(20).json(), "fixture level"));
    engine::Scene* play = GamePlayScene::createScene(level.get());
    ASSERT_NE(play, nullptr);
    engine::Director* director = engine::Director::getInstance();
    director->pushScene(play);
    step();
    ASSERT_EQ(director->getRunningScene(), play);
    playScene = dynamic_cast<GamePlayScene*>(play->getChildren().at(0));
    ASSERT_NE(playScene, nullptr);
    layer = playScene->getMatchLayer();
    ASSERT_TRUE(waitForInput());

    OutofMovesDialog* offer = runOutOfMoves();
    ASSERT_NE(offer, nullptr);
    offer->quit();
    ASSERT_TRUE(stepUntil([this] { return playScene->findDialog<LevelRetryDialog>() != nullptr; }, 2.0f));
    playScene->findDialog<LevelRetryDialog>()->close();
    ASSERT_TRUE(stepUntil([&] { return director->getRunningScene() == scene; }, 2.0f));
    playScene = nullptr;  // gone with its scene
    EXPECT_EQ(director->getSceneStackSize(), 1);
}

TEST_F(GamePlaySceneTest, RetryingPlaysTheLevelAgainInAFreshSceneAfterAFade) {
    ASSERT_TRUE(start(unwinnable(20)));
    ASSERT_TRUE(waitForInput());
    OutofMovesDialog* offer = runOutOfMoves();
    ASSERT_NE(offer, nullptr);
    offer->quit();
    ASSERT_TRUE(stepUntil([this] { return playScene->findDialog<LevelRetryDialog>() != nullptr; }, 2.0f));
    playScene->findDialog<LevelRetryDialog>()->retry();

    GamePlayScene* old = playScene;
    engine::Director* director = engine::Director::getInstance();
    auto freshScene = [director, old]() -> GamePlayScene* {
        engine::Scene* running = director->getRunningScene();
        if (!running || running->getChildrenCount() == 0) return nullptr;
        auto* next = dynamic_cast<GamePlayScene*>(running->getChildren()[0]);
        return next != old ? next : nullptr;
    };
    ASSERT_TRUE(stepUntil([&] { return freshScene() != nullptr; }, 3.0f));
    playScene = freshScene();
    layer = playScene->getMatchLayer();
    EXPECT_TRUE(leaves.empty());  // a retry does not leave play
    EXPECT_EQ(level->remaining, 20);
    EXPECT_FALSE(level->failed);
    // The old scene is gone by now and has not taken the level's notifications with it.
    ASSERT_TRUE(waitForInput());
    EXPECT_TRUE(level->onScoreChanged != nullptr);
    EXPECT_TRUE(level->onRemainChanged != nullptr);
}

TEST_F(GamePlaySceneTest, AWonLevelOpensTheCompleteDialogWhoseCloseGivesTheLifeBack) {
    GameData::getInstance()->plusEnergy(3 - GameData::getInstance()->getEnergy());
    ASSERT_TRUE(start(unwinnable(3), 2));
    ASSERT_TRUE(waitForInput());
    ASSERT_EQ(GameData::getInstance()->getEnergy(), 2);
    releaseKey(GamePlayScene::kKeyForceWin);
    ASSERT_TRUE(stepUntil([this] { return playScene->findDialog<LevelCompleteDialog>() != nullptr; }));
    EXPECT_TRUE(GameState::_isPaused);
    EXPECT_FALSE(GameState::_isBonusTime);
    EXPECT_EQ(host.levelLogs.back(), std::make_pair(2, 1));
    EXPECT_TRUE(leaves.empty());

    playScene->findDialog<LevelCompleteDialog>()->close();
    ASSERT_TRUE(stepUntil([this] { return !leaves.empty(); }, 10.0f));
    EXPECT_EQ(leaves, std::vector<bool>{true});
    EXPECT_EQ(GameData::getInstance()->getEnergy(), 3);
}

}  // namespace
