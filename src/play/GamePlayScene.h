// The screen on which one level is played: the heads-up display around the board
// (settings button, level number, the goal bar, the in-game booster button), the
// play field (MatchGameLayer), and everything around a level: the pause dialog,
// quitting and restarting, the booster-use protocol between the booster button and
// the board, the out-of-moves and retry flow of a lost level and the complete
// dialog of a won one. It is the only place that moves the game between the play
// states of GameState.
//
// Children come from the layout "match/scene/GameScene.csb" ("back", "left_bar"
// with the goal bar and "item0", "btn_setting", "lbl_level"); a child the layout
// lacks is skipped. Flights of the play field go to effectLayer (z 3), dialogs
// stand at z 5.
//
// Keys (released): the back key (Escape or Backspace) pauses and opens the pause
// dialog, resumes when paused, or cancels an immediate booster. Two development
// keys act on the level directly: key 77 (F2 on the desktop) takes every move (or
// second) left, key 76 (F1 on the desktop) wins the level (its forced-success flag).
//
// Booster use (boosterUseState): 0 idle; 1 an immediate booster is being applied;
// 2 waiting for the first target; 3 waiting for the second target (which must be
// movable). The play field routes touches to onSelectBoosterCandy while its
// boosterMode is on.
//
// Leaving: endGame() hands the scene to _onLeave, which by default pops the scene
// and tells the level map. Headless drivers (the simulator, tests) replace it.
//
// The dialogs it opens and the level map come through play/PlayDialogs.h, the
// saved data and the booster catalogue through play/PlayerData.h.
//
// Ownership: the scene owns its nodes, the play field and the dialogs it shows
// (children while up); it keeps the goal bar and the booster button by value. The
// level belongs to the level manager (or to whoever handed it to create(Level*))
// and must outlive the scene. Main thread only.
//
// Definitions: GamePlayScene.cpp (building, keys, pause, leaving, the per-frame
// end of a level, PlaySceneInterface); GamePlaySceneFlow.cpp (boosters, the
// failure flow and its continues, cheers).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Types.h"
#include "level/CandyTypes.h"
#include "play/ItemButton.h"
#include "play/PlayDialogs.h"
#include "play/PlaySceneInterface.h"
#include "play/PlayerData.h"
#include "play/TargetBar.h"
#include "support/ScaledLayer.h"

namespace engine {
class Button;
class Label;
class Scene;
class Timeline;
}  // namespace engine

class Level;
class MatchGameLayer;
class SpawnManager;
namespace pro {
class LevelManager;
class Localization;
}  // namespace pro

// The centre of the board area on the design screen (points); the play field
// stands 70 points right of it, beside the side panel.
extern const engine::Vec2 gMatchCenterPos;

class GamePlayScene : public pro::ScaledLayer, public PlaySceneInterface {
public:
    static constexpr const char* kLayoutPath = "match/scene/GameScene.csb";
    static constexpr const char* kEffectsPath = "match/effects/GameScene_effects.csb";
    // Drawing orders.
    static constexpr int kZBackground = 0;
    static constexpr int kZField = 1;
    static constexpr int kZHud = 2;
    static constexpr int kZEffectLayer = 3;
    static constexpr int kZBuiltinEffects = 4;
    static constexpr int kZDialogs = 5;
    // Seconds of the fade into a fresh scene when the level is played again.
    static constexpr float kRestartFadeSeconds = 1.0f;
    // Percent of the goals collected at which the character cheers (first, second).
    static constexpr float kProgressThresholds[2] = {60.0f, 100.0f};
    // The scene's per-frame update runs before the play field's (priority 0).
    static constexpr int kUpdatePriority = -1;
    // Moves a watched video adds.
    static constexpr int kVideoContinueMoves = 5;
    // The development keys.
    static constexpr engine::KeyCode kKeyNoMovesLeft = engine::KeyCode::DevKeyB;  // 77
    static constexpr engine::KeyCode kKeyForceWin = engine::KeyCode::DevKeyA;     // 76

    // A new scene holding a new play scene for the level manager's current level;
    // null when there is none or the play field cannot be built.
    static engine::Scene* createScene();
    // The same for a level the caller keeps (tools, tests); not owned.
    static engine::Scene* createScene(Level* level);
    static GamePlayScene* create();
    static GamePlayScene* create(Level* level);
    ~GamePlayScene() override;

    // Builds the screen for the level (reset first) and starts the level's
    // opening; false without a level or when the play field cannot be built.
    [[nodiscard]] bool initWithLevel(Level* forLevel);
    // Registers the key listener once the scene has entered.
    void onEnterTransitionDidFinish() override;
    // The per-frame end of a level: once it has ended (and nothing is paused and
    // bonus time is over) a lost level leaves, a won one opens the complete dialog.
    void update(float dt) override;

    // ---- play states
    // The opening is over: one life taken, the play flags cleared, the per-frame
    // update started.
    void startGame();
    // Sets the paused flag, pauses the scene, the play field and the music; and
    // opens the pause dialog when asked.
    void pauseGame(bool showDialog);
    // Clears the paused flag and resumes the scene, the play field and the music.
    void resumeGame();
    // Plays the level again: a fresh scene replaces this one with a 1 s fade.
    void restartGame();
    // The next level when the level manager has one (restartGame), else endGame.
    void startNextLevel();
    // Leaves play: paused, onDestroy, then _onLeave.
    void endGame();
    // The settings dialog (rate button hidden) as the pause menu; its exit button
    // leaves through the retry dialog.
    void showPauseDlg();
    void showQuitDlg() { endGame(); }
    // What the settings button does: its sound and press animation, then, unless
    // paused already, pause and the pause dialog.
    void onSettingClick();
    // A released key (the back key and the development keys).
    void onKeyReleased(engine::KeyCode key);

