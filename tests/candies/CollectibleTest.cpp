// Collectibles: candies that carry a mark or a key, time bombs counting the moves
// down, balloons climbing to the top, books, paper and bear boxes and cups that
// come apart one stage per hit, extra moves, tickets, and plain candies that feed
// a lawnmower of their colour.
#include <gtest/gtest.h>

#include "GoalElementFixture.h"
#include "board/BoardInvariants.h"
#include "candies/CollectibleCandySprite.h"
#include "candies/ColorFamilyCandySprite.h"
#include "candies/LawnmowerCandySprite.h"
#include "engine/Label.h"
#include "engine/Timeline.h"
#include "support/Util.h"

namespace {

using testing_support::GoalElementFixture;
using testing_support::LevelSketch;

// Breaks each collectible with direct hits or calls and checks the picture, the counters and the
// goal. A scenario loads a small board, puts one element on it, acts on it, then steps frames
// until the effect ends. Changes made at once, such as a new level or a swap of cells, are checked
// before any frame passes. Those that wait for an animation or a flight are checked after
// stepping. Many scenarios end by checking that busyCount, flyingCount and lockCount are back at
// zero. The constants are goal codes for loadWithGoal, whose last argument is how many must be
// collected.
constexpr int kBearBoxGoal = 9;
constexpr int kBalloonGoal = 10;
constexpr int kBookGoal = 11;
constexpr int kMarkGoal = 13;
constexpr int kCupGoal = 15;

// Adds nothing to its base; the class name is the suite name of the tests below. GoogleTest builds
// a new fixture object for each test, but the element pools belong to a singleton, so pool counts
// are best compared with a value read earlier in the same test.
class CollectibleTest : public GoalElementFixture {};

// ---------------------------------------------------------------- time bomb

TEST_F(CollectibleTest, ATimeBombCountsDownFailsTheLevelAtZeroAndRevives) {
    ASSERT_TRUE(loadWithGoal(3, 3, 0, 0));
    auto* bomb =
        dynamic_cast<TimebombCandySprite*>(put(1, 1, CandyKind(CandyType::Timebomb, CandyColor::Color2, 2)));
    ASSERT_NE(bomb, nullptr);
    ASSERT_NE(bomb->timeLabel, nullptr);
    EXPECT_EQ(bomb->timeLabel->getString(), "2");
    EXPECT_TRUE(bomb->updateTime());
    stepSeconds(0.5f);  // the label changes when "step" has ended
    EXPECT_EQ(bomb->timeLabel->getString(), "1");
    EXPECT_FALSE(level->failed);

    // updateTime answers whether moves are left: going from 2 to 1 gave true, going from 1 to 0
    // gives false. The level does not fail inside the call, only once "step" has ended and the
    // alarm loops, so failed is still false here and true half a second later.
    EXPECT_FALSE(bomb->updateTime());
    EXPECT_EQ(playing(bomb), "step");
    EXPECT_FALSE(level->failed);
    stepSeconds(0.5f);
    EXPECT_EQ(bomb->timeLabel->getString(), "0");
    EXPECT_EQ(playing(bomb), "alarm");
    EXPECT_TRUE(bomb->timeline->isLooping());
    EXPECT_TRUE(level->failed);
    // At zero it stays at zero.
    EXPECT_FALSE(bomb->updateTime());
    // A further call at zero must not take the counter to -1.
    EXPECT_EQ(bomb->kind.level, 0);

    // A revived bomb is an ordinary counting bomb again. The label needs the step to show 5, while
    // kind.level changes inside updateTime, so 4 can be read below without stepping a frame.
    bomb->revive(5);
    stepSeconds(0.5f);
    EXPECT_EQ(bomb->timeLabel->getString(), "5");
    EXPECT_NE(playing(bomb), "alarm");
    EXPECT_TRUE(bomb->updateTime());
    EXPECT_EQ(bomb->kind.level, 4);
}

TEST_F(CollectibleTest, ATimeBombHitPlaysItsExplosionAndLeavesWhenItEnds) {
    ASSERT_TRUE(loadWithGoal(3, 3, 0, 0));
    CandySprite* bomb = put(1, 1, CandyKind(CandyType::Timebomb, CandyColor::Color3, 4));
    // The length is read before the hit, while the bomb is surely still on the board. It must
    // exceed 0.13 s, the time a plain break takes, or the test could not tell the two apart.
    const float length = pro::Util::getAnimLength(bomb->timeline.get(), "explode");
    ASSERT_GT(length, 0.13f);
    hit(bomb);
    EXPECT_EQ(playing(bomb), "explode");
    // framesUntil tests its condition before the first step, so a bomb already in the pool would
    // give 0 frames and fail the length check.
    const int frames = framesUntil([&] { return pooled(CandyType::Timebomb) > 0; });
    EXPECT_TRUE(testing_support::withinOneStep(frames, length)) << frames;
}

// ---------------------------------------------------------------- balloon

TEST_F(CollectibleTest, ABalloonChangesPlacesWithTheCandyAboveIt) {
    ASSERT_TRUE(loadWithGoal(4, 3, 0, 0));
    CandySprite* balloon = put(3, 1, CandyKind(CandyType::Balloon, CandyColor::Color1));
    CandySprite* above = putColor(2, 1, 4);
    const engine::Vec2 top = board->getCellPos(2.0f, 1.0f);
    dynamic_cast<BalloonCandySprite*>(balloon)->climbUp();
    // Both cells and both row fields change inside climbUp; only the pictures take time to move.
    // The whole exchange raises busyCount once, not once per candy, and the count falls when the
    // climb ends.
    EXPECT_EQ(candyAt(2, 1), balloon);
    EXPECT_EQ(candyAt(3, 1), above);
    EXPECT_EQ(balloon->row, 2);
    EXPECT_EQ(above->row, 3);
    EXPECT_EQ(board->busyCount, 1);
    const int frames = framesUntil([&] { return board->busyCount == 0; });
    EXPECT_TRUE(testing_support::withinOneStep(frames, BalloonCandySprite::kClimbTime)) << frames;
    EXPECT_FLOAT_EQ(balloon->getPosition().x, top.x);
    EXPECT_FLOAT_EQ(balloon->getPosition().y, top.y);
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

// One column, so that no diagonal neighbour can stand in for the cell above.
TEST_F(CollectibleTest, ABalloonNeverClimbsPastAnotherBalloonOrABreakingElement) {
    ASSERT_TRUE(loadWithGoal(4, 1, 0, 0));
    auto* balloon =
        dynamic_cast<BalloonCandySprite*>(put(3, 0, CandyKind(CandyType::Balloon, CandyColor::Color1)));
    put(2, 0, CandyKind(CandyType::Balloon, CandyColor::Color2));
    balloon->climbUp();
    EXPECT_EQ(candyAt(3, 0), balloon);
    // The breaking candy takes the place of the second balloon. Its delay of 5 s cannot run out,
    // because no frame is stepped in this test, so it is still waiting to break when the balloon
    // tries to climb.
    CandySprite* breaking = putColor(2, 0, 5);
    breaking->destroyDelay(5.0f, 1, ExplosionReason::Bomb, 0, false, ExplosionReason::Match,
                           CandyColor::None);
    balloon->climbUp();
    EXPECT_EQ(candyAt(3, 0), balloon);
    // A refused climb must not raise busyCount, since no movement would follow to lower it again.
    EXPECT_EQ(board->busyCount, 0);
}

// Column 0 ends in a portal entrance at the bottom whose exit is the top of column
// 1: the balloon at the exit climbs to the entrance, the candy there comes out.
TEST_F(CollectibleTest, ABalloonClimbsThroughAPortal) {
    LevelSketch sketch = LevelSketch::filled(4, 2);
    // The 1 shifted by 8 makes (3, 0) the entrance and the 1 shifted by 14 makes (0, 1) the exit.
    sketch.board().mapCodes = {{3, 0, 1 | (1 << 8)}, {0, 1, 1 | (1 << 14)}};
    ASSERT_TRUE(load(sketch));
    ASSERT_TRUE(settle());
    // The balloon stands in row 0, where a balloon without a portal would escape. The portal has
    // to be looked at first, so that the cell above this one is (3, 0).
    CandySprite* balloon = put(0, 1, CandyKind(CandyType::Balloon, CandyColor::Color2));
    CandySprite* below = putColor(3, 0, 5);
    dynamic_cast<BalloonCandySprite*>(balloon)->climbUp();
    EXPECT_EQ(candyAt(3, 0), balloon);
    EXPECT_EQ(candyAt(0, 1), below);
    EXPECT_EQ(board->busyCount, 1);
    const int frames = framesUntil([&] { return board->busyCount == 0; });
    // More than zero rules out two failures at once: 0 would mean that nothing moved, and -1 that
    // the board was still busy after 600 frames.
    EXPECT_GT(frames, 0);
    const engine::Vec2 at = board->getCellPos(3.0f, 0.0f);
    EXPECT_NEAR(balloon->getPosition().x, at.x, 0.5f);
    EXPECT_NEAR(balloon->getPosition().y, at.y, 0.5f);
    // The way through the portal must be used up on arrival, with no points left for a later move.
    EXPECT_TRUE(balloon->path.empty());
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

// An escaped balloon goes back to the pool but is not collected: the goal asks for 2 and still
// asks for 2 afterwards.
TEST_F(CollectibleTest, ABalloonAtTheTopEscapesAndIsLostToItsGoal) {
    ASSERT_TRUE(loadWithGoal(3, 3, kBalloonGoal, 2));
    auto* balloon =
        dynamic_cast<BalloonCandySprite*>(put(0, 2, CandyKind(CandyType::Balloon, CandyColor::Color6)));
    ASSERT_NE(balloon, nullptr);
    // Read after the balloon has been put on the board, so its return alone accounts for the
    // difference of one.
    const int before = pooled(CandyType::Balloon);
    balloon->climbUp();
    EXPECT_EQ(playing(balloon), "explode");
    ASSERT_TRUE(settleAll());
    EXPECT_EQ(pooled(CandyType::Balloon), before + 1);
    EXPECT_NE(candyAt(0, 2), balloon);
    EXPECT_EQ(level->targets[0].remaining, 2);
    expectCountersDown();
}

// ---------------------------------------------------------------- marked candy and key

TEST_F(CollectibleTest, AMarkedCandySendsItsMarkOnlyWhenTheLevelCollectsMarks) {
    ASSERT_TRUE(loadWithGoal(3, 3, kMarkGoal, 2));
    CandySprite* marked = put(1, 1, CandyKind(CandyType::Marked, CandyColor::Color4));
    hit(marked, ExplosionReason::Match);
    EXPECT_EQ(playing(marked), "unmark");
    EXPECT_EQ(board->flyingCount, 1);  // the mark, not the candy
    ASSERT_TRUE(settleAll());
    EXPECT_EQ(level->targets[0].remaining, 1);
    expectCountersDown();

    // Loading again replaces the board, so the marked candy has to be put anew. With books as the
    // goal the mark has nowhere to go: nothing flies, and the candy itself breaks at the first
    // hit.
    ASSERT_TRUE(loadWithGoal(3, 3, kBookGoal, 2));
    marked = put(1, 1, CandyKind(CandyType::Marked, CandyColor::Color4));
    hit(marked, ExplosionReason::Match);
    EXPECT_EQ(board->flyingCount, 0);
    EXPECT_TRUE(marked->isDestroying());
    ASSERT_TRUE(settleAll());
    expectCountersDown();
}

// ---------------------------------------------------------------- books, boxes, cups

TEST_F(CollectibleTest, ABookOfThreeSendsThreeBooksToTheGoalBar) {
    // Level 3 means three books, and each hit sends one, so a single element brings the goal from
    // 3 to 0. The pictures run "go4" at level 3, "go5" at level 2 and "normal" at level 1.
    ASSERT_TRUE(loadWithGoal(3, 3, kBookGoal, 3));
    CandySprite* book = put(1, 1, CandyKind(CandyType::Book, CandyColor::None, 3));
    EXPECT_EQ(playing(book), "go4");
    hit(book);
    EXPECT_EQ(book->kind.level, 2);
    EXPECT_EQ(playing(book), "go5");
    EXPECT_EQ(board->flyingCount, 1);
    // No frame passes between the hits, so the second and third books leave while the first is
    // still flying. Settling has to bring home all three.
    hit(book, ExplosionReason::Bomb, 5);
    EXPECT_EQ(book->kind.level, 1);
    EXPECT_EQ(playing(book), "normal");
    EXPECT_EQ(candyAt(1, 1), book);
    hit(book, ExplosionReason::Bomb, 6);
    EXPECT_TRUE(book->isDestroying());
    ASSERT_TRUE(settleAll());
    EXPECT_EQ(level->targets[0].remaining, 0);
    expectCountersDown();
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

// Paperbox2 is the kind with a bear. The first hit takes level 2 to 1 and only opens the box,
// which keeps its cell; the second hides the box, leaves the bear showing and counts for the goal.
TEST_F(CollectibleTest, ABearBoxShowsItsBearWhenOpenedAndCountsWithItsSecondHit) {
    ASSERT_TRUE(loadWithGoal(3, 3, kBearBoxGoal, 1));
    auto* box =
        dynamic_cast<PaperboxCandySprite*>(put(1, 1, CandyKind(CandyType::Paperbox2, CandyColor::None, 2)));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->withBear);
    hit(box);
    EXPECT_EQ(box->kind.level, 1);
    EXPECT_EQ(playing(box), "open_tap");
    EXPECT_TRUE(shown(box, "bear"));
    EXPECT_EQ(candyAt(1, 1), box);
    hit(box, ExplosionReason::Bomb, 5);
    EXPECT_TRUE(shown(box, "bear"));
    EXPECT_FALSE(shown(box, "box"));
    ASSERT_TRUE(settleAll());
    EXPECT_EQ(level->targets[0].remaining, 0);
    expectCountersDown();
}

// Four layers need four hits. The first two leave levels 3 and 2 with "extra3" and "extra2", the
// third plays the same "open_tap" as the bear box, and the fourth destroys the box.
TEST_F(CollectibleTest, APaperBoxLosesALayerPerHitAndPlaysItsLayerAnimation) {
    ASSERT_TRUE(loadWithGoal(3, 3, 0, 0));
    auto* box =
        dynamic_cast<PaperboxCandySprite*>(put(1, 1, CandyKind(CandyType::Paperbox, CandyColor::None, 4)));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->withBear);
    const char* anims[] = {"extra3", "extra2"};
    for (int i = 0; i < 2; ++i) {
        // Each hit in this test passes a number of its own: 4 and 5 in the loop, then 7 and 8.
        hit(box, ExplosionReason::Bomb, 4 + i);
        EXPECT_EQ(box->kind.level, 3 - i);
        EXPECT_EQ(playing(box), anims[i]);
    }
    hit(box, ExplosionReason::Bomb, 7);
    EXPECT_EQ(playing(box), "open_tap");
    hit(box, ExplosionReason::Bomb, 8);
    EXPECT_TRUE(box->isDestroying());
    ASSERT_TRUE(settleAll());
    expectCountersDown();
}

// The mark goes with the first hit, the cream with the second, and the cup itself with the third.
// All three stages together count as one cup, so a goal of 1 is met only at the end.
TEST_F(CollectibleTest, ACupLosesItsCreamAndMarkStageByStage) {
    ASSERT_TRUE(loadWithGoal(3, 3, kCupGoal, 1));
    CandySprite* cup = put(1, 1, CandyKind(CandyType::Cup, CandyColor::None, 3));
    EXPECT_TRUE(shown(cup, "mark"));
    EXPECT_TRUE(shown(cup, "cream"));
    hit(cup);
    EXPECT_EQ(playing(cup), "explode1");
    EXPECT_FALSE(shown(cup, "mark"));
    EXPECT_TRUE(shown(cup, "cream"));
    hit(cup, ExplosionReason::Bomb, 5);
    EXPECT_EQ(playing(cup), "explode2");
    EXPECT_FALSE(shown(cup, "cream"));
    EXPECT_EQ(cup->kind.level, 1);
    hit(cup, ExplosionReason::Bomb, 6);
    EXPECT_TRUE(cup->isDestroying());
    ASSERT_TRUE(settleAll());
    EXPECT_EQ(level->targets[0].remaining, 0);
    expectCountersDown();
}

TEST_F(CollectibleTest, ExtraMovesFlyToTheMovesCounterAndAddTheirMoves) {
    ASSERT_TRUE(loadWithGoal(3, 3, kBookGoal, 1));
    // Read after loading and before the hit. The hit is given directly and spends no move, so the
    // level-3 element must add exactly 3.
    const int before = level->remaining;
    hit(put(1, 1, CandyKind(CandyType::ExtraMove, CandyColor::None, 3)));
    ASSERT_TRUE(settleAll());
    EXPECT_EQ(level->remaining, before + 3);
    expectCountersDown();
}

TEST_F(CollectibleTest, ATicketWithoutATrainBreaksLikeAnyElement) {
    ASSERT_TRUE(loadWithGoal(3, 3, 0, 0));
    CandySprite* ticket = put(1, 1, CandyKind(CandyType::Ticket, CandyColor::None));
    // The returned seconds tell the two outcomes apart: 0.13 is the plain break, while a ticket
    // that flies off returns 0, as in the next test. Without a flight the turn is not locked
    // either.
    EXPECT_FLOAT_EQ(ticket->destroyByFunction(1, ExplosionReason::Bomb, false, false, ExplosionReason::Match,
                                              CandyColor::None),
                    0.13f);
    EXPECT_EQ(layer->turn().lockCount, 0);
}

// The train family tells the ticket which elements are locomotives and what a
// ticket gives them; here two stand-in trains, one with a car in front of it.
TEST_F(CollectibleTest, ATicketFliesToALocomotiveAndGivesItOneStep) {
    ASSERT_TRUE(loadWithGoal(3, 3, 0, 0));
    // Lambdas without captures can reach these two only because they are static.
    static CandySprite* pulled = nullptr;
    static CandySprite* given = nullptr;
    // The hooks are static members shared by the whole program, so they are saved here and put
    // back at the end. Only EXPECT checks follow the exchange; an ASSERT that failed in between
    // would leave the test before the hooks were restored.
    const auto savedIs = TicketCandySprite::isLocomotive;
    const auto savedGive = TicketCandySprite::giveTicket;
    // Reads pulled when it is called, not when it is set, so the car put below is already left out
    // by the time the ticket looks for its train.
    TicketCandySprite::isLocomotive = [](const CandySprite* e) { return e != pulled; };
    TicketCandySprite::giveTicket = [](CandySprite* e) { given = e; };
    stockPool(CandyType::Train, 2);
    CandySprite* engine = put(0, 0, CandyKind(CandyType::Train, CandyColor::None, 1));
    pulled = put(0, 1, CandyKind(CandyType::Train, CandyColor::None, 1));
    CandySprite* ticket = put(2, 2, CandyKind(CandyType::Ticket, CandyColor::None));
    EXPECT_FLOAT_EQ(ticket->destroyByFunction(1, ExplosionReason::Bomb, false, false, ExplosionReason::Match,
                                              CandyColor::None),
                    0.0f);
    // The flight holds the turn with one lock, and the step is given only on landing, which is why
    // given is still null here.
    EXPECT_EQ(layer->turn().lockCount, 1);
    EXPECT_EQ(given, nullptr);
    const int frames = framesUntil([&] { return layer->turn().lockCount == 0; });
    EXPECT_TRUE(testing_support::withinOneStep(frames, TicketCandySprite::kFlight)) << frames;
    EXPECT_EQ(given, engine);
    TicketCandySprite::isLocomotive = savedIs;
    TicketCandySprite::giveTicket = savedGive;
    // Static locals outlive the test and would otherwise keep pointing at elements of this board.
    pulled = given = nullptr;
}

// ---------------------------------------------------------------- lawnmower feeding

TEST_F(CollectibleTest, APlainCandyFeedsALawnmowerOfItsColourThatStillNeedsCharge) {
    ASSERT_TRUE(loadWithGoal(4, 4, 0, 0));
    // The mower still needs 5 charges. With 4 pending there is room for one more candy: the first
    // red takes it and pending becomes 5, so the second red finds 5 - 5 = 0 places and breaks
    // plainly in 0.13 s.
    auto* mower = dynamic_cast<LawnmowerCandySprite*>(
        put(0, 0, CandyKind(CandyType::Lawnmower, CandyColor::Color1, 5, 8)));
    ASSERT_NE(mower, nullptr);
    mower->pending = 4;  // four candies already on their way
    CandySprite* red = putColor(3, 3, 1);
    EXPECT_FLOAT_EQ(red->destroyByFunction(9, ExplosionReason::Match, false, false, ExplosionReason::Match,
                                           CandyColor::None),
                    0.0f);
    EXPECT_EQ(mower->pending, 5);
    EXPECT_EQ(layer->turn().lockCount, 1);
    // A second red candy of the same wave finds the mower full of deliveries.
    CandySprite* second = putColor(3, 2, 1);
    EXPECT_FLOAT_EQ(second->destroyByFunction(9, ExplosionReason::Match, false, false, ExplosionReason::Match,
                                              CandyColor::None),
                    0.13f);
    EXPECT_EQ(layer->turn().lockCount, 1);
    // Another colour never feeds it.
    mower->pending = 0;
    // With pending back at 0 the mower has room again, so the colour is the only reason left for
    // it to refuse this candy.
    CandySprite* blue = putColor(3, 1, 2);
    EXPECT_FLOAT_EQ(blue->destroyByFunction(9, ExplosionReason::Match, false, false, ExplosionReason::Match,
                                            CandyColor::None),
                    0.13f);
    // No frame has been stepped since the first red candy set off, so this counts its whole
    // delivery of 0.7 s. Only that one arrives, taking the level from 5 to 4.
    const int frames = framesUntil([&] { return layer->turn().lockCount == 0; });
    EXPECT_TRUE(testing_support::withinOneStep(frames, 0.7f)) << frames;
    EXPECT_EQ(mower->kind.level, 4);
}

// Here one candy serves both the goal and the mower. Its charge is booked in pending at once but
// arrives 0.6 s later, and unlike a direct feed it does not lock the turn.
TEST_F(CollectibleTest, ACandyThatFliesToTheGoalBarChargesTheMowerAfterAPause) {
    ASSERT_TRUE(loadWithGoal(4, 4, 1, 10));  // collect colour 1
    auto* mower = dynamic_cast<LawnmowerCandySprite*>(
        put(0, 0, CandyKind(CandyType::Lawnmower, CandyColor::Color1, 2, 8)));
    ASSERT_NE(mower, nullptr);
    CandySprite* red = putColor(3, 3, 1);
    hit(red, ExplosionReason::Match);
    EXPECT_EQ(mower->pending, 1);
    EXPECT_EQ(layer->turn().lockCount, 0);
    EXPECT_EQ(mower->kind.level, 2);
    const int frames = framesUntil([&] { return mower->kind.level == 1; });
    EXPECT_TRUE(testing_support::withinOneStep(frames, 0.6f)) << frames;
    ASSERT_TRUE(settleAll());
    // Charging the mower does not use up the candy: it still counts for the goal, 10 - 1 = 9.
    EXPECT_EQ(level->targets[0].remaining, 9);
    expectCountersDown();
}

}  // namespace
