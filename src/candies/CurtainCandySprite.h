// The curtain: it hangs over a 3 x 3 area whose top-left cell is its own, and
// opens and closes on every new turn. While closed the nine cells are covered:
// their candies can neither fall nor be swapped, and the hint search passes them
// by (fallLocks, swapLocks and curtainLocks each rise by 1). The kind's `level` is
// 1 while open and 0 while closed.
//
// The curtain stands in no board layer: it is listed in the board's curtain list
// while on the board. Opening and closing raise the play layer's lockCount until
// their animation ends.
#pragma once

#include "candies/CandySprite.h"

class CurtainCandySprite : public CandySprite {
public:
    static CurtainCandySprite* create();

    // Shows the last frame of "open" or "close", paused.
    bool initWithKind(const CandyKind& kind, Board* board) override;
    pro::IntVec2 getCandySize() const override { return {3, 3}; }
    void onEnterBoard(Board* board) override;
    void onExitBoard() override;
    // Covers (onAttach) or uncovers (onDetach) the nine cells.
    void onAttach() override;
    void onDetach() override;

    // Turn start: an open curtain closes, a closed one opens.
    void onNewTurn();
    // Every turn start: onNewTurn().
    bool onTurnHook(TurnHook hook) override {
        if (hook != TurnHook::NewTurnStart) return false;
        onNewTurn();
        return true;
    }
    void open();
    void close();

    bool isOpen() const { return kind.level == 1; }

protected:
    ENGINE_ALLOW_CREATE;
    CurtainCandySprite() = default;

private:
    void addLocks(int delta);
    // Plays the close or open animation with the layer locked; at its end the
    // curtain takes `endLevel` and covers (0) or uncovers (1) its cells.
    void swing(const char* anim, int sound, int endLevel);
};
