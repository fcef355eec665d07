// The overlays that sit on a cell's candy and protect it (ice blocks, ties,
// chains): entries of the cell's overlay list, the last one outermost. An overlay
// raises the cell's lock counters while it is on the cell (onAttach) and lowers
// them by the same amounts when it is taken off (onDetach); a hit that removes one
// layer lowers them by one itself.
//
// Owned like every element by SpawnManager's pools; the board's overlay lists only
// point at them.
#pragma once

#include "candies/CandySprite.h"

class TopCandySprite : public CandySprite {
public:
    void onAttach() override = 0;
    void onDetach() override = 0;

protected:
    TopCandySprite() = default;
};
