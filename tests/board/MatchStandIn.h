// A stand-in element for the swap and match tests: it carries any kind and gives
// the rule answers (matchable, movable, goes off on its own) that the swap
// judgement reads, so the judgement is tested on its own, whatever element
// families exist yet. SwapBoardFixture puts stand-ins on the fixture's board and
// takes them off again before the board hands its elements back to the pools
// (a stand-in belongs to no pool).
#pragma once

#include <vector>

#include "board/Board.h"
#include "board/BoardFixture.h"
#include "board/BoardServices.h"
#include "candies/CandySprite.h"
#include "engine/Ref.h"
#include "level/CandyKind.h"

namespace testing_support {

struct RuleAnswers {
    bool matchable = true;
    bool movable = true;
    bool singly = false;
};

// What the element families answer for the types the swap rules look at: the
// specials of types 8..11 go off on their own, the rainbow and the firework only
// match and move, tables, doors and umbrellas neither match nor move.
inline RuleAnswers answersFor(CandyType type) {
    const int t = static_cast<int>(type);
    if (t >= 8 && t <= 11) return {true, true, true};
    if (t >= 41 && t <= 43) return {false, false, false};
    return {true, true, false};
}

class StandInCandy : public CandySprite {
public:
    static StandInCandy* create() { return engine::createObject<StandInCandy>(); }
    bool isMatchable() const override { return answers.matchable; }
    bool isMovable() const override { return answers.movable; }
    bool isSinglyExplodable() const override { return answers.singly; }

    RuleAnswers answers;

protected:
    ENGINE_ALLOW_CREATE;
    StandInCandy() = default;
};

class SwapBoardFixture : public BoardFixture {
protected:
    void TearDown() override {
        if (board)
            for (auto& row : board->candies)
                for (CandySprite*& slot : row)
                    for (StandInCandy* s : standIns_)
                        if (slot == s) slot = nullptr;
        for (StandInCandy* s : standIns_) s->removeFromParentAndCleanup(true);
        standIns_.clear();
        BoardFixture::TearDown();
    }

    // Replaces the candy at (row, col) by a stand-in of that kind.
    StandInCandy* putStandIn(int row, int col, const CandyKind& kind, RuleAnswers answers) {
        clearCandy(row, col);
        StandInCandy* e = StandInCandy::create();
        e->initWithKind(kind, board);
        e->answers = answers;
        e->row = row;
        e->col = col;
        board->setCandy(row, col, e);
        layer->addChildCandy(row, col, e, board);
        standIns_.push_back(e);
        return e;
    }
    StandInCandy* putStandIn(int row, int col, const CandyKind& kind) {
        return putStandIn(row, col, kind, answersFor(kind.type));
    }

private:
    std::vector<StandInCandy*> standIns_;  // held by the candy layer
};

}  // namespace testing_support
