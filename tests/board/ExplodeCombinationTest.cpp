// Two swapped specials combine into one blast: which of the two goes off with
// which blast, which one is swallowed, and which pairings are no combination at
// all. Each case puts the moved candy and its partner next to each other, hands
// the pair to the board as the swap would queue it, and looks at the two elements
// right after the board resolved the pair, before any blast has run.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "BoardInvariants.h"
#include "ExplodeFixture.h"
#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/CandyList.h"
#include "candies/CandySprite.h"
#include "candies/RainbowCandySprite.h"

namespace {

using testing_support::ExplodeFixture;

constexpr CandyType kColor = CandyType::Color;
constexpr CandyType kMini = CandyType::Minibomb;
constexpr CandyType kHori = CandyType::Horizontal;
constexpr CandyType kVert = CandyType::Vertical;
constexpr CandyType kBomb = CandyType::Bomb;
constexpr CandyType kRainbow = CandyType::Rainbow;
constexpr CandyType kFirework = CandyType::Firework;

// What becomes of one member of the pair.
enum class Fate {
    Stays,        // untouched: still on its cell, not being destroyed
    GoesOff,      // destroyed through its blast, `function` set
    Absorbed,     // removed at once with function Absorbed
    RemovedAsIs,  // removed at once, its function left alone
};

struct PairCase {
    const char* name;
    CandyType moved;
    CandyType partner;
    bool sameRow;  // partner beside the moved candy, else below it
    bool combines;
    Fate movedFate;
    Fate partnerFate;
    CandyFunction function;  // of the one that goes off
    CandyColor rainbowTarget = CandyColor::None;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

const std::vector<PairCase>& pairCases() {
    using F = CandyFunction;
    static const std::vector<PairCase> cases = {
        {"plain_then_rainbow", kColor, kRainbow, true, true, Fate::Stays, Fate::GoesOff, F::None,
         CandyColor::Color3},
        {"firework_then_rainbow", kFirework, kRainbow, true, true, Fate::Stays, Fate::GoesOff, F::None,
         CandyColor::Firework},
        {"rainbow_then_plain", kRainbow, kColor, false, true, Fate::GoesOff, Fate::Stays, F::None,
         CandyColor::Color4},
        {"minibomb_minibomb", kMini, kMini, true, true, Fate::GoesOff, Fate::Absorbed, F::DoubleMinibomb},
        {"minibomb_striped", kMini, kVert, true, true, Fate::GoesOff, Fate::Absorbed, F::Cross},
        {"striped_minibomb", kHori, kMini, false, true, Fate::GoesOff, Fate::Absorbed, F::Cross},
        {"striped_striped", kVert, kHori, true, true, Fate::GoesOff, Fate::Absorbed, F::Cross},
        {"minibomb_bomb_same_row", kMini, kBomb, true, true, Fate::GoesOff, Fate::Absorbed, F::BombLineV},
        {"striped_bomb_rows_apart", kHori, kBomb, false, true, Fate::GoesOff, Fate::Absorbed, F::BombLineH},
        {"bomb_striped_same_row", kBomb, kVert, true, true, Fate::GoesOff, Fate::Absorbed, F::BombLineV},
        {"bomb_minibomb_rows_apart", kBomb, kMini, false, true, Fate::GoesOff, Fate::Absorbed, F::BombLineH},
        {"bomb_bomb", kBomb, kBomb, true, true, Fate::GoesOff, Fate::Absorbed, F::DoubleBomb},
        {"minibomb_rainbow", kMini, kRainbow, true, true, Fate::RemovedAsIs, Fate::GoesOff,
         F::RainbowMinibomb},
        {"rainbow_minibomb", kRainbow, kMini, false, true, Fate::GoesOff, Fate::RemovedAsIs,
         F::RainbowMinibomb},
        {"striped_rainbow", kVert, kRainbow, true, true, Fate::RemovedAsIs, Fate::GoesOff, F::Horizontal},
        {"rainbow_striped", kRainbow, kVert, true, true, Fate::GoesOff, Fate::RemovedAsIs, F::Horizontal},
        {"bomb_rainbow", kBomb, kRainbow, false, true, Fate::RemovedAsIs, Fate::GoesOff, F::RainbowBomb},
        {"rainbow_bomb", kRainbow, kBomb, true, true, Fate::GoesOff, Fate::RemovedAsIs, F::RainbowBomb},
        {"rainbow_rainbow", kRainbow, kRainbow, true, true, Fate::GoesOff, Fate::Absorbed, F::DoubleRainbow},
        // No rule: the pair explodes as an ordinary group instead.
        {"striped_plain", kHori, kColor, true, false, Fate::Stays, Fate::Stays, F::None},
        {"plain_bomb", kColor, kBomb, true, false, Fate::Stays, Fate::Stays, F::None},
        {"minibomb_firework", kMini, kFirework, true, false, Fate::Stays, Fate::Stays, F::None},
        {"plain_plain", kColor, kColor, true, false, Fate::Stays, Fate::Stays, F::None},
    };
    return cases;
}

class ExplodeCombinationTest : public ExplodeFixture, public ::testing::WithParamInterface<PairCase> {
protected:
    // A 4 x 4 board in a pattern without any line or square; the pair stands at
    // (1, 1) and (1, 2) or (2, 1).
    void SetUp() override {
        ExplodeFixture::SetUp();
        ASSERT_TRUE(load(stillBoard(4, 4))) << loadError;
        ASSERT_TRUE(
            setCandies("1 2 1 2\n"
                       "5 6 5 6\n"
                       "2 1 2 1\n"
                       "6 5 6 5"));
    }

