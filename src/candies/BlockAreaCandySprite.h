// The block area: a 3 rows x 4 columns cover whose top-left cell is its own. While
// it is attached, its twelve cells are locked in every way and everything on them
// is hidden (Board::setBlocked). It has a small goal of its own: destroyed
// elements of its goal kind that no level goal takes fly into it, and when the
// last one has arrived it bursts and frees its cells.
//
// The area stands in no board layer: it is listed in the board's block-area list
// while on the board.
#pragma once

#include "candies/CandySprite.h"
#include "level/LevelTarget.h"

class BoardServices;

class BlockAreaCandySprite : public CandySprite {
public:
    static BlockAreaCandySprite* create();

    // The goal from the kind (`level` the TargetId, `extra` the count), the goal
    // icon and the count shown.
    bool initWithKind(const CandyKind& kind, Board* board) override;
    pro::IntVec2 getCandySize() const override { return {3, 4}; }
    void onEnterBoard(Board* board) override;
    void onExitBoard() override;
    // Locks and hides (onAttach) or frees and restores (onDetach) the twelve cells.
    void onAttach() override;
    void onDetach() override;

    // Units of the kind are still unpromised.
    bool isAcceptableTarget(const CandyKind& kind) const;
    // A flying element of the kind has arrived: count it, and burst after the last.
    // The last arrival raises the play field's lockCount until the area has burst.
    void accept(const CandyKind& kind);
    // Where flying elements go: the goal icon (the area itself without one).
    engine::Node* getGoalNode() const;

    LevelTarget goal;
    engine::Node* icon = nullptr;        // child "icon" of the body
    engine::Node* countLabel = nullptr;  // child "count" of the body, a bitmap-font text

protected:
    ENGINE_ALLOW_CREATE;
    BlockAreaCandySprite() = default;

private:
    void addLocks(int delta);
    void showCount();
    // Frees the cells and leaves; then lowers the lock count `held` raised (may be null).
    void burst(BoardServices* held);
};
