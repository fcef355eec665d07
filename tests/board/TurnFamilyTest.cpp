// The turn hooks asking each element family to act: the quiet phase (purple
// boxes, lawnmowers, trains), the pre-turn phase (time bombs) and the turn start
// (alternators, cuckoo clocks, bubbles, balloons), with the real elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardFixture.h"
#include "BoardInvariants.h"
#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"
#include "candies/ObstacleCandySprite.h"
#include "candies/TelephoneCandySprite.h"
#include "candies/TrainCandySprite.h"

namespace {

using testing_support::BoardFixture;
using testing_support::LevelSketch;

// Calls the board's turn hooks directly on small boards and checks the element levels, cell
// contents and busyCount that come out. A test loads a LevelSketch, places its elements with put
// and calls a hook; where the hook starts an animation, waitUntilIdle steps frames until busyCount
// is back at zero before the cells are read. BubbleTurnTest extends the fixture with a board that
// has one bubble in its centre. The bubble count and the active telephone index are static and
// outlive a board, so they are put back between tests.
class TurnFamilyTest : public BoardFixture {
protected:
    // A count left above zero would keep the bubble from growing at the first turn start of a
    // later test.
    void TearDown() override {
        BubbleCandySprite::_explodedCount = 0;
        BoardFixture::TearDown();
    }
    // Steps until the board's animations are over (at most `seconds`).
    void waitUntilIdle(float seconds = 5.0f) {
        // Counts 60 frames to a second, so the default of 5 seconds allows 300 frames. The loop
        // ends at the first idle frame, and the check after it turns an animation that never ends
        // into a failure instead of a hang.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && board->busyCount > 0; ++i) stepFrames(1);
        EXPECT_EQ(board->busyCount, 0);
    }
};

// ---- quiet phase

TEST_F(TurnFamilyTest, TwoChargedLawnmowersRunInTwoQuietFramesFirstInBoardOrderFirst) {
    ASSERT_TRUE(load(LevelSketch::filled(3, 4)));
    ASSERT_TRUE(
        setCandies("1 2 3 4\n"
                   "3 4 1 2\n"
                   "1 2 3 4"));
    // Facing right along rows 2 and 0; the one in row 0 comes first in board order.
    CandySprite* later = put(2, 0, CandyKind(CandyType::Lawnmower, CandyColor::Color1, 0, 8));
    // Placed after the mower in row 2, so a run in order of placement would fail the checks below.
    CandySprite* first = put(0, 0, CandyKind(CandyType::Lawnmower, CandyColor::Color2, 0, 8));
    ASSERT_NE(later, nullptr);
    ASSERT_NE(first, nullptr);

    // A true result means that an element was set going. One call starts one mower, although both
    // are charged.
    EXPECT_TRUE(board->onQuiet());
    EXPECT_GT(board->busyCount, 0);
    waitUntilIdle();
    EXPECT_NE(candyAt(0, 0), first) << "the first mower has run";
    EXPECT_EQ(candyAt(2, 0), later) << "the second waits for a later quiet frame";
    const std::string text = candyText();
    // Cuts out the text after the last line break, which is the bottom row, row 2. It still reads
    // as the waiting mower followed by 2 3 4.
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "t7:1 2 3 4") << "the second mower's row is untouched";

    EXPECT_TRUE(board->onQuiet());
    waitUntilIdle();
    EXPECT_NE(candyAt(2, 0), later);
    EXPECT_FALSE(board->onQuiet()) << "nothing is left to run";
}

TEST_F(TurnFamilyTest, AnUnchargedLawnmowerWaits) {
    ASSERT_TRUE(load(LevelSketch::filled(2, 3)));
    // The third argument is the level: the mowers of the test above have 0 and run, this one has 2
    // and stays.
    CandySprite* mower = put(0, 0, CandyKind(CandyType::Lawnmower, CandyColor::Color1, 2, 8));
    ASSERT_NE(mower, nullptr);
    EXPECT_FALSE(board->onQuiet());
    EXPECT_EQ(board->busyCount, 0);
    EXPECT_EQ(candyAt(0, 0), mower);
}

TEST_F(TurnFamilyTest, OnlyAFullPurpleBoxEmits) {
    ASSERT_TRUE(load(LevelSketch::filled(3, 3)));
    ASSERT_TRUE(
        setCandies("1 2 3\n"
                   "3 1 2\n"
                   "2 3 1"));
    CandySprite* box = put(1, 1, CandyKind(CandyType::Purplebox, CandyColor::None, 2));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(board->onQuiet());
    EXPECT_EQ(board->busyCount, 0);

    // Raises the level on the same sprite, so going from 2 to 3 is the only difference between the
    // two onQuiet calls.
    box->kind.level = 3;
    EXPECT_TRUE(board->onQuiet());
    // Read before a frame is stepped, so none of the throws can have finished yet.
    EXPECT_EQ(board->busyCount, 3) << "one for each candy the box throws";
    waitUntilIdle();
}

