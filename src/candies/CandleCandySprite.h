// The candle: a candy-layer element that falls like a candy. Each hit lights one
// of its three flames (`level` = flames lit); the third hit, or any lawnmower
// hit, bursts it: three flames fly along curves to the cells that matter most
// for the level's goals and blast them like a bomb.
//
// Counters: every flame in flight raises the play layer's lockCount and lowers it
// when it lands (or fades out where it stands when there is no cell to aim at).
#pragma once

#include "candies/CandySprite.h"
#include "engine/Ref.h"
#include "support/Grid.h"
#include "support/List.h"

namespace engine {
class Timeline;
}
namespace pro {
class BezierToEx;
}

class CandleCandySprite : public CandySprite {
public:
    static CandleCandySprite* create();

    // Starts unlit, each flame looping "normal".
    bool initWithKind(const CandyKind& kind, Board* board) override;
    bool isMovable() const override { return true; }
    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const override;
    // Lights a flame; the third flame or a lawnmower hit bursts the candle.
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

    // Picks a target for the flame and flies it there; the landing blasts the cell.
    static void flyToHitTarget(engine::Node* flame, Board* board, int uid, bool flag);
    // The cell a flame should blast: the best cell for the level's goals that no
    // flame of this burst has taken, else a random living explodable candy, else
    // any cell without candy or with an explodable one; null when there is none.
    static Cell* findTarget(Board* board, bool flag);
    // The curved flight of a flame from where it stands and points to `target`
    // (the play layer's space): it leaves forwards and arrives from the side, in 1
    // to 2 seconds.
    static pro::BezierToEx* makeFlyAnimation(engine::Node* node, const engine::Vec2& target, Board* board);

    engine::Node* fires[3] = {};  // "stand/fire1".."fire3", where the flames burn

    // Seconds a flame waits where it stands, fading, when it finds no target.
    static constexpr float kFadeTime = 0.3f;

protected:
    ENGINE_ALLOW_CREATE;
    CandleCandySprite() = default;

private:
    // The three flames leave the candle for their targets.
    void burst(Board* board, int uid, bool flag);
    // The timeline that runs on fires[i].
    engine::RefPtr<engine::Timeline> fireTimelines_[3];
};

// Cells already chosen by the flames of the burst under way.
extern pro::List<pro::IntVec2> gCandleTargets;
