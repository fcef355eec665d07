// The envelope: a picture in the ground layer covering 1 x 1 up to 3 x 4 cells
// (its `level` is the size code), hidden under ice layers. It is never hit
// itself: it is collected (and flies to the goal bar) when the last of the ice
// layers that lay on its area when it entered the board breaks.
#pragma once

#include "candies/CandySprite.h"

class GroundCandySprite : public CandySprite {
public:
    static GroundCandySprite* create();

    pro::IntVec2 getCandySize() const override;
    // The picture, scale and rotation of the size code.
    void updateImage() override;
    // Counts the ice layers on its area and tells each that it covers the envelope.
    void onEnterBoard(Board* board) override;
    // One covering ice layer broke; the last one collects the envelope.
    void notifyCoverDeath(CandySprite* cover);

    int coverCount = 0;  // ice layers still on its area

protected:
    ENGINE_ALLOW_CREATE;
    GroundCandySprite() = default;
};
