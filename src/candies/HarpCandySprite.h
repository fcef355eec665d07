// The harp: a candy-layer obstacle that never leaves the board; every hit of a new
// wave plays it once, and each play releases a music token that flies to the
// goal bar when the level collects music. Hits that arrive while it plays are
// queued and played one after the other.
#pragma once

#include "candies/CandySprite.h"

class HarpCandySprite : public CandySprite {
public:
    static HarpCandySprite* create();

    bool initWithKind(const CandyKind& kind, Board* board) override;
    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const override;
    bool isBottomCoverable() const override { return true; }
    // Plays or queues one play; a second neighbour hit of the same match wave is
    // ignored. Always -1: the harp stays.
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;
    // One play: "emit", then a music token to the goal bar, then the next queued
    // play in the next frame or back to "normal".
    void playMusic();

    int lastUid = -1;      // the wave that hit the harp last
    int queued = 0;        // plays still to run after the current one
    bool playing = false;  // a play is running

protected:
    ENGINE_ALLOW_CREATE;
    HarpCandySprite() = default;

private:
    void releaseMusicToken();
};
