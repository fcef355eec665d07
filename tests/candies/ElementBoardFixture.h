// The board fixture with a few element helpers: probes put into any layer the way
// the board puts its elements (enter the board, then the layer), pool counts,
// and stepping until a condition holds.
#pragma once

#include <functional>

#include "ProbeElement.h"
#include "board/Board.h"
#include "board/BoardFixture.h"
#include "board/BoardServices.h"
#include "board/Cell.h"
#include "candies/SpawnManager.h"

namespace testing_support {

class ElementBoardFixture : public BoardFixture {
protected:
    // A probe of the kind on (row, col), in the layer its type belongs to. A probe
    // in the candy layer replaces the candy there.
    ProbeElement* placeProbe(int row, int col, const CandyKind& kind) {
        ProbeElement* e = ProbeElement::make(kind, board);
        int z = BoardServices::kZCandies;
        if (e->isBottomLayer()) z = BoardServices::kZBottoms;
        if (e->isTopLayer()) z = BoardServices::kZTops;
        if (e->isCandyLayer()) clearCandy(row, col);
        e->setPosition(board->getCellPos(static_cast<float>(row), static_cast<float>(col)));
        layer->getLayer(z)->addChild(e);
        e->onEnterBoard(board);
        e->putOnBoard(row, col);
        return e;
    }
    // An overlay placed as the board places the overlays of a level: added, then attached.
    CandySprite* attachTop(int row, int col, const CandyKind& kind) {
        CandySprite* top = putTop(row, col, kind);
        if (top) top->onAttach();
        return top;
    }

    static int pooled(CandyType type) { return SpawnManager::getInstance()->getPoolCount(toInt(type)); }

    // Steps one frame at a time until `done` holds; the frames stepped, or -1 after maxFrames.
    static int framesUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int f = 0; f <= maxFrames; ++f) {
            if (done()) return f;
            step(1);
        }
        return -1;
    }

    Cell* cellAt(int row, int col) const { return board->getCell(row, col); }
};

// True when `frames` steps of 1/60 s are `seconds` within one step.
inline bool withinOneStep(int frames, float seconds) {
    const float t = static_cast<float>(frames) / 60.0f;
    return frames >= 0 && t >= seconds - 1e-4f && t <= seconds + 1.0f / 60.0f + 1e-4f;
}

}  // namespace testing_support
