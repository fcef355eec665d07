// What the play field asks of the screen around it: where collected elements
// fly to (goal icons, the moves counter, the coin counter), the layer those
// flights and bonus coins are drawn in, the dialogs shown during play (any popup,
// the goals banners at the start and at the end, tutorial steps), and the
// screen's reactions to events of play (bonus coins, praise effects, failure,
// bonus time, booster targets), and the player's boosters, which the saved data
// behind the screen keeps.
//
// The play scene implements it; headless runs and tests use HeadlessPlayScene.
// The play field keeps a plain pointer: the scene owns the play field, never the
// other way round, and outlives it.
#pragma once

#include <functional>
#include <string>

#include "level/CandyTypes.h"

namespace engine {
class Node;
}
namespace pro {
class Popup;
}

class Board;
class CandySprite;
struct TutorialInfo;

class PlaySceneInterface {
public:
    virtual ~PlaySceneInterface() = default;

    // ---- where things fly (nodes in the scene; null when the screen has none)
    // The layer above everything in which flights and coin effects are drawn.
    virtual engine::Node* getFlightLayer() = 0;
    // The goal-bar icon of goal `targetIndex` (0..2): a flight ends at its world
    // position and shrinks to its real size.
    virtual engine::Node* getTargetIconNode(int targetIndex) = 0;
    // The moves counter (extra-moves elements fly there).
    virtual engine::Node* getMovesNode() = 0;
    // Where bonus coins fly.
    virtual engine::Node* getCoinNode() = 0;

    // ---- dialogs
    // Shows the popup over the screen at drawing order 5; nothing for null.
    virtual void showPopup(pro::Popup* popup) = 0;
    // The banner of the level's goals when play begins; it closes by itself 2 s
    // after it has slid in, and `closed` runs once it is gone.
    virtual void showLevelStartGoals(const std::function<void()>& closed) = 0;
    // The banner when the goals are met; closes by itself after 1 s, then `closed`.
    virtual void showLevelEndGoals(const std::function<void()>& closed) = 0;
    // The tutorial step of a turn, over the board it points at; it stays until
    // closeTutorial() (the play field calls it when the player's move is taken)
    // or until the player dismisses an information step.
    virtual void showTutorial(const TutorialInfo& tutorial, Board* board) = 0;
    virtual void closeTutorial() = 0;

    // ---- events of play
    // Coins earned in bonus time arrived at the coin counter.
    virtual void onAddBonusCoin(int coins) = 0;
    // A built-in praise or banner effect ("brilliant", "excellent", "luxurious" ...).
    virtual void showBuiltinEffect(const std::string& name, bool wait, const std::function<void()>& done) = 0;
    virtual void showFiveLeftEffect() = 0;
    virtual void onGameFailed() = 0;
    virtual void onStartBonusTime() = 0;
    // The player touched an element while choosing a booster target.
    virtual void onSelectBoosterCandy(CandySprite* candy) = 0;

    // ---- the player's boosters
    // The booster of start-item slot n (0..2); None when the screen has no saved data.
    virtual BoosterType getStartItemType(int slot) const = 0;
    // Takes one booster of the type from the player's stock; false (nothing taken)
    // when there is none.
    [[nodiscard]] virtual bool spendBooster(BoosterType type) = 0;
};
