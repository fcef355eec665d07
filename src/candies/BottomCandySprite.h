// The floor layers under a cell's candy: tiles, ice layers and carpet. They live
// in the board's floor layer and are hit when the candy above them is destroyed
// (unless that candy covers its floor) or when an empty cell is hit.
//
// A tile of `level` layers sends one collected tile to the goal bar per layer; an
// ice layer of `level` layers may cover part of an envelope, which is collected
// when its last cover breaks; carpet is drawn as one bordered area over its cells.
#pragma once

#include "candies/CandySprite.h"

class GroundCandySprite;

class BottomCandySprite : public CandySprite {
protected:
    BottomCandySprite() = default;
};

class TileCandySprite : public BottomCandySprite {
public:
    static TileCandySprite* create();

    // Every layer is collected on its own: a copy of the tile flies to the goal
    // bar and the tile itself loses a layer; the last layer leaves with the hit.
    void destroy(int uid, ExplosionReason reason, int score, bool flag, ExplosionReason reason2,
                 CandyColor color) override;
    using CandySprite::destroy;

protected:
    ENGINE_ALLOW_CREATE;
    TileCandySprite() = default;
};

class IceCookieCandySprite : public BottomCandySprite {
public:
    static IceCookieCandySprite* create();

    // The body exactly fills one default cell; no envelope is covered yet.
    bool initWithKind(const CandyKind& kind, Board* board) override;
    void updateImage() override;
    // One layer breaks per hit; the last tells the envelope below that it is gone.
    void destroy(int uid, ExplosionReason reason, int score, bool flag, ExplosionReason reason2,
                 CandyColor color) override;
    using CandySprite::destroy;

    GroundCandySprite* cover = nullptr;  // the envelope this layer lies over, not owned

protected:
    ENGINE_ALLOW_CREATE;
    IceCookieCandySprite() = default;

private:
    void fitBodyToCell();
};

class CarpetCandySprite : public BottomCandySprite {
public:
    static CarpetCandySprite* create();

protected:
    ENGINE_ALLOW_CREATE;
    CarpetCandySprite() = default;
};