TEST_F(TurnFamilyTest, ALocomotiveWithATicketStartsInTheQuietPhase) {
    // A straight rail along row 1; the locomotive at column 3 pulls one wagon.
    LevelSketch sketch = LevelSketch::filled(3, 6);
    // Entries are row, column, value: the same rail value goes into all six cells of row 1.
    for (int c = 0; c < 6; ++c) sketch.board().map2.push_back({1, c, 1 << 4});
    // Both train cells carry 32; the locomotive's code also has 1 << 24 set, the wagon's does not.
    sketch.board().layoutCodes.push_back({1, 3, 32 | (1 << 24)});
    sketch.board().layoutCodes.push_back({1, 4, 32});
    sketch.targets = {{{24, 1}}};
    ASSERT_TRUE(load(sketch)) << loadError;
    ASSERT_TRUE(settle());
    // The train comes from the layout codes, not from put. The cast gives null for an empty cell
    // and for another element type, so the assertion checks both.
    auto* loco = dynamic_cast<TrainCandySprite*>(candyAt(1, 3));
    ASSERT_NE(loco, nullptr);

    EXPECT_FALSE(board->onQuiet()) << "no ticket, no ride";
    EXPECT_EQ(board->busyCount, 0);
    loco->addTicket();
    EXPECT_TRUE(board->onQuiet());
    EXPECT_GT(board->busyCount, 0);
    waitUntilIdle();
    // The ride goes from column 3 to column 2, away from the wagon at column 4.
    EXPECT_EQ(candyAt(1, 2), loco) << "one cell per ticket";
}

// ---- pre-turn phase

TEST_F(TurnFamilyTest, TimeBombsTickOnceInTheFirstPreTurnPhase) {
    ASSERT_TRUE(load(LevelSketch::filled(2, 3)));
    CandySprite* bomb = put(0, 1, CandyKind(CandyType::Timebomb, CandyColor::Color3, 5));
    ASSERT_NE(bomb, nullptr);
    // The hook goes through three phases, one per call, and returns true from the last. The bomb
    // drops from 5 to 4 in the first call and must still be at 4 after the third.
    EXPECT_FALSE(board->onBeforeNewTurn());
    EXPECT_EQ(bomb->kind.level, 4);
    EXPECT_FALSE(board->onBeforeNewTurn());
    EXPECT_TRUE(board->onBeforeNewTurn());
    EXPECT_EQ(bomb->kind.level, 4) << "the later phases leave it";
}

// ---- turn start

TEST_F(TurnFamilyTest, AlternatorsAndCuckooClocksChangeStateAtTheTurnStart) {
    ASSERT_TRUE(load(LevelSketch::filled(2, 3)));
    CandySprite* alternator = put(0, 0, CandyKind(CandyType::Alternator, CandyColor::None, 1));
    ASSERT_NE(alternator, nullptr);
    // The level is remembered instead of written out, as the test needs only that one turn changes
    // it and a second brings it back.
    const int alternatorBefore = alternator->kind.level;
    // A cuckoo clock that has just opened stays open one turn, then closes.
    CandySprite* cuckoo = put(1, 2, CandyKind(CandyType::Cuckoo));
    ASSERT_NE(cuckoo, nullptr);
    // Written after put, so the clock starts at 2 whatever level it was placed with. Two turn
    // starts then take it from 2 to 1 to 0.
    cuckoo->kind.level = 2;
    board->onNewTurnStart();
    EXPECT_NE(alternator->kind.level, alternatorBefore);
    EXPECT_EQ(cuckoo->kind.level, 1);
    board->onNewTurnStart();
    EXPECT_EQ(alternator->kind.level, alternatorBefore);
    EXPECT_EQ(cuckoo->kind.level, 0);
}

TEST_F(TurnFamilyTest, ABalloonClimbsOneCellAtTheTurnStart) {
    ASSERT_TRUE(load(LevelSketch::filled(3, 2)));
    ASSERT_TRUE(
        setCandies("1 2\n"
                   "3 4\n"
                   "5 1"));
    CandySprite* balloon = put(2, 0, CandyKind(CandyType::Balloon, CandyColor::Color5));
    ASSERT_NE(balloon, nullptr);
    board->onNewTurnStart();
    waitUntilIdle();
    EXPECT_EQ(candyAt(1, 0), balloon);
    // The balloon trades places with the candy above it: the 3 of row 1 is now in row 2, and the
    // other cells are unchanged.
    EXPECT_EQ(candyText(), "1 2\nt5:5 4\n3 1");
}

TEST_F(TurnFamilyTest, TheRingingMovesOnToTheNextTelephoneAtEveryTurnFromTheFirst) {
    ASSERT_TRUE(load(LevelSketch::filled(2, 3)));
    // The index is static, so its value is kept here and written back in the last line.
    const int activeBefore = TelephoneCandySprite::_activeIndex;
    // From -1 the first turn start rings a, the second b and the third a again, whatever index
    // earlier tests left behind.
    TelephoneCandySprite::_activeIndex = -1;
    auto* a = dynamic_cast<TelephoneCandySprite*>(put(0, 0, CandyKind(CandyType::Telephone)));
    auto* b = dynamic_cast<TelephoneCandySprite*>(put(1, 2, CandyKind(CandyType::Telephone)));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    board->onFirstTurnStart();
    EXPECT_TRUE(a->ringing);
    EXPECT_FALSE(b->ringing);
    board->onNewTurnStart();
    EXPECT_FALSE(a->ringing);
    EXPECT_TRUE(b->ringing);
    board->onNewTurnStart();
    EXPECT_TRUE(a->ringing) << "wraps around";
    TelephoneCandySprite::_activeIndex = activeBefore;
}

