// Trains on real boards: the locomotive links the wagons behind it along the rail,
// drives one cell per ticket with every car, hands the candies it runs over to
// the cell its last car leaves, turns through curves, stops at a blocked or dead
// rail, and leaves the board when the whole train is in the station.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CounterCheck.h"
#include "ElementBoardFixture.h"
#include "board/BoardInvariants.h"
#include "candies/TrainCandySprite.h"
#include "engine/Timeline.h"
#include "support/Util.h"

namespace {

using testing_support::ElementBoardFixture;
using testing_support::LevelSketch;

constexpr int kRail = 32;  // layout id of rail elements: level 1 locomotive, 2 station, else wagon

int railCode(int level) { return kRail | (level << 24); }

struct Piece {
    int row, col, road;
};

class TrainTest : public ElementBoardFixture {
protected:
    // A rows x cols board with the rail pieces and the rail elements (level 1
    // locomotive, 2 station, 0 wagon) at their cells, and a train goal.
    bool loadRails(int rows, int cols, const std::vector<Piece>& rails, const std::vector<Piece>& cars) {
        LevelSketch sketch = LevelSketch::filled(rows, cols);
        for (const Piece& p : rails) sketch.board().map2.push_back({p.row, p.col, p.road << 4});
        for (const Piece& c : cars) sketch.board().layoutCodes.push_back({c.row, c.col, railCode(c.road)});
        sketch.targets = {{24, 1}};
        if (!load(sketch)) return false;
        return settle();
    }
    // A straight rail along row 1 of a 3 x 8 board.
    bool loadStraight(const std::vector<Piece>& cars) {
        std::vector<Piece> rails;
        rails.reserve(8);
        for (int c = 0; c < 8; ++c) rails.push_back({1, c, 1});
        return loadRails(3, 8, rails, cars);
    }
    TrainCandySprite* train(int row, int col) const {
        return dynamic_cast<TrainCandySprite*>(candyAt(row, col));
    }
    static std::string playing(const CandySprite* e) {
        return e->timeline ? e->timeline->getPlayingAnimationName() : "";
    }
    static bool smokeShown(const TrainCandySprite* t) {
        const engine::Node* smoke = pro::Util::getChildByName(t->body, "par_smoke");
        return smoke && smoke->isVisible();
    }
    // Plain candies of known colours on the free rail cells (what the train runs over).
    void expectCountersDown() const { testing_support::expectCountersDown(*board, *layer); }
};

TEST_F(TrainTest, TheLocomotiveDrivesAwayFromItsWagonsAndLinksThemNearestFirst) {
    ASSERT_TRUE(loadStraight({{1, 3, 1}, {1, 4, 0}, {1, 5, 0}, {1, 6, 0}})) << loadError;
    TrainCandySprite* loco = train(1, 3);
    ASSERT_NE(loco, nullptr);
    ASSERT_EQ(loco->wagons.count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loco->wagons[i], candyAt(1, 4 + i)) << i;
        EXPECT_EQ(loco->wagons[i]->prev, i == 0 ? static_cast<WagonCandySprite*>(loco) : loco->wagons[i - 1]);
    }
    EXPECT_EQ(loco->next, loco->wagons[0]);
    EXPECT_EQ(loco->wagons[2]->next, nullptr);
    EXPECT_EQ(loco->getLastCar(), loco->wagons[2]);
    EXPECT_EQ(loco->moveTo, pro::IntVec2(1, 2));
    EXPECT_EQ(loco->prevPos, pro::IntVec2(1, 3));
    EXPECT_EQ(loco->heading, 2);
    EXPECT_EQ(playing(loco), "Left");
    EXPECT_FALSE(loco->isExplodable());
    EXPECT_FALSE(loco->wagons[0]->isExplodable());
    EXPECT_FALSE(loco->isMovable());
    EXPECT_FALSE(smokeShown(loco));
}

