// An element whose answers a test chooses: the delay its reaction returns (or -1
// to absorb the hit), whether a neighbour's match reaches it, whether it covers
// the floor, and a record of every reaction it ran. It stands in for element
// families that are not part of these tests (obstacles, floor layers, padlocks).
//
// make() hands out the element with the extra reference a pool would hold, so
// that the pipeline can return it to the pool of its kind's type like any other.
#pragma once

#include <vector>

#include "candies/CandySprite.h"

namespace testing_support {

class ProbeElement : public CandySprite {
public:
    struct Hit {
        ExplosionReason reason;
        bool countsForGoal;
        ExplosionReason reason2;
    };

    static ProbeElement* make(const CandyKind& kind, Board* board) {
        auto* e = engine::createObject<ProbeElement>();
        e->retain();  // the reference of the pool it will be returned to
        (void)e->initWithKind(kind, board);
        return e;
    }

    float destroyByFunction(int /*uid*/, ExplosionReason reason, bool countsForGoal, bool /*flag*/,
                            ExplosionReason reason2, CandyColor /*color*/) override {
        hits.push_back({reason, countsForGoal, reason2});
        return delay;
    }
    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor /*color*/) const override {
        if (byAnyNeighbour) return true;
        return byNeighbour && (reason == ExplosionReason::Match || reason == ExplosionReason::Rainbow);
    }
    bool isBottomCoverable() const override { return coversFloor; }
    bool isEffectiveToNeighbors() const override { return hitsNeighbours; }
    bool isMovable() const override { return movable; }

    float delay = 0.13f;
    bool byNeighbour = false;     // a neighbour's match or rainbow reaches it
    bool byAnyNeighbour = false;  // any neighbouring hit reaches it
    bool coversFloor = false;
    bool hitsNeighbours = false;
    bool movable = true;
    std::vector<Hit> hits;

protected:
    ENGINE_ALLOW_CREATE;
    ProbeElement() = default;
};

}  // namespace testing_support