    CandySprite* make(int row, int col, CandyType type, CandyColor color) {
        const CandyColor c = type == kColor      ? color
                             : type == kFirework ? CandyColor::Firework
                                                 : CandyColor::None;
        return put(row, col, CandyKind(type, c));
    }

    // The moved candy's colour when it is plain, the partner's likewise.
    static constexpr CandyColor kMovedColor = CandyColor::Color3;
    static constexpr CandyColor kPartnerColor = CandyColor::Color4;
};

void expectFate(Board* board, CandySprite* e, const pro::IntVec2& pos, Fate fate, CandyFunction function,
                const char* who) {
    SCOPED_TRACE(who);
    switch (fate) {
        case Fate::Stays:
            EXPECT_EQ(board->getCandy(pos), e);
            EXPECT_FALSE(e->isDestroying());
            EXPECT_EQ(e->function, CandyFunction::None);
            break;
        case Fate::GoesOff:
            EXPECT_TRUE(e->isDestroying());
            EXPECT_EQ(e->function, function);
            break;
        case Fate::Absorbed:
            EXPECT_NE(board->getCandy(pos), e);
            EXPECT_EQ(e->function, CandyFunction::Absorbed);
            break;
        case Fate::RemovedAsIs:
            EXPECT_NE(board->getCandy(pos), e);
            EXPECT_EQ(e->function, CandyFunction::None);
            break;
    }
}

TEST_P(ExplodeCombinationTest, ResolvesThePairByItsTable) {
    const PairCase& c = GetParam();
    const pro::IntVec2 posA{1, 1};
    const pro::IntVec2 posB = c.sameRow ? pro::IntVec2{1, 2} : pro::IntVec2{2, 1};
    CandySprite* a = make(posA.row, posA.col, c.moved, kMovedColor);
    CandySprite* b = make(posB.row, posB.col, c.partner, kPartnerColor);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Held here so that an element sent back to its pool can still be looked at.
    engine::RefPtr<CandySprite> keepA = a;
    engine::RefPtr<CandySprite> keepB = b;
    const engine::Vec2 worldA = a->getParent()->convertToWorldSpace(a->getPosition());
    board->lastBlastPos = engine::Vec2{-1.0f, -1.0f};

    CandyList group(2);
    group.byUser = true;
    group.direction = c.sameRow ? pro::Direction::Right : pro::Direction::Down;
    group.candies.add(a);
    group.candies.add(b);
    EXPECT_EQ(board->explodeSpecialCandies(group, 510), c.combines);

    expectFate(board, a, posA, c.movedFate, c.function, "moved candy");
    expectFate(board, b, posB, c.partnerFate, c.function, "partner");
    if (c.rainbowTarget != CandyColor::None) {
        auto* rainbow = dynamic_cast<RainbowCandySprite*>(c.moved == kRainbow ? a : b);
        ASSERT_NE(rainbow, nullptr);
        EXPECT_EQ(rainbow->targetColor, c.rainbowTarget);
    }
    if (c.combines) {
        EXPECT_FLOAT_EQ(board->lastBlastPos.x, worldA.x);
        EXPECT_FLOAT_EQ(board->lastBlastPos.y, worldA.y);
    } else {
        EXPECT_FLOAT_EQ(board->lastBlastPos.x, -1.0f);
    }
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

INSTANTIATE_TEST_SUITE_P(Pairs, ExplodeCombinationTest, ::testing::ValuesIn(pairCases()),
                         [](const ::testing::TestParamInfo<PairCase>& info) {
                             return std::string(info.param.name);
                         });

// A combination earns nothing by itself: no bonus, nothing on the turn's score;
// the blast's own hits score later. The combo counter still counts the pair.
class ExplodePairTest : public ExplodeFixture {};

TEST_F(ExplodePairTest, ACombinationCountsAsAGroupButAddsNoTurnScore) {
    ASSERT_TRUE(load(stillBoard(3, 3))) << loadError;
    ASSERT_TRUE(
        setCandies("1 2 1\n"
                   "5 6 5\n"
                   "2 1 2"));
    CandySprite* a = put(1, 0, CandyKind(CandyType::Bomb));
    CandySprite* b = put(1, 1, CandyKind(CandyType::Bomb));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    auto* group = new CandyList(2);
    group->byUser = true;
    group->direction = pro::Direction::Right;
    group->candies.add(a);
    group->candies.add(b);
    board->pendingLists.add(group);
    layer->turn().comboCount = 4;
    layer->turn().turnScore = 0;

    EXPECT_TRUE(board->explodeCandies());
    EXPECT_TRUE(board->pendingLists.empty());
    EXPECT_EQ(layer->turn().comboCount, 5);
    EXPECT_EQ(layer->turn().turnScore, 0);
    EXPECT_EQ(a->function, CandyFunction::DoubleBomb);
}

// A plain candy swapped into a rainbow: the rainbow clears that colour, the
// swapped candy with it.
TEST_F(ExplodePairTest, APlainCandySwappedIntoARainbowGoesWithItsColour) {
    ASSERT_TRUE(load(stillBoard(3, 4))) << loadError;
    ASSERT_TRUE(
        setCandies("1 2 1 3\n"
                   "2 2 R 6\n"
                   "3 1 3 2"));
    pro::IntVec2 target;
    ASSERT_EQ(board->canSwapCandies({1, 1}, pro::Direction::Right, &target, true, true, nullptr), 10);
    board->playSwapAnimation(candyAt(1, 1), target, nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(candyText(),
              "1 _ 1 3\n"
              "_ _ _ 6\n"
              "3 1 3 _");
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

// Through the player's swap: a bomb moved sideways into a striped candy fires
// the bands of the same-row rule, moved down into it the other one.
TEST_F(ExplodePairTest, ASwappedBombAndStripedCandyPickTheBandsByTheirRows) {
    struct Case {
        pro::IntVec2 bomb;
        pro::Direction dir;
        pro::IntVec2 striped;
        CandyFunction expected;
    };
    const Case cases[] = {
        {{1, 2}, pro::Direction::Left, {1, 1}, CandyFunction::BombLineV},
        {{0, 1}, pro::Direction::Down, {1, 1}, CandyFunction::BombLineH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "swapped " << static_cast<int>(c.dir));
        ASSERT_TRUE(load(stillBoard(3, 4))) << loadError;
        ASSERT_TRUE(
            setCandies("1 2 1 2\n"
                       "5 6 5 6\n"
                       "2 1 2 1"));
        CandySprite* bomb = put(c.bomb.row, c.bomb.col, CandyKind(CandyType::Bomb));
        CandySprite* striped = put(c.striped.row, c.striped.col, CandyKind(CandyType::Horizontal));
        ASSERT_NE(bomb, nullptr);
        ASSERT_NE(striped, nullptr);
        engine::RefPtr<CandySprite> keep = striped;
        pro::IntVec2 target;
        ASSERT_EQ(board->canSwapCandies(c.bomb, c.dir, &target, true, true, nullptr), 10);
        board->playSwapAnimation(bomb, target, nullptr);
        stepFrames(10);
        ASSERT_EQ(board->busyCount, 0);
        EXPECT_TRUE(board->explodeCandies());
        EXPECT_EQ(bomb->function, c.expected);
        EXPECT_TRUE(bomb->isDestroying());
        EXPECT_EQ(striped->function, CandyFunction::Absorbed);
        EXPECT_FALSE(board->getCandy(c.bomb) == striped || board->getCandy(c.striped) == striped);
        ASSERT_TRUE(settle());
        EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
        // The next case starts from boards of its own.
        unload();
    }
}

}  // namespace