TEST_F(TrainTest, ThreeWagonsAndTwoTicketsDriveTwoStepsAndCarryTheCandiesBehind) {
    ASSERT_TRUE(loadStraight({{1, 3, 1}, {1, 4, 0}, {1, 5, 0}, {1, 6, 0}})) << loadError;
    TrainCandySprite* loco = train(1, 3);
    ASSERT_NE(loco, nullptr);
    const std::vector<WagonCandySprite*> cars = {loco->wagons[0], loco->wagons[1], loco->wagons[2]};
    CandySprite* first = putColor(1, 2, 3);
    CandySprite* second = putColor(1, 1, 5);
    // Set, not added: a ticket broken while the board settled may have reached it.
    loco->tickets = 2;

    ASSERT_TRUE(loco->startMoving());
    EXPECT_EQ(loco->tickets, 1);
    EXPECT_EQ(board->busyCount, 1);
    EXPECT_TRUE(smokeShown(loco));
    EXPECT_EQ(loco->state, ElementState::Lifted);

    // Halfway through the step the candy run over is back, behind the last wagon.
    const int shrunk = framesUntil([&] { return candyAt(1, 6) == first; });
    EXPECT_TRUE(testing_support::withinOneStep(shrunk, 0.2f)) << shrunk;
    EXPECT_EQ(first->state, ElementState::Idle);
    // After 0.4 s every car is one cell further on, and the second ticket drives on
    // in the same frame.
    const int frames = framesUntil([&] { return loco->tickets == 0; });
    EXPECT_TRUE(testing_support::withinOneStep(shrunk + frames, 0.4f)) << frames;
    EXPECT_EQ(loco->getPos(), pro::IntVec2(1, 2));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cars[i]->getPos(), pro::IntVec2(1, 3 + i)) << i;
    EXPECT_EQ(first->getScale(), layer->getElementScale());

    // The second ticket drives on at once; then the train stands with its smoke out.
    ASSERT_GE(framesUntil([&] { return board->busyCount == 0; }), 0);
    EXPECT_EQ(candyAt(1, 1), loco);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(candyAt(1, 2 + i), cars[i]) << i;
    EXPECT_EQ(candyAt(1, 5), second);
    EXPECT_EQ(candyAt(1, 6), first);
    EXPECT_FALSE(smokeShown(loco));
    EXPECT_EQ(loco->moveTo, pro::IntVec2(1, 0));

    // Without a ticket it does not start.
    EXPECT_FALSE(loco->startMoving());
    EXPECT_EQ(candyAt(1, 1), loco);
    ASSERT_TRUE(settle());
    expectCountersDown();
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

TEST_F(TrainTest, ABrokenTicketFliesToTheLocomotiveAndGivesItOneStep) {
    ASSERT_TRUE(loadStraight({{1, 3, 1}, {1, 4, 0}})) << loadError;
    TrainCandySprite* loco = train(1, 3);
    ASSERT_NE(loco, nullptr);
    CandySprite* ticket = put(0, 6, CandyKind(CandyType::Ticket, CandyColor::None));
    ASSERT_NE(ticket, nullptr);
    loco->tickets = 0;
    ticket->destroy(3, ExplosionReason::Line, 0, false, ExplosionReason::Match, CandyColor::None);
    EXPECT_EQ(layer->turn().lockCount, 1);
    EXPECT_EQ(loco->tickets, 0);
    const int landed = framesUntil([&] { return loco->tickets == 1; });
    EXPECT_TRUE(testing_support::withinOneStep(landed, 0.8f)) << landed;
    EXPECT_EQ(layer->turn().lockCount, 0);
    // The step it gave is driven like any other.
    putColor(1, 2, 6);
    EXPECT_TRUE(loco->startMoving());
    ASSERT_GE(framesUntil([&] { return board->busyCount == 0; }), 0);
    EXPECT_EQ(candyAt(1, 2), loco);
    EXPECT_EQ(loco->tickets, 0);
    ASSERT_TRUE(settle());
    expectCountersDown();
}

TEST_F(TrainTest, AStoneAheadStopsTheTrainWithoutUsingATicket) {
    ASSERT_TRUE(loadStraight({{1, 3, 1}, {1, 4, 0}})) << loadError;
    TrainCandySprite* loco = train(1, 3);
    ASSERT_NE(loco, nullptr);
    ASSERT_NE(put(1, 2, CandyKind(CandyType::Stone, CandyColor::None, 1)), nullptr);
    loco->tickets = 1;
    EXPECT_FALSE(loco->startMoving());
    EXPECT_EQ(loco->tickets, 1);
    EXPECT_EQ(board->busyCount, 0);
    EXPECT_FALSE(smokeShown(loco));
    EXPECT_EQ(candyAt(1, 3), loco);
    EXPECT_EQ(loco->state, ElementState::Idle);

    // Once the stone is gone the same ticket drives the train.
    putColor(1, 2, 2);
    EXPECT_TRUE(loco->startMoving());
    ASSERT_GE(framesUntil([&] { return board->busyCount == 0; }), 0);
    EXPECT_EQ(candyAt(1, 2), loco);
    EXPECT_EQ(loco->tickets, 0);
    expectCountersDown();
}

