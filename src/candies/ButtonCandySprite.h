// The button: a candy-layer obstacle of a group (`extra` is the group number). It
// loses one hit per blast (`level` hits left, shown by its parts); the last hit,
// or any lawnmower or button hit, makes it explode and set off its neighbours of
// the same group 0.06 s later, so the whole connected group goes off as a chain.
// Links between neighbours of a group are drawn to the left and upper neighbour.
//
// Ownership: the link pictures are children of the button's parent layer; the
// button keeps a reference and hides or removes them.
#pragma once

#include "candies/CandySprite.h"
#include "engine/Ref.h"

class ButtonCandySprite : public CandySprite {
public:
    static ButtonCandySprite* create();

    bool initWithKind(const CandyKind& kind, Board* board) override;
    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const override;
    bool isConveyable() const override { return false; }
    bool isBottomCoverable() const override { return true; }
    // Finds its group neighbours and shows the links to the left and upper ones.
    void onEnterBoard(Board* board) override;
    // The parts "part1".."part4" show the hits left.
    void updateImage() override;
    // Last hit or a lawnmower or button hit: explodes and sets off its group;
    // otherwise loses one hit (-1).
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;

    // Seconds between a button and its group neighbours going off.
    static constexpr float kChainStep = 0.06f;

    int fellowMask = 0;                  // Direction bits of the neighbours in the same group
    engine::RefPtr<engine::Node> linkH;  // link to the left neighbour, made when first needed
    engine::RefPtr<engine::Node> linkV;  // link to the upper neighbour

protected:
    ENGINE_ALLOW_CREATE;
    ButtonCandySprite() = default;

private:
    bool isFellow(const CandySprite* other) const;
    // Shows (making it when needed) or hides one link.
    void showLink(engine::RefPtr<engine::Node>& link, bool show, float dRow, float dCol, float rotation);
    // The link plays its explosion and then leaves its parent.
    static void explodeLink(engine::RefPtr<engine::Node>& link, bool odd);
    void dropLinks();
};
