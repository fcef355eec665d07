// The elements that are charged by hits and then act: candles (three flames to
// the cells that matter for the goals), buttons (a group going off as a chain),
// lawnmowers (charged by deliveries, then mowing a lane), purple boxes (one
// charge per wave, three thrown candies) and harps (one play per wave, queued).
// The hooks the turn cycle calls (emit, doWork, destroyClean) are called directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ElementBoardFixture.h"
#include "board/CandyList.h"
#include "candies/ButtonCandySprite.h"
#include "candies/CandleCandySprite.h"
#include "candies/HarpCandySprite.h"
#include "candies/LawnmowerCandySprite.h"
#include "candies/MouseboxCandySprite.h"
#include "candies/PurpleboxCandySprite.h"
#include "engine/Timeline.h"
#include "engine/ui/LoadingBar.h"
#include "support/MotionActions.h"
#include "support/Util.h"

namespace {

using testing_support::ElementBoardFixture;
using testing_support::LevelSketch;
using testing_support::StandInElement;
using testing_support::withinOneStep;

// Goal codes as a level lists them: the first value of a {goal, count} pair handed to
// loadWithGoals.
constexpr int kColor2Goal = 2;
constexpr int kMusicGoal = 16;
constexpr int kDropGoal = 20;
constexpr int kTileGoal = 30;

// An element nothing can blast (every cell of a board full of them leaves a flame
// without target).
class SolidElement : public StandInElement {
public:
    static SolidElement* create() { return engine::createObject<SolidElement>(); }
    // This answer is what leaves the target search empty-handed: findTarget gives nullptr on a
    // board holding nothing but these elements.
    bool isExplodable() const override { return false; }

protected:
    ENGINE_ALLOW_CREATE;
    SolidElement() = default;
};

// An obstacle that records the delays of the hits it is given.
class HitRecorder : public StandInElement {
public:
    static HitRecorder* create() { return engine::createObject<HitRecorder>(); }
    // Records first and then passes the hit on, so the base class still handles it as usual. One
    // call adds one entry, in call order, even when several hits are scheduled within the same
    // frame.
    void destroyDelay(float delay, int uid, ExplosionReason reason, int score, bool flag,
                      ExplosionReason reason2, CandyColor color) override {
        delays.push_back(delay);
        reasons.push_back(reason);
        StandInElement::destroyDelay(delay, uid, reason, score, flag, reason2, color);
    }
    // Ignores its arguments and touches no state, so a hit that comes due takes no layer off the
    // recorder here.
    float destroyByFunction(int, ExplosionReason, bool, bool, ExplosionReason, CandyColor) override {
        return -1;
    }
    // The two vectors grow together: delays[i] and reasons[i] describe the same call.
    std::vector<float> delays;
    std::vector<ExplosionReason> reasons;

protected:
    ENGINE_ALLOW_CREATE;
    HitRecorder() = default;
};

// Shared base for the tests below. Besides the helpers it brings a closing check that each test
// inherits: a test has to wait until the board is quiet again, or it fails in TearDown even if its
// own expectations held.
class MechanismChargedTest : public ElementBoardFixture {
protected:
    void TearDown() override {
        // When loading failed there may be no board or layer to look at. The counters are read
        // before the base class tears down, because they live in those two objects.
        if (board && layer) {
            EXPECT_EQ(board->busyCount, 0);
            EXPECT_EQ(board->flyingCount, 0);
            EXPECT_EQ(layer->turn().lockCount, 0);
        }
        // The target sets are globals, so cells left in them by a test that stopped halfway, or
        // added by hand, would otherwise be skipped as taken in the next test.
        gCandleTargets.clear();
        gPurpleTargets.clear();
        ElementBoardFixture::TearDown();
    }
    // Replaces the targets the sketch already had instead of adding to them. It only loads; the
    // board is not settled here.
    bool loadWithGoals(LevelSketch sketch, std::vector<std::array<int, 2>> goals) {
        sketch.targets = std::move(goals);
        return load(sketch);
    }
    template <typename T>
    T* place(int row, int col, const CandyKind& kind) {
        // Gives nullptr both when put returns nothing and when the element is of another class, so
        // callers check the result before using it.
        return dynamic_cast<T*>(put(row, col, kind));
    }
    // The default argument is evaluated on each call, so hits without an explicit uid belong to
    // different waves. Pass the same uid several times to make the hits count as one wave.
    void hit(CandySprite* e, ExplosionReason reason, int uid = CandyList::generateUid()) {
        e->destroy(uid, reason, 0, false, ExplosionReason::Match, CandyColor::None);
    }
    // Steps until nothing is busy, flying or locked; false after `seconds`.
    bool calm(float seconds = 5.0f) {
        // framesUntil reports a timeout as a negative number, which becomes false here. At 60
        // steps per second the default of 5 s allows 300 frames. Only the three counters are
        // looked at, so effects that hold none of them may still be running; tests add a
        // stepSeconds for those.
        return framesUntil(
                   [this] {
                       return board->busyCount == 0 && board->flyingCount == 0 &&
                              layer->turn().lockCount == 0;
                   },
                   static_cast<int>(seconds * 60)) >= 0;
    }
    static std::string playing(const CandySprite* e) {
        // The placeholder text keeps an element without a timeline from being dereferenced and
        // makes the failed comparison readable.
        return e->timeline ? e->timeline->getPlayingAnimationName() : "(no timeline)";
    }
    // Counts whole tokens, not characters: a match needs a space, a line break or the end of the
    // text on both sides. In "t25 5 5\n5 5 5" the token 5 is found five times, since the 5 of t25
    // has a 2 before it.
    int countOf(char token) const {
        const std::string text = candyText();
        int n = 0;
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == token && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\n') &&
                (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\n'))
                ++n;
        return n;
    }
};

// ---- candles

TEST_F(MechanismChargedTest, ACandleLightsAFlamePerHitAndItsBurstBlastsTheCellsTheGoalsNeed) {
    // The goal asks for three candies of colour 2 and the board has exactly three, far apart in
    // the corners, so the cells the flames must choose are known in advance.
    ASSERT_TRUE(loadWithGoals(LevelSketch::filled(5, 9), {{{kColor2Goal, 3}}})) << loadError;
    ASSERT_TRUE(
        setCandies("1 1 1 1 1 1 1 1 2\n"
                   "1 1 1 1 1 1 1 1 1\n"
                   "1 1 1 1 1 1 1 1 1\n"
                   "1 1 1 1 1 1 1 1 1\n"
                   "2 1 1 1 1 1 1 1 2"));
    auto* candle = place<CandleCandySprite>(2, 4, CandyKind(CandyType::Candle, CandyColor::None, 0));
    ASSERT_NE(candle, nullptr);
    // The level counts the lit flames, from 0 to 1 to 2. Neither hit may take a lock on the layer,
    // because nothing flies yet.
    for (int lit = 1; lit <= 2; ++lit) {
        hit(candle, ExplosionReason::Bomb);
        stepSeconds(0.5f);
        EXPECT_EQ(board->getCandy(2, 4), candle);
        EXPECT_EQ(candle->kind.level, lit);
        EXPECT_EQ(layer->turn().lockCount, 0) << "a lit flame stays on the candle";
    }
    hit(candle, ExplosionReason::Bomb);
    // Keeps the highest lock count seen, since by the end of the wait the count is back at 0.
    int most = 0;
    // Waiting for a count of 0 alone could end before the burst has taken its first lock. Asking
    // for most > 0 as well means the locks were seen to come and go.
    ASSERT_GE(framesUntil(
                  [&] {
                      most = std::max(most, layer->turn().lockCount);
                      return most > 0 && layer->turn().lockCount == 0;
                  },
                  300),
              0);
    // One lock per flame, held at the same time.
    EXPECT_EQ(most, 3);
    stepSeconds(1.0f);  // the blasted candies fly to the goal bar
    ASSERT_TRUE(calm());
    // Four cells are empty: the three targets and the candle's own cell at row 2, column 4.
    EXPECT_EQ(candyText(),
              "1 1 1 1 1 1 1 1 _\n"
              "1 1 1 1 1 1 1 1 1\n"
              "1 1 1 1 _ 1 1 1 1\n"
              "1 1 1 1 1 1 1 1 1\n"
              "_ 1 1 1 1 1 1 1 _");
    EXPECT_EQ(level->targets[0].remaining, 0);
    EXPECT_TRUE(gCandleTargets.empty());
}

TEST_F(MechanismChargedTest, ALawnmowerHitBurstsAnUnlitCandleWithAllThreeFlames) {
    ASSERT_TRUE(load(LevelSketch::filled(4, 4))) << loadError;
    ASSERT_TRUE(setCandies("1 2 1 2\n2 1 2 1\n1 2 1 2\n2 1 2 1"));
    auto* candle = place<CandleCandySprite>(1, 1, CandyKind(CandyType::Candle, CandyColor::None, 0));
    ASSERT_NE(candle, nullptr);
    // The candle is still at level 0, so a single hit of this kind has to do what three bomb hits
    // do in the test above.
    hit(candle, ExplosionReason::Lawnmower);
    int most = 0;
    ASSERT_GE(framesUntil([&] {
                  most = std::max(most, layer->turn().lockCount);
                  return most > 0 && layer->turn().lockCount == 0;
              }),
              0);
    // The same three locks as for a fully lit candle. Together with the candle's own cell this
    // makes the four empty cells counted below.
    EXPECT_EQ(most, 3);
    stepSeconds(1.0f);
    ASSERT_TRUE(calm());
    // No goal: three random living candies, never the same one twice.
    EXPECT_EQ(countOf('_'), 4);
}

// Scores of the target search on small boards, cell by cell.
TEST_F(MechanismChargedTest, TheTargetSearchScoresCellsByTheGoalsRules) {
    stockPool(CandyType::Lamp, 1);
    // Two goals at once, so the scores checked below are sums of what the drop goal and the tile
    // goal each give a cell.
    ASSERT_TRUE(loadWithGoals(LevelSketch::filled(5, 6), {{{kDropGoal, 2}, {kTileGoal, 2}}})) << loadError;
    ASSERT_TRUE(
        setCandies("1 2 1 2 1 2\n"
                   "2 1 t20 1 t20 1\n"
                   "1 2 1 2 1 2\n"
                   "2 1 1 1 2 1\n"
                   "1 2 1 2 1 2"));
    (void)attachTop(1, 4, CandyKind(CandyType::Frozen, CandyColor::None, 1));  // a drop under ice
    // The candle replaces the plain candy at row 3, column 2, and its own cell takes part in the
    // search like the others. It is the "not a plain candy" of the table.
    auto* candle = put(3, 2, CandyKind(CandyType::Candle, CandyColor::None, 0));
    ASSERT_NE(candle, nullptr);
    // The same tile is laid in both upper corners, one under a plain candy and one under a lit
    // lamp, so the difference between 1.0 and 0.1 in the table comes from what stands on it.
    ASSERT_NE(putBottom(0, 0, CandyKind(CandyType::Tile, CandyColor::None, 1)), nullptr);
    ASSERT_NE(putBottom(0, 5, CandyKind(CandyType::Tile, CandyColor::None, 1)), nullptr);
    CandySprite* lamp = put(0, 5, CandyKind(CandyType::Lamp, CandyColor::None, 1));  // lit, over a tile
    ASSERT_NE(lamp, nullptr);

    // The search leaves each cell's score in targetScore, and the table below reads those values.
    // It has to run after the board is complete and before the comparison.
    Cell* best = CandleCandySprite::findTarget(board, false);
    ASSERT_NE(best, nullptr);
    struct Case {
        int row, col;
        float score;
        const char* why;
    };
    const Case cases[] = {
        {2, 2, 1.0f, "just below a drop"},
        // Each goal adds its own tenths: the tile goal's 0.1 for a candy that is not
        // a plain one comes on top of the drop goal's gain.
        {3, 2, 1.2f, "two below, and not a plain candy"},
        {4, 2, 1.0f, "three below"},
        {0, 2, 0.0f, "above the drop"},
        {1, 4, 1.7f, "a drop under an overlay (1.5), with the tile goal's tenths for the ice and the drop"},
        {2, 4, 1.0f, "below the drop under ice"},
        {0, 0, 1.0f, "a tile"},
        {0, 5, 0.1f, "a tile under a lit lamp counts only the lamp"},
        {3, 0, 0.0f, "nothing on the way up"},
        {1, 2, 0.1f, "a drop alone is no target for the drop goal (the tile goal's tenth)"},
    };
    for (const Case& c : cases) EXPECT_NEAR(cellAt(c.row, c.col)->targetScore, c.score, 1e-4f) << c.why;
    // The highest score wins: 1.7 for the drop under ice against 1.2 for the runner-up.
    EXPECT_EQ(best, cellAt(1, 4));
    // A cell a flame of this burst already took is not chosen again.
    gCandleTargets.add(best->getPos());
    // With row 1, column 4 taken, the best score left is the 1.2 of the candle's cell, ahead of
    // the cells worth 1.0.
    Cell* next = CandleCandySprite::findTarget(board, false);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, best);
    EXPECT_EQ(next, cellAt(3, 2));
}

// The way down from a drop goes on through a portal: the entrance at the foot of
// the drop's column feeds the exit at the top of the next column.
TEST_F(MechanismChargedTest, CellsBelowADropScoreAlsoBeyondAPortal) {
    LevelSketch sketch = LevelSketch::single({"oo", "oo", "oo"}, {"12", "02", "11"});
    constexpr int kCell = 1;
    // An entry is {row, column, bits}. Bit 8 marks entrance 1 at the foot of the left column and
    // bit 14 marks exit 1 at the top of the right one; both keep the kCell bit.
    sketch.board().mapCodes.push_back({2, 0, kCell | (1 << 8)});   // entrance 1
    sketch.board().mapCodes.push_back({0, 1, kCell | (1 << 14)});  // exit 1
    sketch.targets = {{kDropGoal, 1}};
    ASSERT_TRUE(load(sketch)) << loadError;
    ASSERT_NE(put(1, 0, CandyKind(CandyType::Drop, CandyColor::None, 0)), nullptr);
    // Makes sure the loader joined the two ends. Without that link the right column would score 0
    // and the failure would look like one of the search.
    ASSERT_EQ(cellAt(0, 1)->holeEntrance, cellAt(2, 0));
    (void)CandleCandySprite::findTarget(board, false);
    // The drop is at row 1, column 0. The cell below it scores 1, and the way goes on through the
    // portal to the three cells of the right column, 1 each. The drop and the cell above it get 0;
    // with no tile goal there are no tenths.
    const float expected[3][2] = {{0, 1}, {0, 1}, {1, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(cellAt(r, c)->targetScore, expected[r][c], 1e-4f) << r << "," << c;
}

TEST_F(MechanismChargedTest, ForTheMouseGoalOnlyABoxWithAMouseInsideIsATarget) {
    constexpr int kMouseGoal = 19;
    ASSERT_TRUE(loadWithGoals(LevelSketch::filled(2, 3), {{{kMouseGoal, 1}}})) << loadError;
    ASSERT_TRUE(setCandies("1 2 1\n2 1 2"));
    // Level 11 gives a box with a mouse and level 1 a box without one. The two asserts on mouse
    // confirm this before the scores are compared.
    auto* full =
        dynamic_cast<MouseboxCandySprite*>(put(0, 0, CandyKind(CandyType::Mousebox, CandyColor::None, 11)));
    auto* empty =
        dynamic_cast<MouseboxCandySprite*>(put(0, 2, CandyKind(CandyType::Mousebox, CandyColor::None, 1)));
    ASSERT_TRUE(full && empty);
    ASSERT_NE(full->mouse, nullptr);
    ASSERT_EQ(empty->mouse, nullptr);
    // This call also fills in the scores that the next two lines read.
    EXPECT_EQ(CandleCandySprite::findTarget(board, false), cellAt(0, 0));
    EXPECT_NEAR(cellAt(0, 0)->targetScore, 1.1f, 1e-4f);
    // The box without a mouse gets nothing at all, not even the tenth that shows up in the other
    // box's 1.1.
    EXPECT_NEAR(cellAt(0, 2)->targetScore, 0.0f, 1e-4f);
}

TEST_F(MechanismChargedTest, AFlameWithNothingToBlastFadesWhereItStandsAndReleasesTheLayer) {
    // Four elements, one for each cell of the 2 x 2 board, so that no blastable candy is left
    // over.
    stockPool<SolidElement>(CandyType::Stone, 4);
    ASSERT_TRUE(load(LevelSketch::filled(2, 2))) << loadError;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            ASSERT_NE(put(r, c, CandyKind(CandyType::Stone, CandyColor::None, 1)), nullptr);
    EXPECT_EQ(CandleCandySprite::findTarget(board, false), nullptr);
    // The reference keeps the node alive after the fade has taken it out of the layer, so its
    // parent can still be asked for at the end.
    engine::RefPtr<engine::Node> flame = engine::Node::create();
    layer->getLayer(BoardServices::kZEffects)->addChild(flame.get());
    CandleCandySprite::flyToHitTarget(flame.get(), board, CandyList::generateUid(), false);
    // The lock is taken at once, even though there is no target. A flame that faded without giving
    // it back would keep the layer locked.
    EXPECT_EQ(layer->turn().lockCount, 1);
    const int frames = framesUntil([&] { return layer->turn().lockCount == 0; });
    EXPECT_TRUE(withinOneStep(frames, CandleCandySprite::kFadeTime)) << frames;
    // The lock is released before the node is checked for removal, so one more step is given for
    // it to leave its parent.
    step(1);
    EXPECT_EQ(flame->getParent(), nullptr);
}

// A flame pointing up from the lower-left cell: it leaves along its own direction
// and arrives from the side the target lies on, bending wider on short flights.
TEST_F(MechanismChargedTest, AFlameLeavesTheWayItPointsAndArrivesFromTheSide) {
    ASSERT_TRUE(load(LevelSketch::filled(9, 12))) << loadError;
    // Handle lengths are checked in cell widths, which keeps the limits below independent of the
    // cell size.
    const float w = layer->getCellSize().width;
    const engine::Vec2 p = board->getCellPos(8, 0);
    // dRow and dCol are counted from the start cell at row 8, column 0. The a limits bound the
    // first handle and the b limits the second, in cell widths: ranges, not exact values.
    struct Case {
        float dRow, dCol;
        float aLo, aHi, bLo, bHi;
        float seconds;
        float side;  // +1: arrives from the right of the target, -1: from the left
    };
    // The second case is a 3-4-5 triangle, hence five cells. The third ends in the opposite
    // corner, row 0, column 11. The last one lies at column -2, outside the grid, which is fine
    // because only its position is used.
    const Case cases[] = {
        {0, 2, 3, 4, 3, 4, 1.0f, 1},     // short: wide handles, at least 1 s
        {-3, 4, 2, 4, 2, 4, 1.0f, 1},    // five cells
        {-8, 11, 2, 3, 3, 5, 1.6f, 1},   // the whole grid: 1.6 s
        {-1, -2, 3, 4, 3, 4, 1.0f, -1},  // up and to the left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dRow << "," << c.dCol);
        engine::RefPtr<engine::Node> flame = engine::Node::create();
        flame->setPosition(p);
        const engine::Vec2 target = board->getCellPos(8 + c.dRow, c.dCol);
        // The flight is only built and its curve read; it is never run, so the flame needs no
        // parent.
        engine::RefPtr<pro::BezierToEx> fly = CandleCandySprite::makeFlyAnimation(flame.get(), target, board);
        ASSERT_TRUE(fly);
        EXPECT_NEAR(fly->getDuration(), c.seconds, 1e-4f);
        const engine::BezierConfig& k = fly->getConfig();
        EXPECT_NEAR(k.endPosition.x, target.x, 1e-3f);
        EXPECT_NEAR(k.endPosition.y, target.y, 1e-3f);
        // Leaves upwards, the way it points.
        EXPECT_NEAR(k.controlPoint1.x, p.x, 1e-3f);
        const float a = (k.controlPoint1.y - p.y) / w;
        EXPECT_GE(a, c.aLo - 1e-4f);
        EXPECT_LE(a, c.aHi + 1e-4f);
        // Arrives sideways.
        EXPECT_NEAR(k.controlPoint2.y, target.y, 1e-3f);
        // Multiplying by side turns an arrival from the left into a positive length: an offset of
        // -3.5 widths with side -1 gives 3.5, within 3 to 4.
        const float b = (k.controlPoint2.x - target.x) / w * c.side;
        EXPECT_GE(b, c.bLo - 1e-4f);
        EXPECT_LE(b, c.bHi + 1e-4f);
    }
}

// ---- buttons

TEST_F(MechanismChargedTest, AButtonLosesAPartPerHitAndTheLastHitExplodesIt) {
    ASSERT_TRUE(load(LevelSketch::filled(3, 3))) << loadError;
    auto* button = place<ButtonCandySprite>(1, 1, CandyKind(CandyType::Button, CandyColor::None, 3, 1));
    ASSERT_NE(button, nullptr);
    // A missing part and a hidden one both count as not shown, so the check of part 4 holds in
    // either case.
    auto partShown = [&](int n) {
        engine::Node* part = pro::Util::getChildByName(button->body, "part" + std::to_string(n));
        return part && part->isVisible();
    };
    EXPECT_TRUE(partShown(1) && partShown(2) && partShown(3));
    EXPECT_FALSE(partShown(4));
    // lvl is the level before the hit, and the animation is named after it: "off3" leaves level 2,
    // "off2" leaves level 1.
    for (int lvl : {3, 2}) {
        hit(button, ExplosionReason::Bomb);
        EXPECT_EQ(playing(button), "off" + std::to_string(lvl));
        EXPECT_EQ(button->kind.level, lvl - 1);
        stepSeconds(0.4f);
        EXPECT_EQ(board->getCandy(1, 1), button);
    }
    // At level 1 there is no "off1" step; the last part goes together with the whole button.
    hit(button, ExplosionReason::Bomb);
    EXPECT_EQ(playing(button), "explode");
    ASSERT_TRUE(calm());
    stepSeconds(0.4f);
    EXPECT_EQ(board->getCandy(1, 1), nullptr);
}

TEST_F(MechanismChargedTest, AButtonGroupGoesOffAsAChainOneStepEverySixHundredthsOfASecond) {
    ASSERT_TRUE(load(LevelSketch::filled(4, 6))) << loadError;
    const auto button = [](int level, int group) {
        return CandyKind(CandyType::Button, CandyColor::None, level, group);
    };
    // Group 1 runs along row 2 from column 1 to 3 and then down to row 3. The button of group 2
    // stands right beside the third one, so a chain that ignored groups would reach it.
    auto* first = place<ButtonCandySprite>(2, 1, button(1, 1));
    auto* second = place<ButtonCandySprite>(2, 2, button(3, 1));
    auto* third = place<ButtonCandySprite>(2, 3, button(3, 1));
    auto* below = place<ButtonCandySprite>(3, 3, button(2, 1));
    auto* other = place<ButtonCandySprite>(2, 4, button(1, 2));
    ASSERT_TRUE(first && second && third && below && other);
    // Links to the left and upper neighbours of the same group.
    EXPECT_EQ(second->fellowMask & 2, 2);
    // The second button is joined to the one on its left and the lowest one to the one above it.
    // The pointers are asserted first because they are used on the next lines.
    ASSERT_TRUE(second->linkH);
    EXPECT_TRUE(second->linkH->isVisible());
    ASSERT_TRUE(below->linkV);
    EXPECT_TRUE(below->linkV->isVisible());
    EXPECT_FALSE(other->linkH) << "no link across groups";
    // Held here so that the link can still be examined after its button has gone.
    engine::RefPtr<engine::Node> link = second->linkH;

    hit(first, ExplosionReason::Bomb);
    EXPECT_TRUE(first->destroying);
    // Each wait starts where the one before ended, so it measures a single step of the chain and
    // not the time since the first hit. The buttons start at levels 3, 3 and 2, yet one step sets
    // off each of them.
    for (ButtonCandySprite* next : {second, third, below}) {
        const int frames = framesUntil([&] { return next->destroying; }, 60);
        EXPECT_TRUE(withinOneStep(frames, ButtonCandySprite::kChainStep)) << frames;
    }
    ASSERT_TRUE(calm());
    stepSeconds(0.5f);
    EXPECT_EQ(board->getCandy(2, 2), nullptr);
    EXPECT_EQ(board->getCandy(3, 3), nullptr);
    EXPECT_EQ(board->getCandy(2, 4), other) << "another group stays";
    EXPECT_FALSE(other->destroying);
    EXPECT_EQ(link->getParent(), nullptr) << "the link explodes with its button";
}

// ---- lawnmowers

TEST_F(MechanismChargedTest, DeliveriesChargeALawnmowerAndOtherHitsDoNot) {
    ASSERT_TRUE(load(LevelSketch::filled(3, 3))) << loadError;
    // The level is the number of deliveries still missing, here 2. The fourth value is the
    // direction: 8 faces right, 2 faces left, and 0 gives no lane.
    auto* mower =
        place<LawnmowerCandySprite>(1, 1, CandyKind(CandyType::Lawnmower, CandyColor::Color1, 2, 8));
    ASSERT_NE(mower, nullptr);
    ASSERT_NE(mower->water, nullptr);
    EXPECT_FLOAT_EQ(mower->water->getPercent(), 0.0f);
    EXPECT_FLOAT_EQ(mower->body->getRotation(), 90.0f) << "faces right";
    // Set by hand in place of real flights. Each delivery takes one off; the bomb and line hits
    // must leave the level alone.
    mower->pending = 2;  // two candies fly to it
    hit(mower, ExplosionReason::Bomb);
    hit(mower, ExplosionReason::Line);
    EXPECT_EQ(mower->kind.level, 2);
    hit(mower, ExplosionReason::Delivery);
    EXPECT_EQ(mower->kind.level, 1);
    EXPECT_EQ(mower->pending, 1);
    // One of two deliveries has arrived, so the tank is half full.
    EXPECT_FLOAT_EQ(mower->water->getPercent(), 50.0f);
    EXPECT_FALSE(mower->isCharged());
    hit(mower, ExplosionReason::Delivery);
    EXPECT_TRUE(mower->isCharged());
    EXPECT_FLOAT_EQ(mower->water->getPercent(), 100.0f);
    EXPECT_EQ(playing(mower), "start");
    // A delivery too many must push neither the level nor the pending count below 0.
    hit(mower, ExplosionReason::Delivery);
    EXPECT_EQ(mower->kind.level, 0) << "a full tank takes no more";
    EXPECT_EQ(mower->pending, 0);
    stepSeconds(0.5f);
    EXPECT_EQ(board->getCandy(1, 1), mower);
}

// A mower facing right at column 2 of a board spanning columns 0..8, with a hole
// at column 5 (a step all the same).
TEST_F(MechanismChargedTest, AMowerHitsItsLaneCellByCellAndLeavesAtTheBoardsEdge) {
    LevelSketch sketch =
        LevelSketch::single({"ooooooooo", "ooooooooo", "ooooo.ooo", "ooooooooo"}, {"", "", "", ""});
    ASSERT_TRUE(load(sketch)) << loadError;
    ASSERT_TRUE(
        setCandies("1 2 1 2 1 2 1 2 1\n"
                   "2 1 2 1 2 1 2 1 2\n"
                   "1 2 1 2 1 . 1 2 1\n"
                   "2 1 2 1 2 1 2 1 2"));
    // Level 0 means the mower is already charged, so the run can be started without deliveries.
    auto* mower =
        place<LawnmowerCandySprite>(2, 2, CandyKind(CandyType::Lawnmower, CandyColor::Color1, 0, 8));
    ASSERT_NE(mower, nullptr);
    // One tile lies under the mower itself and one in its lane, both two layers thick, to see that
    // a single pass clears them.
    ASSERT_NE(putBottom(2, 2, CandyKind(CandyType::Tile, CandyColor::None, 2)), nullptr);
    ASSERT_NE(putBottom(2, 7, CandyKind(CandyType::Tile, CandyColor::None, 2)), nullptr);
    // Index i stands for column i + 3. The entry for the hole, index 2, is a null pointer, which
    // the loops below have to allow for.
    std::vector<CandySprite*> lane;
    for (int c = 3; c <= 8; ++c) lane.push_back(board->getCandy(2, c));
    const float x0 = mower->getPositionX();
    const float w = layer->getCellSize().width;

    // Starts the run directly, without the "forward" animation that doWork plays first, so the
    // frame count begins with the first cell.
    mower->destroyClean();
    EXPECT_EQ(board->busyCount, 1);
    // -1 means not hit yet. Only the first frame in which a candy is seen breaking is kept.
    std::vector<int> hitAt(lane.size(), -1);
    int removedAt = -1;
    float xHalfway = 0;
    for (int f = 1; f <= 60 && removedAt < 0; ++f) {
        step(1);
        for (size_t i = 0; i < lane.size(); ++i)
            if (lane[i] && hitAt[i] < 0 && lane[i]->destroying) hitAt[i] = f;
        if (f == 16) xHalfway = mower->getPositionX();
        if (board->getCandy(2, 2) != mower) removedAt = f;
    }
    // A cell is hit when the mower is halfway through its step: (i + 0.5) x 0.09 s, so 0.5 x 0.09
    // = 0.045 s for column 3 and 5.5 x 0.09 = 0.495 s for column 8. The hole has no hit, but its
    // 0.09 s still passes.
    const float expected[] = {0.045f, 0.135f, -1, 0.315f, 0.405f, 0.495f};
    for (size_t i = 0; i < lane.size(); ++i) {
        if (expected[i] < 0) {
            EXPECT_EQ(lane[i], nullptr);
            continue;
        }
        EXPECT_TRUE(withinOneStep(hitAt[i], expected[i])) << "column " << i + 3 << ": frame " << hitAt[i];
    }
    // Six cells of 0.09 s each, the hole included.
    EXPECT_TRUE(withinOneStep(removedAt, 0.54f)) << removedAt;
    // Seven cell widths (to column 9) in 0.54 s: 16 frames in, 7 x 16/60 / 0.54 cells.
    EXPECT_NEAR((xHalfway - x0) / w, 7.0f * (16.0f / 60.0f) / 0.54f, 0.05f);
    ASSERT_TRUE(calm());
    stepSeconds(0.5f);
    EXPECT_EQ(board->getBottomCandy(2, 2), nullptr) << "the mower's own floor is mown";
    EXPECT_EQ(board->getBottomCandy(2, 7), nullptr) << "a tile of two layers goes at once";
    EXPECT_EQ(board->getCandy(2, 1)->kind.color, CandyColor::Color2) << "nothing behind the mower is hit";
}

TEST_F(MechanismChargedTest, ALayeredObstacleInTheLaneTakesOneHitPerLayerThreeHundredthsApart) {
    // Fills the pool for books with recorders, so that the put below hands one out. The cast to
    // HitRecorder relies on this.
    stockPool<HitRecorder>(CandyType::Book, 1);
    ASSERT_TRUE(load(LevelSketch::filled(3, 6))) << loadError;
    auto* mower =
        place<LawnmowerCandySprite>(1, 0, CandyKind(CandyType::Lawnmower, CandyColor::Color2, 0, 8));
    auto* book = dynamic_cast<HitRecorder*>(put(1, 3, CandyKind(CandyType::Book, CandyColor::None, 3)));
    ASSERT_TRUE(mower && book);
    mower->destroyClean();
    // No frame has been stepped yet: the whole lane is scheduled inside destroyClean, one call per
    // layer of the level 3 book.
    ASSERT_EQ(book->delays.size(), 3u);
    // The book is three columns ahead, so the mower is in the middle of its third step after 2.5 x
    // 0.09 = 0.225 s. The later layers follow at 0.255 s and 0.285 s.
    const float t = 2.5f * LawnmowerCandySprite::kStepTime;  // third cell of the lane
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(book->delays[static_cast<size_t>(k)], t + 0.03f * static_cast<float>(k), 1e-5f);
        EXPECT_EQ(book->reasons[static_cast<size_t>(k)], ExplosionReason::Lawnmower);
    }
    ASSERT_TRUE(calm());
}

TEST_F(MechanismChargedTest, AChargedMowerStartsRunsAndIsRemovedAndAMowerWithoutALaneLeavesAtOnce) {
    ASSERT_TRUE(load(LevelSketch::filled(3, 4))) << loadError;
    ASSERT_TRUE(setCandies("1 2 1 2\n2 1 2 1\n1 2 1 2"));
    auto* mower =
        place<LawnmowerCandySprite>(0, 3, CandyKind(CandyType::Lawnmower, CandyColor::Color3, 0, 2));
    auto* stuck =
        place<LawnmowerCandySprite>(2, 1, CandyKind(CandyType::Lawnmower, CandyColor::Color3, 0, 0));
    ASSERT_TRUE(mower && stuck);
    EXPECT_EQ(stuck->getFacing(), 0);
    stuck->destroyClean();
    step(2);
    EXPECT_EQ(board->getCandy(2, 1), nullptr) << "no lane: mows its own cell and goes";
    EXPECT_EQ(board->getCandy(2, 0)->kind.color, CandyColor::Color1) << "nothing beside it is hit";
    EXPECT_EQ(board->busyCount, 0);

    // This is the full course of a charged mower: the board is busy from the start, through
    // "forward", until the run is over.
    mower->doWork();
    EXPECT_EQ(board->busyCount, 1);
    EXPECT_EQ(mower->getLocalZOrder(), -1);
    const int frames = framesUntil([&] { return board->getCandy(0, 3) != mower; });
    // "forward" (0.3 s), then three cells to the left edge (0.27 s).
    EXPECT_TRUE(withinOneStep(frames, 0.3f + 3 * LawnmowerCandySprite::kStepTime)) << frames;
    ASSERT_TRUE(calm());
    stepSeconds(0.5f);
    // Seven characters are the whole top row: four tokens and the three spaces between them.
    EXPECT_EQ(candyText().substr(0, 7), "_ _ _ _");
}

// ---- purple boxes

TEST_F(MechanismChargedTest, APurpleBoxIsChargedOncePerWave) {
    ASSERT_TRUE(load(LevelSketch::filled(3, 3))) << loadError;
    auto* box = place<PurpleboxCandySprite>(1, 1, CandyKind(CandyType::Purplebox, CandyColor::None, 0));
    ASSERT_NE(box, nullptr);
    const int wave = CandyList::generateUid();
    // The three hits share one uid, so the box takes only the first.
    for (int i = 0; i < 3; ++i) hit(box, ExplosionReason::Bomb, wave);
    EXPECT_EQ(box->kind.level, 1);
    // The animation carries the level before the hit: "hit0" goes with the step from 0 to 1.
    EXPECT_EQ(playing(box), "hit0");
    // These hits have uids of their own, so each adds a charge and the box is full at 3.
    hit(box, ExplosionReason::Line);
    hit(box, ExplosionReason::Neighbor);
    EXPECT_EQ(box->kind.level, 3);
    // A new wave, but the box is full: it still plays its reaction while the level stays at 3.
    hit(box, ExplosionReason::Lawnmower);
    EXPECT_EQ(box->kind.level, 3);
    EXPECT_EQ(playing(box), "hit3");
    stepSeconds(0.5f);
    EXPECT_EQ(board->getCandy(1, 1), box);
}

TEST_F(MechanismChargedTest, AFullPurpleBoxThrowsThreePurpleCandiesOntoOtherColours) {
    ASSERT_TRUE(load(LevelSketch::filled(3, 4))) << loadError;
    ASSERT_TRUE(setCandies("1 2 1 2\n2 5 2 1\n1 2 5 2"));
    auto* box = place<PurpleboxCandySprite>(0, 0, CandyKind(CandyType::Purplebox, CandyColor::None, 3));
    ASSERT_NE(box, nullptr);
    box->emit();
    // Each thrown candy keeps the board busy on its own account.
    EXPECT_EQ(board->busyCount, 3);
    EXPECT_EQ(box->getLocalZOrder(), 4);
    // Long enough for the targets to be chosen and short enough for the candies to be still under
    // way.
    stepSeconds(0.6f);
    EXPECT_EQ(gPurpleTargets.count(), 3) << "three cells promised while the candies fly";
    ASSERT_TRUE(calm());
    // Two candies of colour 5 were there and three were added. A throw that landed on one of the
    // two, or two throws onto one cell, would give fewer.
    EXPECT_EQ(countOf('5'), 5);
    EXPECT_EQ(box->kind.level, 0);
    EXPECT_EQ(box->getLocalZOrder(), 0);
    EXPECT_TRUE(gPurpleTargets.empty());
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (CandySprite* e = board->getCandy(r, c)) {
                // After the exchange, an element's own coordinates must still agree with the cell
                // that holds it.
                EXPECT_EQ(e->row, r);
                EXPECT_EQ(e->col, c);
            }
}

TEST_F(MechanismChargedTest, APurpleBoxWithFewerTargetsThrowsFewerAndStillReleasesTheBoard) {
    ASSERT_TRUE(load(LevelSketch::filled(2, 3))) << loadError;
    // The box replaces the 5 in the upper left corner, which leaves the 1 as the only candy of
    // another colour.
    ASSERT_TRUE(setCandies("5 5 1\n5 5 5"));
    auto* box = place<PurpleboxCandySprite>(0, 0, CandyKind(CandyType::Purplebox, CandyColor::None, 3));
    ASSERT_NE(box, nullptr);
    box->emit();
    // Throws that find no target must not leave the busy count raised, or this wait would time
    // out.
    ASSERT_TRUE(calm());
    EXPECT_EQ(candyText(), "t25 5 5\n5 5 5");
}

// ---- harps

class HarpTest : public MechanismChargedTest {
protected:
    // The asserts matter here: gtest skips the test body after a fatal failure in SetUp, so the
    // tests can use harp without checking it.
    void SetUp() override {
        MechanismChargedTest::SetUp();
        stockPool(CandyType::Music, 8);
        ASSERT_TRUE(loadWithGoals(LevelSketch::filled(3, 3), {{{kMusicGoal, 10}}})) << loadError;
        harp = place<HarpCandySprite>(1, 1, CandyKind(CandyType::Harp, CandyColor::None, 1));
        ASSERT_NE(harp, nullptr);
    }
    HarpCandySprite* harp = nullptr;
};

TEST_F(HarpTest, TwoMatchesOfOneWaveBesideTheHarpPlayItOnce) {
    const int wave = CandyList::generateUid();
    // The second hit has the same uid and arrives while the harp plays. It must be dropped, not
    // queued.
    for (int i = 0; i < 2; ++i)
        harp->destroy(wave, ExplosionReason::Neighbor, 500, false, ExplosionReason::Match,
                      CandyColor::Color1);
    EXPECT_TRUE(harp->playing);
    EXPECT_EQ(harp->queued, 0);
    ASSERT_GE(framesUntil([&] { return !harp->playing; }), 0);
    // The play is over before its note has necessarily reached the goal, so the count is read only
    // once the board is calm: 10 - 1 = 9.
    ASSERT_TRUE(calm());
    EXPECT_EQ(level->targets[0].remaining, 9);
    EXPECT_EQ(board->getCandy(1, 1), harp);
}

TEST_F(HarpTest, HitsWhileItPlaysAreQueuedAndPlayedOneAfterTheOther) {
    // The first hit starts a play at once. The three that follow, five frames apart and each with
    // its own uid, have to wait their turn.
    hit(harp, ExplosionReason::Bomb);
    for (int i = 0; i < 3; ++i) {
        stepFrames(5);
        hit(harp, ExplosionReason::Line);
    }
    EXPECT_EQ(harp->queued, 3);
    const float play = pro::Util::getAnimLength(harp->timeline.get(), "emit");
    ASSERT_GT(play, 0.0f);
    // The hits took 15 frames after the first play began, so three more play lengths lead past the
    // third play and into the fourth.
    stepSeconds(3 * play);
    EXPECT_TRUE(harp->playing) << "still on the fourth play";
    const int frames = framesUntil([&] { return !harp->playing; });
    ASSERT_GE(frames, 0);
    ASSERT_TRUE(calm());
    // Four hits, four plays, one note each: 10 - 4 = 6.
    EXPECT_EQ(level->targets[0].remaining, 6);
    EXPECT_EQ(playing(harp), "normal");
}

}  // namespace
