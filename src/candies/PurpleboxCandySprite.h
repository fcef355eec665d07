// The purple box: a candy-layer obstacle that is charged once by every explosion
// wave that reaches it and never leaves the board. When full (`level` 3) the
// board's quiet phase makes it throw three purple candies (colour 5) onto plain
// candies of other colours, which they replace.
//
// Counters: emit() raises the board's busyCount by 3 and each throw lowers it by
// one when its candy lands (or at once when there is no candy to aim at).
#pragma once

#include "candies/CandySprite.h"
#include "support/Grid.h"
#include "support/List.h"

class PurpleboxCandySprite : public CandySprite {
public:
    static PurpleboxCandySprite* create();

    bool initWithKind(const CandyKind& kind, Board* board) override;
    bool isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const override;
    bool isBottomCoverable() const override { return true; }
    // Charges the box once per wave (uid); always -1: the box stays.
    float destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                            ExplosionReason reason2, CandyColor color) override;
    // Plays "emit", then throws up to three purple candies and empties the box.
    void emit();
    // On a quiet board a full box (level 3) emits.
    bool onTurnHook(TurnHook hook) override {
        if (hook != TurnHook::Quiet || kind.level != 3) return false;
        emit();
        return true;
    }

    engine::Node* purples[3] = {};  // body children "purple1".."purple3", where the throws start
    int lastUid = -1;               // the wave that charged the box last

    static constexpr int kFull = 3;
    static constexpr CandyColor kThrownColor = CandyColor::Color5;

protected:
    ENGINE_ALLOW_CREATE;
    PurpleboxCandySprite() = default;

private:
    // One throw from purples[i] to the target cell.
    void throwCandy(int i, const pro::IntVec2& target);
};

// Cells that purple candies are flying to, shared by every box; a cell is listed
// from the moment a candy is aimed at it until that candy lands.
extern pro::List<pro::IntVec2> gPurpleTargets;