class BubbleTurnTest : public TurnFamilyTest {
protected:
    void SetUp() override {
        TurnFamilyTest::SetUp();
        ASSERT_TRUE(load(LevelSketch::filled(3, 3)));
        arrange();
    }
    // Separate from SetUp so that a test can restore the same board between rounds. It also points
    // bubble at the newly placed sprite.
    void arrange() {
        ASSERT_TRUE(
            setCandies("1 2 3\n"
                       "3 1 2\n"
                       "2 3 1"));
        bubble = put(1, 1, CandyKind(CandyType::Bubble));
        ASSERT_NE(bubble, nullptr);
    }
    // Searches the board text for the token of a bubble, which has no colour suffix, so a bubble
    // is counted in whichever cell it is.
    int bubbleCount() const {
        const std::string text = candyText();
        int n = 0;
        for (size_t at = text.find("t24"); at != std::string::npos; at = text.find("t24", at + 1)) ++n;
        return n;
    }
    CandySprite* bubble = nullptr;
};

TEST_F(BubbleTurnTest, NoBubbleGrowsInATurnInWhichABubbleWasDestroyed) {
    // Stands for a bubble destroyed in the turn before. The turn start reads the count, skips the
    // growth and sets it back to zero, so the second call below grows one.
    BubbleCandySprite::_explodedCount = 1;
    board->onNewTurnStart();
    EXPECT_EQ(bubbleCount(), 1);
    EXPECT_EQ(BubbleCandySprite::_explodedCount, 0) << "the count starts over every turn";

    board->onNewTurnStart();
    EXPECT_EQ(bubbleCount(), 2) << "the next turn the bubble grows again";
    // The total of 2 does not show where the new bubble is. Which of the four neighbours it takes
    // is left open, so the test only asks that exactly one of them did.
    int beside = 0;
    for (const pro::IntVec2 p :
         {pro::IntVec2{0, 1}, pro::IntVec2{1, 0}, pro::IntVec2{1, 2}, pro::IntVec2{2, 1}})
        if (token(candyAt(p.row, p.col)) == "t24") ++beside;
    EXPECT_EQ(beside, 1) << candyText();
}

// Locking three of the four neighbours leaves (1, 2) as the only cell to grow into, which makes
// the result predictable.
TEST_F(BubbleTurnTest, TheBubbleGrowsOnlyIntoAFreeCellBesideIt) {
    for (const pro::IntVec2 locked : {pro::IntVec2{0, 1}, pro::IntVec2{1, 0}, pro::IntVec2{2, 1}})
        ++board->getCell(locked)->fallLocks;
    board->onNewTurnStart();
    EXPECT_EQ(token(candyAt(1, 2)), "t24") << candyText();
    EXPECT_EQ(bubbleCount(), 2);
    for (const pro::IntVec2 locked : {pro::IntVec2{0, 1}, pro::IntVec2{1, 0}, pro::IntVec2{2, 1}})
        --board->getCell(locked)->fallLocks;
}

TEST_F(BubbleTurnTest, APlainCandyIsTakenOverASpecialWhereThereIsOne) {
    // If the pick between the two free cells were a coin toss, one round would pass half the time,
    // but eight in a row only about once in 256 runs.
    for (int round = 0; round < 8; ++round) {
        if (round > 0) arrange();
        // The free neighbours: a striped candy above, a plain candy to the right.
        ++board->getCell(1, 0)->fallLocks;
        // With left and below locked, the choice is between the cell above and the one to the
        // right.
        ++board->getCell(2, 1)->fallLocks;
        ASSERT_NE(put(0, 1, CandyKind(CandyType::Horizontal, CandyColor::Color2)), nullptr);
        board->onNewTurnStart();
        EXPECT_EQ(token(candyAt(0, 1)), "H2") << "round " << round;
        EXPECT_EQ(token(candyAt(1, 2)), "t24") << "round " << round;
        // fallLocks is a counter, so the locks are taken off again before the next round adds its
        // own.
        --board->getCell(1, 0)->fallLocks;
        --board->getCell(2, 1)->fallLocks;
    }
}

TEST_F(BubbleTurnTest, ABoardChangeForgetsDestroyedBubbles) {
    // No turn start runs here, so only onBeforeChange can have cleared the count. Otherwise
    // bubbles destroyed before the change would still hold back growth after it.
    BubbleCandySprite::_explodedCount = 2;
    board->onBeforeChange();
    EXPECT_EQ(BubbleCandySprite::_explodedCount, 0);
}

}  // namespace
