// What the play field asks of the screen around it: where collected elements
// fly to (goal icons, the moves counter, the coin counter), the layer those
// flights and bonus coins are drawn in, and the screen's reactions to events of
// play (bonus coins, praise effects, failure, bonus time, booster targets).
//
// The play scene implements it; headless runs and tests use HeadlessPlayScene.
// The play field keeps a plain pointer: the scene owns the play field, never the
// other way round, and outlives it.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Node;
}

class CandySprite;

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
};
