// The board's turn hooks, called the way the play layer's frame loop calls them:
// the pre-turn phases, drops leaving at exits, lamps, colour changers, rising
// balloons, curtains and the test of whether a board is done with the goals.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "BoardInvariants.h"
#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"
#include "level/Level.h"

namespace {

using testing_support::BoardFixture;
using testing_support::LevelSketch;
using testing_support::StandInElement;

// Checks what single calls of the board hooks change. onBeforeNewTurn goes through three phases,
// onUpdate takes away drops at exits and starts the collection of lit lamps, onNewTurnStart raises
// balloons and swings curtains, and hasNoTarget answers whether the goals still need this board.
// The tests load a LevelSketch, set up cells and elements, call the hook and read the cells back,
// stepping time first where an animation has to end. Two parameterised fixtures put the
// hasNoTarget question to tables of cases.
class TurnTest : public BoardFixture {};

TEST_F(TurnTest, PreTurnPhasesRunOncePerTurnAndAMoveStartsThemOver) {
    ASSERT_TRUE(load(LevelSketch::filled(3, 3)));
    EXPECT_FALSE(board->onBeforeNewTurn());
    EXPECT_FALSE(board->onBeforeNewTurn());
    EXPECT_TRUE(board->onBeforeNewTurn());
    EXPECT_EQ(board->preTurnPhase, 0);
    EXPECT_FALSE(board->onBeforeNewTurn()) << "the next turn starts at phase 0 again";

    // One phase of the new turn has already run here. Without the reset to phase 0, true would
    // come on the second of the following calls instead of the third.
    board->onAfterUserAction();
    EXPECT_EQ(board->preTurnPhase, 0);
    EXPECT_FALSE(board->onBeforeNewTurn());
    EXPECT_FALSE(board->onBeforeNewTurn());
    EXPECT_TRUE(board->onBeforeNewTurn());
}

TEST_F(TurnTest, AMoveClearsTheReservedMarks) {
    ASSERT_TRUE(load(LevelSketch::filled(2, 2)));
    ASSERT_TRUE(setCandies("1 2\n3 4"));
    // The marks are in different rows and columns, and the loop reads all four cells, so a
    // clearing that stops early would be noticed.
    candyAt(0, 1)->skipNextHit = true;
    candyAt(1, 0)->skipNextHit = true;
    board->onAfterUserAction();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_FALSE(candyAt(r, c)->skipNextHit) << r << "," << c;
}

// ---- drops and lamps

class DropTest : public BoardFixture {
protected:
    // Loads the one board that the drop tests share. Map rows run from top to bottom, so the X is
    // at (2, 1), where the tests put their drops.
    void SetUp() override {
        BoardFixture::SetUp();
        // Column 1 of the bottom row is a drop exit.
        LevelSketch sketch = LevelSketch::single({"ooo", "ooo", "oXo"}, {});
        ASSERT_TRUE(load(sketch)) << loadError;
        stockPool(CandyType::Drop, 4);
    }
    CandySprite* putDrop(int row, int col) { return put(row, col, CandyKind(CandyType::Drop)); }
};

TEST_F(DropTest, ADropAtRestOnAnExitLeavesTheBoard) {
    ASSERT_NE(putDrop(2, 1), nullptr);
    ASSERT_NE(putDrop(1, 1), nullptr);
    // Returns true because a drop left in this call. No frames are stepped between the two calls,
    // so the upper drop has not fallen, the exit is empty and the second call returns false.
    EXPECT_TRUE(board->onUpdate());
    EXPECT_EQ(candyAt(2, 1), nullptr);
    EXPECT_NE(candyAt(1, 1), nullptr) << "a drop above the exit waits for the fall";
    EXPECT_FALSE(board->onUpdate()) << "each drop leaves once";
}

TEST_F(DropTest, ADropStaysOnAnExitThatCannotLetItFallOrWhileItIsBusy) {
    struct Case {
        const char* name;
        // Takes both the cell and the drop, since the condition that blocks leaving can be on
        // either one.
        std::function<void(Cell*, CandySprite*)> arrange;
    };
    // Every case breaks just one condition, so each is shown to hold the drop back by itself: the
    // cell's fall lock, a state other than Idle, and the destroying flag.
    const std::vector<Case> cases = {
        {"fall locked", [](Cell* cell, CandySprite*) { cell->fallLocks = 1; }},
        {"moving", [](Cell*, CandySprite* e) { e->state = ElementState::Lifted; }},
        {"being destroyed", [](Cell*, CandySprite* e) { e->destroying = true; }},
    };
    for (const Case& c : cases) {
        CandySprite* drop = putDrop(2, 1);
        ASSERT_NE(drop, nullptr) << c.name;
        Cell* cell = board->getCell(2, 1);
        c.arrange(cell, drop);
        EXPECT_FALSE(board->onUpdate()) << c.name;
        EXPECT_EQ(candyAt(2, 1), drop) << c.name;
        // Undoes all three conditions whichever one the case set, then empties the cell, so the
        // next case starts from the same free exit.
        cell->fallLocks = 0;
        drop->state = ElementState::Idle;
        drop->destroying = false;
        clearCandy(2, 1);
    }
}

TEST_F(DropTest, APlainCandyOnAnExitStays) {
    // The cell is the same exit and the candy is at rest, so only its type keeps it on the board.
    ASSERT_NE(putColor(2, 1, 3), nullptr);
    EXPECT_FALSE(board->onUpdate());
    EXPECT_NE(candyAt(2, 1), nullptr);
}

TEST_F(TurnTest, LampsAreCollectedTogetherOnlyOnceEveryLampIsLit) {
    LevelSketch sketch = LevelSketch::filled(3, 3);
    sketch.targets = {{{17, 3}}};
    ASSERT_TRUE(load(sketch)) << loadError;
    std::vector<CandySprite*> lamps = {put(0, 0, CandyKind(CandyType::Lamp, CandyColor::None, 1)),
                                       put(1, 2, CandyKind(CandyType::Lamp, CandyColor::None, 1)),
                                       put(2, 1, CandyKind(CandyType::Lamp, CandyColor::None, 0))};
    for (CandySprite* lamp : lamps) ASSERT_NE(lamp, nullptr);
    // Writes the levels on the sprites themselves, so the test starts with two lit lamps (1) and
    // one dark lamp (0) whatever put made of the kinds.
    for (CandySprite* lamp : lamps) lamp->kind.level = lamp == lamps[2] ? 0 : 1;

    EXPECT_FALSE(board->onUpdate());
    for (CandySprite* lamp : lamps) EXPECT_FALSE(lamp->isDestroying()) << "one lamp is still dark";

    // Lighting the last lamp is the only change, and the next onUpdate marks all three as being
    // destroyed at once. They leave their cells later, which is why time is stepped before the
    // cells are read.
    lamps[2]->kind.level = 1;
    EXPECT_FALSE(board->onUpdate()) << "lamps do not hold the frame";
    for (CandySprite* lamp : lamps) EXPECT_TRUE(lamp->isDestroying());
    stepSeconds(3.0f);
    EXPECT_EQ(candyAt(0, 0), nullptr);
    EXPECT_EQ(candyAt(1, 2), nullptr);
    EXPECT_EQ(candyAt(2, 1), nullptr);
    EXPECT_EQ(level->targets[0].remaining, 0) << "all three count for the lamp goal";
}

// ---- colour changers

TEST_F(TurnTest, AChangerRecoloursItsCandyEveryTurnAlsoOneOfItsOwnColour) {
    LevelSketch sketch = LevelSketch::filled(2, 3);
    // Entries are row, column, colour. The changer at (0, 0) turns a 3 into a 5, the one at (0, 1)
    // meets a candy that is already 5, and the one at (1, 2) has a balloon on it that must keep
    // colour 6.
    sketch.board().map2 = {{0, 0, 5}, {0, 1, 5}, {1, 2, 2}};
    ASSERT_TRUE(load(sketch)) << loadError;
    ASSERT_TRUE(
        setCandies("3 5 1\n"
                   "4 1 6"));
    stockPool(CandyType::Balloon, 1);
    ASSERT_NE(put(1, 2, CandyKind(CandyType::Balloon, CandyColor::Color6)), nullptr);

    EXPECT_FALSE(board->onBeforeNewTurn());
    EXPECT_FALSE(board->onBeforeNewTurn());
    EXPECT_EQ(board->busyCount, 2) << "both plain candies on changers animate; the balloon does not";
    // This candy goes from 5 to 5, so its text cannot show that it was recoloured. Scale and
    // opacity in the middle of the animation do.
    CandySprite* growing = candyAt(0, 1);
    stepSeconds(0.25f);
    EXPECT_GT(growing->getScaleX(), layer->getElementScale());
    EXPECT_LT(growing->getOpacity(), 255);
    // Together with the first step this makes 0.55 seconds, by when both animations must have
    // ended.
    stepSeconds(0.3f);

    EXPECT_EQ(board->busyCount, 0);
    EXPECT_EQ(candyText(),
              "5 5 1\n"
              "4 1 t5:6");
    for (int c = 0; c < 2; ++c) {
        // The animation changes scale and opacity, so both must be back at their resting values or
        // the candy would stay enlarged or see-through.
        EXPECT_EQ(candyAt(0, c)->getOpacity(), 255);
        EXPECT_FLOAT_EQ(candyAt(0, c)->getScaleX(), layer->getElementScale());
    }
    EXPECT_TRUE(board->onBeforeNewTurn());
    EXPECT_TRUE(testing_support::checkBoardInvariants(*board).empty());
}

// ---- rising balloons

TEST_F(TurnTest, BalloonsRiseInTheLowestCellsEveryFourthTurn) {
    LevelSketch sketch = LevelSketch::filled(3, 3);
    sketch.targets = {{{10, 5}}};
    ASSERT_TRUE(load(sketch)) << loadError;
    ASSERT_TRUE(level->hasBalloonGoal);
    // Balloons rise on turns 0, 4 and 8, three at a time, so the loop takes nine and twelve are
    // enough.
    stockPool(CandyType::Balloon, 12);

    for (int turn = 0; turn <= 9; ++turn) {
        // Refilled for every turn, because balloons left from an earlier one would climb at the
        // next turn start and spoil the expected text.
        ASSERT_TRUE(
            setCandies("1 2 3\n"
                       "2 3 1\n"
                       "3 1 2"));
        // Sets the turn number directly, so the rule is tested without playing moves.
        layer->turn().turnCount = turn;
        board->onNewTurnStart();
        const bool rises = turn % 4 == 0;
        // On a rising turn the bottom row 3 1 2 becomes balloons of the same colours in the same
        // columns. The text is read before time is stepped, so the exchange happens within the
        // call itself.
        EXPECT_EQ(candyText(), rises ? "1 2 3\n2 3 1\nt5:3 t5:1 t5:2" : "1 2 3\n2 3 1\n3 1 2")
            << "turn " << turn;
        stepSeconds(0.4f);
    }
}

TEST_F(TurnTest, NoBalloonRisesWithoutABalloonGoalOrOnACandyThatIsNotAtRest) {
    ASSERT_TRUE(load(LevelSketch::filled(2, 2)));
    ASSERT_TRUE(setCandies("1 2\n3 4"));
    stockPool(CandyType::Balloon, 4);
    // Turn 4 is one on which balloons rise, so only the missing goal can keep the board unchanged.
    layer->turn().turnCount = 4;
    board->onNewTurnStart();
    EXPECT_EQ(candyText(), "1 2\n3 4");

    level->hasBalloonGoal = true;
    // With the goal now set, the lifted 3 is passed over while the resting 4 beside it becomes a
    // balloon. One blocked column does not stop the others.
    candyAt(1, 0)->state = ElementState::Lifted;
    board->onNewTurnStart();
    EXPECT_EQ(candyText(), "1 2\n3 t5:4");
}

// ---- curtains

TEST_F(TurnTest, EveryCurtainSwingsAtTheTurnStart) {
    ASSERT_TRUE(load(LevelSketch::filled(3, 6)));
    CandySprite* open =
        layer->addNewCurtainCandy(0, 0, CandyKind(CandyType::Curtain, CandyColor::None, 1), board);
    // Starts at column 3, so the two curtains cover separate cells: (1, 1) lies under the first
    // and (1, 4) under the second.
    CandySprite* closed =
        layer->addNewCurtainCandy(0, 3, CandyKind(CandyType::Curtain, CandyColor::None, 0), board);
    ASSERT_NE(open, nullptr);
    ASSERT_NE(closed, nullptr);
    ASSERT_EQ(board->curtains.count(), 2);
    board->onNewTurnStart();
    // Gives both swings time to finish before levels and locks are read.
    stepSeconds(2.0f);
    EXPECT_EQ(open->kind.level, 0);
    EXPECT_EQ(closed->kind.level, 1);
    EXPECT_EQ(board->getCell(1, 1)->curtainLocks, 1) << "the closed curtain covers its cells";
    EXPECT_EQ(board->getCell(1, 4)->curtainLocks, 0);
    // A swing must leave no turn lock behind once it is over.
    EXPECT_EQ(layer->turn().lockCount, 0);
}

// ---- is the board done with the goals

struct GoalCase {
    // Used as the suffix of the generated test name, so it has to be unique in the table and
    // consist of letters and digits.
    const char* name;
    std::vector<std::array<int, 2>> targets;  // (goal id, count)
    CandyType placed;                         // element put on the board (None: nothing)
    int layerOfPlaced;                        // 0 candy, 1 floor, 2 overlay
    bool expected;
    // -1 leaves the loaded count alone. Zero cannot serve as that marker, because it is a real
    // value: a goal already met.
    int remainingInPlay = -1;  // when set, the first goal's remaining count during play
};

class NoTargetTest : public BoardFixture, public testing::WithParamInterface<GoalCase> {};

TEST_P(NoTargetTest, BoardIsDoneWhenNoElementGoalHasAnElementLeftHere) {
    const GoalCase& c = GetParam();
    LevelSketch sketch = LevelSketch::filled(3, 3);
    sketch.targets = c.targets;
    ASSERT_TRUE(load(sketch)) << loadError;
    // Changed after loading, so the goal begins with its full count and is then met during play,
    // as opposed to a level loaded with a zero count.
    if (c.remainingInPlay >= 0) level->targets[0].remaining = c.remainingInPlay;
    if (c.placed != CandyType::None) {
        stockPool(c.placed, 1);
        const CandyKind kind(c.placed, CandyColor::None, 1);
        // The same kind goes into the candy, floor or overlay layer of the centre cell, since the
        // search for goal elements has to cover all three.
        CandySprite* e = c.layerOfPlaced == 0   ? put(1, 1, kind)
                         : c.layerOfPlaced == 1 ? putBottom(1, 1, kind)
                                                : putTop(1, 1, kind);
        ASSERT_NE(e, nullptr);
    }
    // True needs at least one goal that asks for elements and none of those elements left here.
    // With no goals, or a colour goal alone, the answer is false; a colour goal next to a lamp
    // goal without lamps gives true.
    EXPECT_EQ(board->hasNoTarget(), c.expected);
}

// Several cases differ in one point only. A lamp goal gives false with a lamp on the board, true
// without one, and true again with a lamp present once the remaining count is 0. With two goals,
// one lamp left is enough for false.
INSTANTIATE_TEST_SUITE_P(
    Goals, NoTargetTest,
    testing::Values(GoalCase{"NoGoals", {}, CandyType::None, 0, false},
                    GoalCase{"ColourGoalOnly", {{{1, 10}}}, CandyType::None, 0, false},
                    GoalCase{"MarkGoalIsIgnored", {{{13, 3}}}, CandyType::Marked, 0, false},
                    GoalCase{"LampLeft", {{{17, 2}}}, CandyType::Lamp, 0, false},
                    GoalCase{"NoLampLeft", {{{17, 2}}}, CandyType::None, 0, true},
                    GoalCase{"LampGoalMetWithALampLeft", {{{17, 2}}}, CandyType::Lamp, 0, true, 0},
                    GoalCase{"MouseGoalLooksForMouseboxes", {{{19, 1}}}, CandyType::Mousebox, 0, false},
                    GoalCase{"MouseGoalIgnoresMice", {{{19, 1}}}, CandyType::Mouse, 0, true},
                    GoalCase{"TileInTheFloor", {{{30, 4}}}, CandyType::Tile, 1, false},
                    GoalCase{"TiedOverlay", {{{31, 4}}}, CandyType::Tied, 2, false},
                    GoalCase{"OneGoalOfTwoStillHere", {{{17, 1}, {22, 1}}}, CandyType::Lamp, 0, false},
                    GoalCase{"ColourGoalDoesNotHoldTheBoard", {{{2, 9}, {17, 1}}}, CandyType::None, 0, true}),
    [](const testing::TestParamInfo<GoalCase>& info) { return std::string(info.param.name); });

TEST_F(TurnTest, AnElementBeingDestroyedNoLongerHoldsTheBoard) {
    LevelSketch sketch = LevelSketch::filled(2, 2);
    sketch.targets = {{{17, 1}}};
    ASSERT_TRUE(load(sketch));
    stockPool(CandyType::Lamp, 1);
    CandySprite* lamp = put(0, 0, CandyKind(CandyType::Lamp));
    ASSERT_NE(lamp, nullptr);
    EXPECT_FALSE(board->hasNoTarget());
    // The lamp is still in its cell, so the flag alone changes the answer from false to true.
    lamp->destroying = true;
    EXPECT_TRUE(board->hasNoTarget());
    lamp->destroying = false;
}

// Drops on a board with a next board: they must leave through an exit of this
// board, so the board holds the level while a drop is here and it has an exit.
struct DropBoardCase {
    const char* name;
    std::vector<std::string> map;
    // The expected hasNoTarget result while the drop is on the board; with the drop gone, both
    // cases expect true.
    bool doneWithADropHere;
};

class DropNextBoardTest : public BoardFixture, public testing::WithParamInterface<DropBoardCase> {};

TEST_P(DropNextBoardTest, DropsHoldABoardWithANextBoardOnlyWhenTheyCanLeaveIt) {
    const DropBoardCase& c = GetParam();
    LevelSketch sketch = LevelSketch::single(c.map, {});
    // The copy is added before link is set, so only the first board leads on to another. Link 1 is
    // the index of that copy in boards.
    sketch.boards.push_back(sketch.board());
    sketch.board().link = 1;
    sketch.targets = {{{20, 2}}};
    ASSERT_TRUE(load(sketch)) << loadError;
    ASSERT_NE(board->nextBoard, nullptr);
    stockPool(CandyType::Drop, 1);
    // Placed at the top left, away from the exit at (1, 1): what counts is that the board has an
    // exit, not that the drop is already on it.
    ASSERT_NE(put(0, 0, CandyKind(CandyType::Drop)), nullptr);
    // With an exit the drop can still be delivered here, so the board is not done. Without one the
    // drop does not hold the board, and the answer is true even though the goal of 2 is open.
    EXPECT_EQ(board->hasNoTarget(), c.doneWithADropHere);
    clearCandy(0, 0);
    EXPECT_TRUE(board->hasNoTarget()) << "no drop left";
}

// The maps differ only in the X of the bottom row, so a different answer can come only from the
// exit.
INSTANTIATE_TEST_SUITE_P(Boards, DropNextBoardTest,
                         testing::Values(DropBoardCase{"WithAnExit", {"ooo", "oXo"}, false},
                                         DropBoardCase{"WithoutAnExit", {"ooo", "ooo"}, true}),
                         [](const testing::TestParamInfo<DropBoardCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
