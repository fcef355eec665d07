// Mouseboxes and mice. A mousebox (candy layer) has one to four layers; each hit
// peels one and chases the mouse inside, if any, into a free neighbouring box. A
// mouse that finds no box to enter when its run ends is caught: it flies to the
// goal bar for the mouse goal.
//
// Ownership: the mouse is an element of its own (pool-owned). While it sits in a
// box it is an invisible child of the play layer's candy layer, drawn by the box
// (the box shows its "mouse_*" children), and held by the box's `mouse`; while it
// runs, the box it runs to holds it as `incoming`. A box that leaves the board
// hands a mouse it still holds back to the pool.
//
// Counters: a running mouse holds the play layer's lockCount for its 0.4 s run.
#pragma once

#include <array>

#include "candies/CandySprite.h"

class MouseCandySprite;

class MouseboxCandySprite : public CandySprite {
public:
    static MouseboxCandySprite* create();

    // The level value carries the layers (value mod 10) and a mouse inside (above 10).
    bool initWithKind(const CandyKind& kind, Board* board) override;
    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const override;
    bool isBottomCoverable() const override { return true; }
    // Puts the mouse it holds at its cell, inside it.
    void onEnterBoard(Board* board) override;
    void onExitBoard() override;
    // Peels one layer and chases the mouse out; the last layer breaks the box.
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

    // Shows the mouse in the box; it came in from `dir` (0: it never left).
    void enterMouse(MouseCandySprite* m, pro::Direction dir);
    void exitMouse();

    std::array<engine::Node*, 4> layers = {};  // body children "layer1" .. "layer4"
    MouseCandySprite* mouse = nullptr;         // the mouse inside
    MouseCandySprite* incoming = nullptr;      // the mouse running here

protected:
    ENGINE_ALLOW_CREATE;
    MouseboxCandySprite() = default;

private:
    void showLayers();
    // Gives a mouse that never left to the pool (a box reused or leaving the board).
    static void returnMouse(MouseCandySprite*& m);
};

class MouseCandySprite : public CandySprite {
public:
    static MouseCandySprite* create();

    // Runs from fromPos to a free neighbouring box, or back to fromPos.
    void move();
    // The run has ended: enter the box on toPos, or be caught.
    void attachToBox();

    pro::IntVec2 fromPos = pro::IntVec2::MINUS_ONE;
    pro::IntVec2 toPos = pro::IntVec2::MINUS_ONE;
    pro::Direction runDir = pro::Direction::None;

protected:
    ENGINE_ALLOW_CREATE;
    MouseCandySprite() = default;
};
