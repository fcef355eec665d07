// Single-cell obstacles: stones and sculptures (one layer per hit), mirrors (they
// leave a candy of the colour that broke them), lamps (lit by a hit, collected when
// every lamp is lit) and bubbles (they grow between turns; the board counts the ones
// destroyed).
//
// Owned like every element by SpawnManager's pools.
#pragma once

#include "candies/CandySprite.h"

// `level` counts layers; a neighbour's match only breaks the last one.
class StoneCandySprite : public CandySprite {
public:
    static StoneCandySprite* create();

    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const override;
    bool isBottomCoverable() const override { return true; }
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

protected:
    ENGINE_ALLOW_CREATE;
    StoneCandySprite() = default;
};

// `level` counts layers; no neighbour breaks it, only blasts.
class SculptureCandySprite : public CandySprite {
public:
    static SculptureCandySprite* create();

    bool isBottomCoverable() const override { return true; }
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

protected:
    ENGINE_ALLOW_CREATE;
    SculptureCandySprite() = default;
};

class MirrorCandySprite : public CandySprite {
public:
    static MirrorCandySprite* create();

    bool initWithKind(const CandyKind& kind, Board* board) override;
    bool isMovable() const override { return true; }
    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const override;
    // Puts the spectrum behind the mirror's mask, sliding up and down for ever.
    void updateImage() override;
    // Remembers a neighbour's colour; 0.13 s.
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;
    // A plain candy of the remembered colour takes the mirror's cell.
    void onAfterDestroy() override;

    CandyColor copyColor = CandyColor::None;

    static constexpr float kSpectrumTravel = 220.0f;  // artwork units
    static constexpr float kSpectrumTime = 4.0f;      // seconds each way

protected:
    ENGINE_ALLOW_CREATE;
    MirrorCandySprite() = default;
};

// `level`: 0 off, 1 on. Hits light it; only a delivery (all lamps lit) collects it.
class LampCandySprite : public CandySprite {
public:
    static LampCandySprite* create();

    bool initWithKind(const CandyKind& kind, Board* board) override;
    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const override;
    bool isBottomCoverable() const override { return true; }
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

protected:
    ENGINE_ALLOW_CREATE;
    LampCandySprite() = default;
};

class BubbleCandySprite : public CandySprite {
public:
    static BubbleCandySprite* create();

    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const override;
    bool isConveyable() const override { return false; }
    bool isBottomCoverable() const override { return true; }
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

    // Bubbles destroyed since the turn start last reset it.
    static int _explodedCount;

protected:
    ENGINE_ALLOW_CREATE;
    BubbleCandySprite() = default;
};