TEST_F(TrainTest, TheWholeTrainEntersTheStationAndTheLocomotiveCountsForTheGoal) {
    ASSERT_TRUE(loadStraight({{1, 0, 2}, {1, 2, 1}, {1, 3, 0}, {1, 4, 0}})) << loadError;
    TrainCandySprite* loco = train(1, 2);
    ASSERT_NE(loco, nullptr);
    WagonCandySprite* w1 = loco->wagons[0];
    WagonCandySprite* w2 = loco->wagons[1];
    const int pooledWagons = pooled(CandyType::Wagon);
    putColor(1, 1, 4);

    // One ticket: one step, to the cell before the station.
    loco->tickets = 1;
    ASSERT_TRUE(loco->startMoving());
    ASSERT_GE(framesUntil([&] { return board->busyCount == 0; }), 0);
    EXPECT_EQ(candyAt(1, 1), loco);

    // The next ticket takes the locomotive into the station; the wagons follow
    // one car per step without tickets.
    loco->tickets = 1;
    ASSERT_TRUE(loco->startMoving());
    ASSERT_GE(framesUntil([&] { return loco->arrived; }), 0);
    EXPECT_FALSE(loco->isVisible());
    EXPECT_EQ(loco->tickets, 0);
    EXPECT_EQ(board->getCandy(1, 0)->kind.type, CandyType::Station);
    EXPECT_EQ(board->busyCount, 1);
    ASSERT_GE(framesUntil([&] { return w1->arrived; }), 0);
    EXPECT_FALSE(w2->arrived);
    EXPECT_EQ(w2->getPos(), pro::IntVec2(1, 1));

    // The last car in: the wagons vanish, the locomotive flies to the goal bar.
    ASSERT_GE(framesUntil([&] { return board->busyCount == 0; }), 0);
    EXPECT_EQ(pooled(CandyType::Wagon), pooledWagons + 2);
    EXPECT_EQ(board->flyingCount, 1);
    EXPECT_TRUE(loco->isVisible());
    EXPECT_EQ(level->targets[0].remaining, 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(level->targets[0].remaining, 0);
    EXPECT_EQ(board->getCandy(1, 0)->kind.type, CandyType::Station);
    for (int c = 1; c < 8; ++c)
        EXPECT_NE(candyAt(1, c) ? candyAt(1, c)->kind.type : CandyType::None, CandyType::Wagon) << c;
    expectCountersDown();
}

// Rails: (3,1) and (2,1) vertical, (1,1) below-right, (1,2) left-below, (2,2)
// vertical; (3,2) has no rail. The train climbs, turns right, turns down.
class TrainCurveTest : public TrainTest {
protected:
    void SetUp() override {
        TrainTest::SetUp();
        ASSERT_TRUE(
            loadRails(4, 4, {{3, 1, 3}, {2, 1, 3}, {1, 1, 12}, {1, 2, 9}, {2, 2, 3}}, {{2, 1, 1}, {3, 1, 0}}))
            << loadError;
        loco = train(2, 1);
        ASSERT_NE(loco, nullptr);
        ASSERT_EQ(loco->wagons.count(), 1);
        wagon = loco->wagons[0];
    }
    TrainCandySprite* loco = nullptr;
    WagonCandySprite* wagon = nullptr;
};

TEST_F(TrainCurveTest, BetweenTwoCurvesACarStraightensAndTurnsAtDoubleSpeedInOneStep) {
    loco->tickets = 4;
    EXPECT_EQ(loco->moveTo, pro::IntVec2(1, 1));
    ASSERT_TRUE(loco->startMoving());
    EXPECT_EQ(playing(loco), "Up_RightUp");
    EXPECT_FLOAT_EQ(loco->timeline->getTimeSpeed(), loco->baseSpeed);
    ASSERT_GE(framesUntil([&] { return loco->tickets == 2; }), 0);
    EXPECT_EQ(loco->getPos(), pro::IntVec2(1, 1));

    // Second step: the locomotive goes from one curve into the next.
    EXPECT_EQ(playing(loco), "RightUp_Right");
    EXPECT_FLOAT_EQ(loco->timeline->getTimeSpeed(), 2.0f * loco->baseSpeed);
    EXPECT_EQ(playing(wagon), "Up_RightUp");
    const int second = framesUntil([&] { return playing(loco) == "Right_RightDown"; }, 24);
    EXPECT_TRUE(testing_support::withinOneStep(second, 0.2f)) << second;
    ASSERT_GE(framesUntil([&] { return loco->tickets == 1; }), 0);
    EXPECT_EQ(loco->getPos(), pro::IntVec2(1, 2));
    EXPECT_FLOAT_EQ(loco->timeline->getTimeSpeed(), loco->baseSpeed);

    // Third step: the wagon takes the same double turn (its own animations).
    EXPECT_EQ(playing(loco), "RightDown_Down");
    EXPECT_EQ(playing(wagon), "RightUp_Right");
    ASSERT_GE(framesUntil([&] { return playing(wagon) == "Left_LeftUp"; }, 24), 0);
    ASSERT_GE(framesUntil([&] { return board->busyCount == 0; }), 0);

    // The rail ends at (2,2): the train stops there with its last ticket unused.
    EXPECT_EQ(candyAt(2, 2), loco);
    EXPECT_EQ(candyAt(1, 2), wagon);
    EXPECT_EQ(loco->tickets, 1);
    EXPECT_FALSE(loco->startMoving());
    EXPECT_EQ(loco->tickets, 1);
    expectCountersDown();
}

struct TurnCase {
    int from, dir, to;  // rail piece of the car's cell, step direction bits, piece ahead
    int index, heading;
    bool midTurn;
    int secondIndex;  // the second animation of a double turn
};

TEST_F(TrainCurveTest, TheTurnIndexFollowsTheHeadingAndThePieceAhead) {
    const TurnCase cases[] = {
        {1, 2, 1, 0, 2, false, 0},    // straight on
        {1, 2, 12, 13, 2, false, 0},  // left into a curve down: Left_LeftDown
        {3, 1, 9, 1, 1, false, 0},    // up into a curve left: Up_LeftUp
        {10, 2, 1, 12, 6, false, 0},  // out of a curve, left: LeftDown_Left
        {12, 4, 3, 11, 6, false, 0},  // out of a curve, down: LeftDown_Down
        {11, 1, 9, 15, 1, true, 1},   // curve to curve: LeftUp_Up, then Up_LeftUp
        {9, 4, 11, 7, 4, true, 9},    // curve to curve: RightDown_Down, then Down_RightDown
        {3, 8, 3, 0, 0, false, 0},    // a step the piece does not lead: no heading
    };
    // A car on (1,1) stepping to a neighbour with the pieces set by hand.
    for (const TurnCase& c : cases) {
        Cell* here = cellAt(1, 1);
        const pro::IntVec2 ahead = pro::IntVec2(1, 1) + pro::directionStep(static_cast<uint32_t>(c.dir));
        Cell* there = cellAt(ahead.row, ahead.col);
        const int oldHere = here->info.road;
        const int oldThere = there->info.road;
        here->info.road = c.from;
        there->info.road = c.to;
        loco->row = 1;
        loco->col = 1;
        loco->moveTo = ahead;
        loco->midTurn = false;
        const std::string label =
            std::to_string(c.from) + "/" + std::to_string(c.dir) + "/" + std::to_string(c.to);
        EXPECT_EQ(loco->getStringForRotatingaction(), c.index) << label;
        EXPECT_EQ(loco->heading, c.heading) << label;
        EXPECT_EQ(loco->midTurn, c.midTurn) << label;
        if (c.midTurn) {
            EXPECT_EQ(loco->getStringForRotatingaction(), c.secondIndex) << label;
        }
        here->info.road = oldHere;
        there->info.road = oldThere;
    }
    loco->row = 2;
    loco->col = 1;
    loco->midTurn = false;
    // A wagon shares one animation between a turn and the turn rotated by half a circle.
    EXPECT_EQ(gTrainTurnNames[6], "Right_RightDown");
    EXPECT_EQ(gWagonTurnNames[6], "Left_LeftUp");
    EXPECT_EQ(gWagonTurnNames[9], gWagonTurnNames[1]);
}

TEST_F(TrainTest, AStationOpensTowardsTheRailItsOwnPieceLeadsTo) {
    // Four stations on pieces leading right, left, down and up.
    ASSERT_TRUE(loadRails(3, 4, {{1, 0, 1}, {1, 3, 2}, {0, 2, 3}, {2, 2, 4}},
                          {{1, 0, 2}, {1, 3, 2}, {0, 2, 2}, {2, 2, 2}}))
        << loadError;
    auto shown = [&](int row, int col) {
        std::string open;
        for (const char* side : {"right", "left", "top", "bottom"}) {
            const engine::Node* n = pro::Util::getChildByName(candyAt(row, col)->body, side);
            if (n && n->isVisible()) open += side;
        }
        return open;
    };
    EXPECT_EQ(shown(1, 0), "right");
    EXPECT_EQ(shown(1, 3), "left");
    EXPECT_EQ(shown(0, 2), "top");  // the rail goes on below it
    EXPECT_EQ(shown(2, 2), "bottom");
    EXPECT_FALSE(candyAt(1, 0)->isExplodable());
    EXPECT_EQ(candyAt(1, 0)->getLocalZOrder(), 1);
}

}  // namespace