    // ---- boosters (GamePlaySceneFlow.cpp)
    // The booster button's selection changed.
    void onBoosterSelectChanged(BoosterType type, bool selected);
    // Activates the booster (booster mode on; an immediate one is used at once,
    // otherwise the scene waits for its first target). The phase is the catalogue's
    // unless given.
    void onStartBoosterUse(BoosterType type);
    void onStartBoosterUse(BoosterType type, int phase);
    // Takes one piece and lets the play field apply the active booster with the
    // targets its phase needs; nothing when no booster is active.
    void useBooster();
    // Clears the active booster, its state and targets, and the booster mode.
    void onEndBoosterUse();
    // Cancels the active booster (deselecting the button).
    void cancelBooster();

    // ---- failure flow (GamePlaySceneFlow.cpp)
    // The out-of-moves dialog's three ways on.
    void continueWithOffer(int continueIndex);
    void continueWithVideo();
    void quitAfterFail();

    // The character cheers at 60 % and at 100 % of the goals, once each.
    void showProgressEffect(float percent);
    // Clears the in-game booster's saved-data listener and the level's notifications
    // to this scene; only the first call does anything.
    void onDestroy();

    // ---- PlaySceneInterface
    engine::Node* getFlightLayer() override { return effectLayer; }
    engine::Node* getTargetIconNode(int targetIndex) override;
    engine::Node* getMovesNode() override;
    engine::Node* getCoinNode() override;
    void showPopup(pro::Popup* popup) override;
    void showLevelStartGoals(const std::function<void()>& closed) override;
    void showLevelEndGoals(const std::function<void()>& closed) override;
    void showTutorial(const TutorialInfo& tutorial, Board* board) override;
    void closeTutorial() override;
    void onAddBonusCoin(int coins) override;
    void showBuiltinEffect(const std::string& name, bool loop, const std::function<void()>& done) override;
    void showFiveLeftEffect() override {}
    void onGameFailed() override;
    void onStartBonusTime() override;
    void onSelectBoosterCandy(CandySprite* candy) override;
    // From the booster catalogue and the saved data.
    BoosterType getStartItemType(int slot) const override;
    [[nodiscard]] bool spendBooster(BoosterType type) override;

    // ---- for the app, tools and tests
    MatchGameLayer* getMatchLayer() const { return matchLayer; }
    TargetBar& getTargetBar() { return targetBar; }
    ItemButton& getItemButton() { return itemButton; }
    Level* getLevel() const { return level; }
    engine::Node* getEffectLayer() const { return effectLayer; }
    BoosterType getActiveBooster() const { return activeBooster; }
    int getBoosterUseState() const { return boosterUseState; }
    CandySprite* getBoosterTarget(int i) const { return i == 0 ? boosterTarget1 : boosterTarget2; }
    int getProgressEffectCount() const { return progressEffectCount; }
    engine::Timeline* getBuiltinEffects() const { return builtinEffects.get(); }
    // The topmost dialog of that class on the scene, or null.
    template <class T>
    T* findDialog() const {
        const auto& children = getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (auto* d = dynamic_cast<T*>(*it)) return d;
        return nullptr;
    }

    // What endGame() does after onDestroy. Default: pop the scene and tell the
    // level map (refresh, then its result dialog). Headless drivers replace it.
    static std::function<void(GamePlayScene*, bool won)> _onLeave;

protected:
    ENGINE_ALLOW_CREATE;
    GamePlayScene() = default;
    bool init(Level* forLevel) { return initWithLevel(forLevel); }

private:
    // Building (GamePlayScene.cpp).
    void buildChildren(engine::Node* layout);
    void addLayoutChild(engine::Node* layout, const char* name, pro::ScaleMode mode,
                        pro::VerticalAnchor vertical, pro::HorizontalAnchor horizontal, int z);
    void subscribeToLevel();
    void initItemButton(engine::Node* leftBar);
    // The level has ended and is won: paused, the complete dialog.
    void showCompleteDlg();
    // Shows the retry dialog after quitting; its close either ends the game
    // (from the pause menu) or lets the per-frame update end it (after a loss).
    // After a loss `failedLine` says that the level failed and why.
    void showRetryDlg(bool fromPauseMenu, const std::string& failedLine = "");
    void openBuyBooster(BoosterType type);
    // The retry dialog's line after a loss: out of moves, out of time, or a board
    // that could not go on.
    std::string failureLine() const;

    Level* level = nullptr;
    pro::LevelManager* levelManager = nullptr;
    std::unique_ptr<PlayerData> playerData;  // the saved data and the booster catalogue
    std::unique_ptr<PlayDialogs> dialogs;    // the dialogs of a level and the way back to the map
    SpawnManager* spawnManager = nullptr;
    pro::Localization* localization = nullptr;
    TargetBar targetBar;
    MatchGameLayer* matchLayer = nullptr;  // a child
    ItemButton itemButton;
    engine::Node* effectLayer = nullptr;  // a child
    engine::RefPtr<engine::Timeline> builtinEffects;
    BoosterType activeBooster = BoosterType::None;
    int activePhase = 0;
    int boosterUseState = 0;
    CandySprite* boosterTarget1 = nullptr;
    CandySprite* boosterTarget2 = nullptr;
    int progressEffectCount = 0;

    engine::Node* leftBar_ = nullptr;       // the side panel, a descendant
    engine::Button* btnSetting_ = nullptr;  // a descendant
    engine::Node* keyListener_ = nullptr;   // a child that holds the key listener
    bool keysAdded_ = false;
    bool updating_ = false;
    bool leaving_ = false;
    bool destroyed_ = false;  // onDestroy has run
};
