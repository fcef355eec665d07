// The screen around the play field when there is no screen: tests of the play
// field play levels through it (the simulator plays through the real play
// scene, GamePlayScene). It keeps the nodes flights aim at (flight layer, goal
// icons, moves and coin counters) under a parent node of the running
// scene, shows dialogs as real popups with the game's own timings (the start
// goals banner closes by itself 2 s after it has slid in, the end banner after
// 1 s), and records every event of play it is told about.
//
// Use:
//
//   HeadlessPlayScene screen(runningScene);   // nodes go under runningScene
//   MatchGameLayer* field = MatchGameLayer::create(&level, &screen);
//   runningScene->addChild(field);
//   screen.startLevel(field);                 // paused until the opening is over
//   while (!field->isWaitingForInput() && !screen.isFinished()) director->stepFrames(1);
//   screen.swipe(2, 3, pro::Direction::Right); // through the event dispatcher
//
// Ending: a lost level pauses play and asks `onFailed` (the out-of-moves offer);
// without a handler the player gives up (quitAfterFail). A won level ends when
// bonus time is over (GameState::_isBonusTime cleared after the bonus phase).
// isFinished() says that the game is over either way, `outcome` which.
//
// Owns the nodes it made and the dialogs it shows (they leave the parent when it
// is destroyed, dialogs without calling back); not the play field, which belongs to the scene graph. Must
// outlive the play field's use of it. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Types.h"
#include "play/PlaySceneInterface.h"
#include "support/Grid.h"

class Level;
class MatchGameLayer;

class HeadlessPlayScene : public PlaySceneInterface {
public:
    enum class Outcome { Playing, Won, Failed };
    // Seconds a banner stays after sliding in.
    static constexpr float kStartGoalsSeconds = 2.0f;
    static constexpr float kEndGoalsSeconds = 1.0f;

    // Builds the flight layer and the counters under `parent` (may be null: no
    // nodes, flights then have nowhere to go).
    explicit HeadlessPlayScene(engine::Node* parent);
    ~HeadlessPlayScene() override;
    HeadlessPlayScene(const HeadlessPlayScene&) = delete;
    HeadlessPlayScene& operator=(const HeadlessPlayScene&) = delete;

    // As the play scene does it: play is paused while the boards are presented
    // and the start banner is up; when that is over the play flags are cleared,
    // `opened` runs and the loop places the start items and starts the first turn.
    void startLevel(MatchGameLayer* field, const std::function<void()>& opened = nullptr);

    // ---- touches at cells of the current board, through the event dispatcher
    // Begin on the cell, move half a cell towards `dir` (a swipe acts there), end.
    void swipe(int row, int col, pro::Direction dir);
    // Begin and end on the cell.
    void tap(int row, int col);

    // ---- ending
    bool isFinished() const { return outcome != Outcome::Playing; }
    // The player takes extra moves after a failure: play goes on.
    void continueAfterFail(int moves);
    // The player gives up after a failure: the level is lost for good.
    void quitAfterFail();

    // ---- PlaySceneInterface
    engine::Node* getFlightLayer() override { return flightLayer_; }
    engine::Node* getTargetIconNode(int targetIndex) override;
    engine::Node* getMovesNode() override { return movesNode_; }
    engine::Node* getCoinNode() override { return coinNode_; }
    void showPopup(pro::Popup* popup) override;
    void showLevelStartGoals(const std::function<void()>& closed) override;
    void showLevelEndGoals(const std::function<void()>& closed) override;
    void showTutorial(const TutorialInfo& tutorial, Board* board) override;
    // Tutorial steps show the real dialog, so that touches meet it as they would on
    // screen; closeTutorial closes it.
    void closeTutorial() override;
    void onAddBonusCoin(int coins) override;
    // Headless there is no effect to play: the name is recorded and `done` runs at once.
    void showBuiltinEffect(const std::string& name, bool wait, const std::function<void()>& done) override;
    void showFiveLeftEffect() override { ++fiveLeftShown; }
    void onGameFailed() override;
    void onStartBonusTime() override;
    void onSelectBoosterCandy(CandySprite* candy) override { boosterCandies.push_back(candy); }
    // No saved data behind it: no start items, nothing to spend.
    BoosterType getStartItemType(int /*slot*/) const override { return BoosterType::None; }
    [[nodiscard]] bool spendBooster(BoosterType /*type*/) override { return false; }

    // ---- what happened (for tests)
    Outcome outcome = Outcome::Playing;
    // Asked after a failure (play is paused then): call continueAfterFail or
    // quitAfterFail, now or later. Unset: quitAfterFail at once.
    std::function<void()> onFailed;
    // Called once when the game is over, won or lost.
    std::function<void()> onFinished;
    std::vector<std::string> builtinEffects;
    std::vector<CandySprite*> boosterCandies;
    std::vector<int> tutorialTurns;  // turns whose tutorial step was shown
    bool tutorialOnScreen = false;
    int startGoalsShown = 0;
    int endGoalsShown = 0;
    int popupsShown = 0;
    int fiveLeftShown = 0;
    int failedCount = 0;
    int bonusTimeStarts = 0;
    int bonusCoins = 0;

private:
    void showBanner(unsigned char maskAlpha, float seconds, const std::function<void()>& closed);
    // Watches the play flags each frame: a won level ends when bonus time is over.
    void watch(float dt);
    void finish(Outcome result);
    void sendTouch(const engine::Vec2& from, const engine::Vec2& to);
    void forgetPopup(pro::Popup* popup);

    engine::Node* parent_ = nullptr;
    engine::Node* flightLayer_ = nullptr;
    engine::Node* movesNode_ = nullptr;
    engine::Node* coinNode_ = nullptr;
    engine::Node* targetIcons_[3] = {};
    engine::Node* watcher_ = nullptr;  // runs watch() every frame
    std::vector<pro::Popup*> popups_;  // shown and retained until they close
    MatchGameLayer* field_ = nullptr;
    Level* level_ = nullptr;
    bool bonusSeen_ = false;
};
