// The refill on real boards: new elements from the sources, straight falls (also
// round corners where the gravity turns), portals, the diagonal supply past
// obstacles and walls, and the queries that look at the refill without running it
// (rising balloons, the cells where falls come to rest). The boards run headless
// through the real fall animations on the fixed 1/60 s step.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "BoardInvariants.h"
#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/CandyPath.h"
#include "board/CandySource.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"
#include "engine/Ref.h"

namespace {

using testing_support::LevelSketch;
using Kind = CandyPath::StepKind;

constexpr float kStep = 1.0f / 60.0f;
constexpr float kUnit = CandyPath::kUnitTime;

// Cell codes of the level format: an existing cell, its walls and its gravity.
constexpr int kCell = 1;
constexpr int kUpperWall = 1 << 4;
constexpr int kLeftWall = 1 << 5;
constexpr int gravity(int g) { return g << 20; }
constexpr int portalIn(int n) { return n << 8; }
constexpr int portalOut(int n) { return n << 14; }

// One element followed through the frames: when it is first shown and when it has
// landed (Idle again after its fall).
struct Watched {
    CandySprite* candy = nullptr;
    float shownAt = -1.0f;
    float landedAt = -1.0f;
    bool lifted = false;
};

class RefillTest : public testing_support::BoardFixture {
protected:
    Cell* cell(int r, int c) const { return board->getCell(r, c); }

    // Steps `frames` frames one at a time, noting for each watched element the time
    // (seconds since the refill, counted over successive calls) it was first visible
    // and the time it was first Idle again after leaving Idle.
    void follow(std::vector<Watched>& watched, int frames) {
        for (int f = 0; f < frames; ++f) {
            step();
            const float t = static_cast<float>(++framesSinceRefill_) * kStep;
            for (Watched& w : watched) {
                if (w.shownAt < 0.0f && w.candy->isVisible() && w.candy->getOpacity() > 0) w.shownAt = t;
                if (w.candy->state == ElementState::Lifted) w.lifted = true;
                if (w.lifted && w.landedAt < 0.0f && w.candy->state == ElementState::Idle) w.landedAt = t;
            }
        }
    }
    // Loads another level in the same test: the boards of the last one go first,
    // handing their elements back to the pools.
    bool reload(const LevelSketch& sketch) { return load(sketch); }
    // The refill, with the clock of follow() started at it.
    bool refill() {
        framesSinceRefill_ = 0;
        return board->dropCandies();
    }
    // True when every existing cell of the board has a candy-layer element.
    bool allFilled() const {
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c)
                if (cell(r, c)->exists() && !candyAt(r, c)) return false;
        return true;
    }

    // Where an element of one cell stands in the play layer.
    engine::Vec2 cellPos(int r, int c) const {
        return layer->getCellPos(board, static_cast<float>(r), static_cast<float>(c));
    }

    void expectSound() const {
        const std::vector<std::string> faults = testing_support::checkBoardInvariants(*board);
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    }

private:
    int framesSinceRefill_ = 0;
};

// The path steps of an element, one short text per step, to compare whole paths.
std::string describePath(const CandyPath& path) {
    std::string s;
    for (int i = 0; i < path.count(); ++i) {
        const CandyPath::Step& st = path.getStep(i);
        if (!s.empty()) s += ' ';
        switch (st.kind) {
            case Kind::Delay:
                s += "wait";
                break;
            case Kind::Spawn:
                s += "spawn";
                break;
            case Kind::Move:
                s += "move" + std::to_string(st.direction) + "x" + std::to_string(st.length);
                if (st.lean != 0) s += (st.lean < 0 ? "-" : "+");
                break;
            case Kind::HoleIn:
                s += "in" + std::to_string(st.row) + "," + std::to_string(st.col);
                break;
            case Kind::HoleOut:
                s += "out" + std::to_string(st.row) + "," + std::to_string(st.col);
                break;
        }
    }
    return s;
}

// ---------------------------------------------------------------- sources

TEST_F(RefillTest, ASourceSendsNewElementsInStaggeredBy0_13Seconds) {
    ASSERT_TRUE(loadFile("board/refill_column.txt")) << loadError;
    ASSERT_TRUE(cell(0, 0)->isSource);
    EXPECT_FALSE(cell(1, 0)->isSource);
    EXPECT_FALSE(cell(2, 0)->isSource);
    CandySource* source = cell(0, 0)->source;
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->spawnRow, -1);
    EXPECT_EQ(source->spawnCol, 0);
    EXPECT_FLOAT_EQ(source->delay, 0.0f);

    ASSERT_TRUE(refill());
    // The first new element went furthest; each one owes the time of those before.
    std::vector<Watched> w(3);
    for (int r = 0; r < 3; ++r) {
        w[static_cast<size_t>(2 - r)].candy = candyAt(r, 0);
        ASSERT_NE(candyAt(r, 0), nullptr) << r;
        EXPECT_EQ(candyAt(r, 0)->row, r);
        EXPECT_FALSE(candyAt(r, 0)->isVisible()) << "hidden until its spawn step shows it";
    }
    EXPECT_NEAR(source->delay, 3 * 0.13f, 1e-5);
    expectSound();

    follow(w, 60);
    // Start delays 0, 0.13, 0.26; each is shown half a unit into its slide, which
    // runs from the row above the board: 3, 2 and 1 cells.
    const float delays[3] = {0.0f, 0.13f, 0.26f};
    for (int i = 0; i < 3; ++i) {
        const float d = delays[i];
        const float cells = static_cast<float>(3 - i);
        EXPECT_NEAR(w[static_cast<size_t>(i)].shownAt, d + kUnit * 0.5f, kStep + 1e-4) << i;
        EXPECT_NEAR(w[static_cast<size_t>(i)].landedAt, d + kUnit * std::sqrt(cells), kStep + 1e-4) << i;
        const engine::Vec2 at = cellPos(2 - i, 0);
        EXPECT_NEAR(w[static_cast<size_t>(i)].candy->getPositionX(), at.x, 1e-3) << i;
        EXPECT_NEAR(w[static_cast<size_t>(i)].candy->getPositionY(), at.y, 1e-3) << i;
        EXPECT_EQ(w[static_cast<size_t>(i)].candy->getOpacity(), 255) << i;
    }
    expectSound();
}

TEST_F(RefillTest, TheDelayOwedDecaysWithTimeButNotBelowZero) {
    ASSERT_TRUE(loadFile("board/refill_column.txt")) << loadError;
    CandySource* source = cell(0, 0)->source;
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(board->dropCandies());
    ASSERT_NEAR(source->delay, 0.39f, 1e-5);
    source->update(0.3f);
    EXPECT_NEAR(source->delay, 0.09f, 1e-5);

    // The next new element waits only what is still owed.
    clearCandy(0, 0);
    CandySprite* next = board->getCanFillCandy(0, 0, true);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(candyAt(0, 0), next);
    EXPECT_EQ(describePath(next->path), "wait spawn move4x1");
    EXPECT_NEAR(next->path.getStep(0).seconds, 0.09f, 1e-5);
    EXPECT_NEAR(source->delay, 0.22f, 1e-5);

    source->update(1.0f);
    EXPECT_FLOAT_EQ(source->delay, 0.0f);
    next->startMoving();
    step(60);
    EXPECT_TRUE(next->isVisible());
    EXPECT_NEAR(next->getPositionY(), cellPos(0, 0).y, 1e-3);
    expectSound();
}

TEST(CandySourceTest, NewElementsAppearOneCellUpstreamOfTheSource) {
    struct Case {
        int gravity;
        int row, col;
    };
    const Case cases[] = {{1, 3, 5}, {2, 4, 4}, {4, 5, 5}, {8, 4, 6}, {0, 3, 5}};
    for (const Case& c : cases) {
        CellInfo info;
        info.row = 4;
        info.col = 5;
        info.exists = true;
        info.gravity = c.gravity;
        Cell cell(info);
        CandySource source;
        EXPECT_FALSE(source.initWithCell(&cell, nullptr, nullptr)) << "no board";
        EXPECT_EQ(source.spawnRow, c.row) << "gravity " << c.gravity;
        EXPECT_EQ(source.spawnCol, c.col) << "gravity " << c.gravity;
        float startDelay = 0.0f;
        EXPECT_EQ(source.spawnNewCandy(startDelay), nullptr) << "no board to place it on";
        EXPECT_FLOAT_EQ(source.delay, 0.0f);
    }
}

// ---------------------------------------------------------------- straight falls

TEST_F(RefillTest, AFallOfTwoIsOneSlideOfLengthTwo) {
    LevelSketch sketch = LevelSketch::single({"o", "o", "o"}, {"1", ".", "."});
    ASSERT_TRUE(load(sketch)) << loadError;
    CandySprite* x = candyAt(0, 0);
    ASSERT_NE(x, nullptr);

    // Pulled twice, one cell each time, the steps merge into one.
    EXPECT_EQ(board->getCanFillCandy(1, 0, true), x);
    EXPECT_EQ(board->getCanFillCandy(2, 0, true), x);
    EXPECT_EQ(describePath(x->path), "move4x2");
    EXPECT_NEAR(x->getMoveLength(), kUnit * std::sqrt(2.0f), 1e-6);
    EXPECT_EQ(candyAt(2, 0), x);
    EXPECT_EQ(candyAt(0, 0), nullptr);
    EXPECT_EQ(candyAt(1, 0), nullptr);
    EXPECT_EQ(x->state, ElementState::Idle) << "nothing moves until the refill is complete";
}

TEST_F(RefillTest, AFallOfTwoLandsAfterTheRootOfTwoUnits) {
    LevelSketch sketch = LevelSketch::single({"o", "o", "o"}, {"1", ".", "."});
    ASSERT_TRUE(load(sketch)) << loadError;
    CandySprite* x = candyAt(0, 0);
    ASSERT_TRUE(refill());
    EXPECT_EQ(candyAt(2, 0), x);
    EXPECT_EQ(x->state, ElementState::Lifted);
    EXPECT_TRUE(allFilled());
    expectSound();

    std::vector<Watched> w{{x}};
    follow(w, 45);
    // 0.13 x sqrt(2) = 0.184 s; two slides of one would take 0.26 s.
    EXPECT_NEAR(w[0].landedAt, kUnit * std::sqrt(2.0f), kStep + 1e-4);
    EXPECT_NEAR(x->getPositionY(), cellPos(2, 0).y, 1e-3);
}

TEST_F(RefillTest, AFallTurnsWhereTheGravityOfTheCellsTurns) {
    // Row 0 is fed from the right, column 0 from above: an element in the top row
    // slides left to the corner and then down.
    LevelSketch sketch = LevelSketch::single({"ooo", "o..", "o.."}, {".1.", "...", "..."});
    for (int c = 0; c < 3; ++c) sketch.board().mapCodes.push_back({0, c, kCell | gravity(8)});
    ASSERT_TRUE(load(sketch)) << loadError;
    CandySprite* x = candyAt(0, 1);
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(cell(0, 2)->isSource);

    EXPECT_EQ(board->getCanFillCandy(2, 0, true), x);
    EXPECT_EQ(describePath(x->path), "move2x1 move4x2");
    EXPECT_EQ(candyAt(2, 0), x);

    x->path.clear();
    clearCandy(2, 0);
    ASSERT_TRUE(board->dropCandies());
    EXPECT_TRUE(allFilled());
    step(60);
    expectSound();
}

TEST_F(RefillTest, ACellWhoseSupplyIsBusyWaitsInsteadOfFillingDiagonally) {
    LevelSketch sketch = LevelSketch::single({"ooo", "ooo", "ooo"}, {"123", "231", "3.1"});
    ASSERT_TRUE(load(sketch)) << loadError;
    CandySprite* above = candyAt(1, 1);
    CandySprite* left = candyAt(1, 0);
    above->state = ElementState::Lifted;

    EXPECT_EQ(board->getCanFillCandy(2, 1, false), nullptr);
    EXPECT_EQ(candyAt(1, 0), left);
    EXPECT_TRUE(left->path.empty());
    bool blocked = true;
    EXPECT_EQ(board->queryStraightDrop(2, 1, blocked, true), nullptr);
    EXPECT_FALSE(blocked);

    above->state = ElementState::Idle;
    EXPECT_EQ(board->getCanFillCandy(2, 1, false), above);
}

// A wall between a cell and its upstream neighbour shuts the straight supply, for
// each gravity: the wall is on the side the elements come from.
TEST_F(RefillTest, AWallOnTheFeedingSideShutsTheStraightSupply) {
    struct Case {
        int gravity;
        pro::IntVec2 target, upstream;
        pro::IntVec2 wallCell;
        int wall;
    };
    const Case cases[] = {
        {1, {1, 0}, {0, 0}, {1, 0}, kUpperWall},
        {2, {0, 1}, {0, 0}, {0, 1}, kLeftWall},
        {4, {0, 0}, {1, 0}, {1, 0}, kUpperWall},
        {8, {0, 0}, {0, 1}, {0, 1}, kLeftWall},
    };
    for (const Case& c : cases) {
        for (bool walled : {false, true}) {
            LevelSketch sketch = LevelSketch::filled(2, 2);
            for (int r = 0; r < 2; ++r)
                for (int col = 0; col < 2; ++col) {
                    int code = kCell | gravity(c.gravity);
                    if (walled && r == c.wallCell.row && col == c.wallCell.col) code |= c.wall;
                    sketch.board().mapCodes.push_back({r, col, code});
                }
            ASSERT_TRUE(reload(sketch)) << loadError;
            CandySprite* x =
                put(c.upstream.row, c.upstream.col, CandyKind(CandyType::Color, CandyColor::Color1));
            ASSERT_NE(x, nullptr);
            bool blocked = false;
            CandySprite* got = board->queryStraightDrop(c.target.row, c.target.col, blocked, true);
            EXPECT_EQ(got, walled ? nullptr : x) << "gravity " << c.gravity << " walled " << walled;
            EXPECT_EQ(blocked, walled) << "gravity " << c.gravity;
            EXPECT_EQ(candyAt(c.upstream.row, c.upstream.col), x) << "a dry run moves nothing";
            EXPECT_TRUE(x->path.empty());
        }
    }
}

// ---------------------------------------------------------------- portals

TEST_F(RefillTest, AnElementFallsThroughAPortalAndOnBelowTheExit) {
    // Column 0 holds three candies over the entrance (2, 0); the exit (5, 3) feeds
    // (6, 3) and (7, 3).
    ASSERT_TRUE(loadFile("board/refill_portal.txt")) << loadError;
    ASSERT_EQ(cell(5, 3)->holeEntrance, cell(2, 0));
    EXPECT_FALSE(cell(5, 3)->isSource);
    CandySprite* c2 = candyAt(2, 0);

    // Below an empty exit the straight supply sees the entrance's element but
    // leaves it to the exit: the cell waits, without trying the diagonals.
    bool blocked = true;
    EXPECT_EQ(board->queryStraightDrop(7, 3, blocked, false), nullptr);
    EXPECT_FALSE(blocked);
    EXPECT_EQ(board->getCanFillCandy(7, 3, false), nullptr);
    EXPECT_TRUE(c2->path.empty());

    EXPECT_EQ(board->getCanFillCandy(5, 3, true), c2);
    EXPECT_EQ(board->getCanFillCandy(6, 3, true), c2);
    EXPECT_EQ(board->getCanFillCandy(7, 3, true), c2);
    EXPECT_EQ(describePath(c2->path), "in2,0 out5,3 move4x2");
    EXPECT_NEAR(c2->getMoveLength(), 2 * 0.065f + kUnit * std::sqrt(2.0f), 1e-6);
}

TEST_F(RefillTest, ARefillThroughAPortalDeliversTheColumnInOrder) {
    ASSERT_TRUE(loadFile("board/refill_portal.txt")) << loadError;
    CandySprite* c0 = candyAt(0, 0);
    CandySprite* c1 = candyAt(1, 0);
    CandySprite* c2 = candyAt(2, 0);
    ASSERT_TRUE(refill());
    EXPECT_EQ(candyAt(7, 3), c2);
    EXPECT_EQ(candyAt(6, 3), c1);
    EXPECT_EQ(candyAt(5, 3), c0);
    for (int r = 0; r < 3; ++r) {
        ASSERT_NE(candyAt(r, 0), nullptr) << "new elements fill the source column";
        EXPECT_NE(candyAt(r, 0), c0);
    }
    expectSound();

    std::vector<Watched> w{{c2}};
    follow(w, 2);
    EXPECT_LT(c2->getOpacity(), 255) << "it fades into the entrance";
    follow(w, 50);
    EXPECT_NEAR(w[0].landedAt, 2 * 0.065f + kUnit * std::sqrt(2.0f), kStep + 1e-4);
    EXPECT_NEAR(c2->getPositionX(), cellPos(7, 3).x, 1e-3);
    EXPECT_NEAR(c2->getPositionY(), cellPos(7, 3).y, 1e-3);
    EXPECT_EQ(c2->getOpacity(), 255);
    EXPECT_NEAR(c2->getScaleX(), candyAt(0, 0)->getScaleX(), 1e-4) << "leaving the exit undoes the shrink";
    expectSound();
}

TEST_F(RefillTest, AnElementIsNotTakenThroughTheSamePortalTwiceInOneRefill) {
    // A loop: the exit (0, 0) is fed by the entrance (2, 0) at the bottom of its own
    // column, so the two candies go round once and the exit is left empty.
    LevelSketch sketch = LevelSketch::single({"o", "o", "o"}, {".", "1", "2"});
    sketch.board().mapCodes.push_back({0, 0, kCell | portalOut(1)});
    sketch.board().mapCodes.push_back({2, 0, kCell | portalIn(1)});
    ASSERT_TRUE(load(sketch)) << loadError;
    CandySprite* a = candyAt(1, 0);
    CandySprite* b = candyAt(2, 0);
    ASSERT_EQ(cell(0, 0)->holeEntrance, cell(2, 0));
    EXPECT_FALSE(cell(0, 0)->isSource);

    ASSERT_TRUE(refill());
    EXPECT_EQ(candyAt(0, 0), nullptr);
    EXPECT_EQ(candyAt(1, 0), a);
    EXPECT_EQ(candyAt(2, 0), b);
    EXPECT_EQ(a->state, ElementState::Lifted);
    EXPECT_EQ(b->state, ElementState::Lifted);

    // Both went through exactly once: b first, down two; a down, through, down.
    std::vector<Watched> w{{a}, {b}};
    follow(w, 50);
    EXPECT_NEAR(w[1].landedAt, 2 * 0.065f + kUnit * std::sqrt(2.0f), kStep + 1e-4);
    EXPECT_NEAR(w[0].landedAt, 2 * 0.065f + 2 * kUnit, kStep + 1e-4);
    EXPECT_NEAR(b->getPositionY(), cellPos(2, 0).y, 1e-3);
    EXPECT_NEAR(a->getPositionY(), cellPos(1, 0).y, 1e-3);
}

// ---------------------------------------------------------------- diagonal supply

// Refill board: two columns of candies beside a solid gap; (2, 1) below the gap is
// fed only diagonally, from (1, 0) or (1, 2).
class DiagonalRefillTest : public RefillTest {
protected:
    void SetUp() override {
        RefillTest::SetUp();
        ASSERT_TRUE(loadFile("board/refill_diagonal.txt")) << loadError;
        ASSERT_FALSE(cell(2, 1)->isSource) << "the diagonals feed it";
        ASSERT_EQ(candyAt(2, 1), nullptr);
    }
};

TEST_F(DiagonalRefillTest, ACellBelowAGapFillsFromTheDiagonalTheParityNames) {
    CandySprite* left = candyAt(1, 0);
    CandySprite* right = candyAt(1, 2);
    CandySprite* topLeft = candyAt(0, 0);
    ASSERT_TRUE(cell(2, 1)->diagonalParity);

    ASSERT_TRUE(refill());
    EXPECT_EQ(candyAt(2, 1), left);
    EXPECT_EQ(candyAt(1, 2), right);
    EXPECT_EQ(candyAt(1, 0), topLeft) << "the emptied column falls straight";
    EXPECT_FALSE(cell(2, 1)->diagonalParity);
    expectSound();

    // A diagonal slide takes 1.3 units and leans while it runs.
    std::vector<Watched> w{{left}};
    follow(w, 9);
    EXPECT_NEAR(left->getRotation(), -6.0f, 1e-3);
    follow(w, 20);
    EXPECT_NEAR(w[0].landedAt, kUnit * 1.3f, kStep + 1e-4);
    EXPECT_NEAR(left->getPositionX(), cellPos(2, 1).x, 1e-3);

    // The next refill tries the other side first.
    step(30);
    clearCandy(2, 1);
    ASSERT_TRUE(refill());
    EXPECT_EQ(candyAt(2, 1), right);
    EXPECT_TRUE(cell(2, 1)->diagonalParity);
    std::vector<Watched> w2{{right}};
    follow(w2, 9);
    EXPECT_NEAR(right->getRotation(), 6.0f, 1e-3) << "the other side leans the other way";
    step(60);
    expectSound();
}

TEST_F(DiagonalRefillTest, TheSoonerOfTwoDiagonalElementsWinsAndATieGoesToTheFirstSide) {
    struct Case {
        const char* name;
        bool firstSide;
        float leftDelay, rightDelay;  // seconds already on the element's path (0: empty)
        bool leftIdle, rightIdle;
        int wantCol;  // -1: nothing
    };
    const Case cases[] = {
        {"both at rest, first side left", true, 0, 0, true, true, 0},
        {"both at rest, first side right", false, 0, 0, true, true, 2},
        {"the left one is further away", true, 0.2f, 0, true, true, 2},
        {"the right one is further away", false, 0, 0.2f, true, true, 0},
        {"equal paths: the first side", false, 0.1f, 0.1f, true, true, 2},
        {"only the right one is at rest", true, 0, 0, false, true, 2},
        {"neither is at rest", true, 0, 0, false, false, -1},
    };
    CandySprite* left = candyAt(1, 0);
    CandySprite* right = candyAt(1, 2);
    for (const Case& c : cases) {
        left->path.clear();
        right->path.clear();
        if (c.leftDelay > 0) left->path.addDelay(c.leftDelay);
        if (c.rightDelay > 0) right->path.addDelay(c.rightDelay);
        left->state = c.leftIdle ? ElementState::Idle : ElementState::Lifted;
        right->state = c.rightIdle ? ElementState::Idle : ElementState::Lifted;
        CandySprite* want = c.wantCol < 0 ? nullptr : candyAt(1, c.wantCol);
        EXPECT_EQ(board->queryDiagonalDrop(2, 1, pro::Direction::None, c.firstSide, true), want) << c.name;
        EXPECT_EQ(candyAt(2, 1), nullptr) << c.name << ": a dry run moves nothing";
    }
    left->path.clear();
    right->path.clear();
    left->state = right->state = ElementState::Idle;

    // Taken for real, the element gets one diagonal slide leaning into its side.
    EXPECT_EQ(board->queryDiagonalDrop(2, 1, pro::Direction::None, false, false), right);
    EXPECT_EQ(describePath(right->path), "move6x1+");
    EXPECT_EQ(candyAt(2, 1), right);
    EXPECT_EQ(candyAt(1, 2), nullptr);
}

// For each gravity: the two diagonal candidates of (1, 1), the slide each one
// makes (direction bits and lean), and the walls that shut both routes from the
// first candidate (the route through the upstream neighbour and the one through
// the neighbour on the cross axis).
TEST_F(RefillTest, DiagonalCandidatesFollowTheGravityOfTheCell) {
    struct Side {
        pro::IntVec2 from;
        const char* slide;
    };
    struct Case {
        int gravity;
        Side first, second;
        // One wall on each route from the first candidate: (row, column, bits).
        std::array<int, 3> wallA, wallB;
    };
    const Case cases[] = {
        {1, {{0, 0}, "move12x1-"}, {{0, 2}, "move6x1+"}, {1, 1, kUpperWall}, {1, 1, kLeftWall}},
        {2, {{0, 0}, "move12x1+"}, {{2, 0}, "move9x1-"}, {1, 1, kLeftWall}, {1, 1, kUpperWall}},
        {4, {{2, 0}, "move9x1+"}, {{2, 2}, "move3x1-"}, {2, 1, kUpperWall}, {1, 1, kLeftWall}},
        {8, {{0, 2}, "move6x1-"}, {{2, 2}, "move3x1+"}, {1, 2, kLeftWall}, {1, 1, kUpperWall}},
    };
    for (const Case& c : cases) {
        const std::string name = "gravity " + std::to_string(c.gravity);
        // An open 3 x 3 board of that gravity with none, one or both walls.
        auto boardWith = [&](int walls) {
            LevelSketch sketch = LevelSketch::filled(3, 3);
            for (int r = 0; r < 3; ++r)
                for (int col = 0; col < 3; ++col) {
                    int code = kCell | gravity(c.gravity);
                    if (walls >= 1 && r == c.wallA[0] && col == c.wallA[1]) code |= c.wallA[2];
                    if (walls >= 2 && r == c.wallB[0] && col == c.wallB[1]) code |= c.wallB[2];
                    sketch.board().mapCodes.push_back({r, col, code});
                }
            return sketch;
        };
        for (int walls = 0; walls < 3; ++walls) {
            ASSERT_TRUE(reload(boardWith(walls))) << loadError;
            bool walled = true;
            const Cell* d1 = board->getDiagonalDropCell(1, 1, true, walled);
            ASSERT_NE(d1, nullptr) << name;
            EXPECT_EQ(d1->getPos(), c.first.from) << name;
            EXPECT_EQ(walled, walls == 2) << name << ": " << walls << " routes walled";
            const Cell* d2 = board->getDiagonalDropCell(1, 1, false, walled);
            ASSERT_NE(d2, nullptr) << name;
            EXPECT_EQ(d2->getPos(), c.second.from) << name;
            EXPECT_FALSE(walled) << name;

            // With both routes walled only the other side may still feed the cell.
            CandySprite* x =
                put(c.first.from.row, c.first.from.col, CandyKind(CandyType::Color, CandyColor::Color2));
            ASSERT_NE(x, nullptr);
            EXPECT_EQ(board->queryDiagonalDrop(1, 1, pro::Direction::None, true, true),
                      walls == 2 ? nullptr : x)
                << name;
        }
        // On the open board each side's element makes its own slide into (1, 1).
        ASSERT_TRUE(reload(boardWith(0))) << loadError;
        for (const Side& side : {c.first, c.second}) {
            CandySprite* x =
                put(side.from.row, side.from.col, CandyKind(CandyType::Color, CandyColor::Color2));
            ASSERT_NE(x, nullptr);
            EXPECT_EQ(board->queryDiagonalDrop(1, 1, pro::Direction::None, true, false), x) << name;
            EXPECT_EQ(describePath(x->path), side.slide) << name;
            x->path.clear();
            clearCandy(1, 1);
        }
    }
}

// The target (2, 1) of a full 3 x 3 board, with an upper wall that shuts its
// straight supply; walls round it decide which diagonal may still feed it.
TEST_F(RefillTest, WallsDecideWhetherTheDiagonalSupplyMayFeedACell) {
    struct Case {
        const char* name;
        std::vector<std::array<int, 3>> walls;  // row, column, wall bits
        int wantCol;                            // where the filling element came from; -1 none
    };
    const Case cases[] = {
        {"the upper wall only: the first side", {{2, 1, kUpperWall}}, 0},
        {"walled on the left too: the right side", {{2, 1, kUpperWall | kLeftWall}}, 2},
        {"the cells beside have upper walls: both supplies shut",
         {{2, 1, kUpperWall}, {2, 0, kUpperWall}, {2, 2, kUpperWall}},
         -1},
        {"walled left and right: both supplies shut",
         {{2, 1, kUpperWall | kLeftWall}, {2, 2, kLeftWall}},
         -1},
    };
    for (const Case& c : cases) {
        LevelSketch sketch = LevelSketch::single({"ooo", "ooo", "ooo"}, {"123", "451", "2.3"});
        for (const auto& wall : c.walls)
            sketch.board().mapCodes.push_back({wall[0], wall[1], kCell | wall[2]});
        ASSERT_TRUE(reload(sketch)) << loadError;
        CandySprite* from = c.wantCol < 0 ? nullptr : candyAt(1, c.wantCol);
        const std::string before = candyText();

        const bool moved = board->dropCandies();
        EXPECT_EQ(moved, from != nullptr) << c.name;
        EXPECT_EQ(candyAt(2, 1), from) << c.name;
        if (!from) {
            EXPECT_EQ(candyText(), before) << c.name;
        }
        step(40);
        expectSound();
    }
}

TEST_F(RefillTest, ALockedCellAboveShutsTheStraightSupplyLikeAWall) {
    LevelSketch sketch = LevelSketch::single({"ooo", "ooo", "ooo"}, {"123", "451", "2.3"});
    ASSERT_TRUE(load(sketch)) << loadError;
    cell(1, 1)->fallLocks = 1;
    CandySprite* left = candyAt(1, 0);
    bool blocked = false;
    EXPECT_EQ(board->queryStraightDrop(2, 1, blocked, true), nullptr);
    EXPECT_TRUE(blocked);
    EXPECT_EQ(board->getCanFillCandy(2, 1, false), left);

    // A locked empty cell is not filled at all; the cell the element left is.
    cell(1, 1)->fallLocks = 0;
    cell(2, 1)->fallLocks = 1;
    clearCandy(2, 1);
    EXPECT_TRUE(board->dropCandies());
    EXPECT_EQ(candyAt(2, 1), nullptr);
    EXPECT_NE(candyAt(1, 0), nullptr);
    cell(2, 1)->fallLocks = 0;
}

// ---------------------------------------------------------------- the refill as a whole

TEST_F(RefillTest, TheRefillWaitsWhileAnythingIsBeingDestroyed) {
    LevelSketch sketch = LevelSketch::single({"oo", "oo"}, {"12", ".."});
    ASSERT_TRUE(load(sketch)) << loadError;
    CandySprite* x = candyAt(0, 0);
    x->state = ElementState::Destroying;
    const bool parity = cell(1, 0)->diagonalParity;
    EXPECT_FALSE(board->dropCandies());
    EXPECT_EQ(candyAt(1, 0), nullptr);
    EXPECT_EQ(cell(1, 0)->diagonalParity, parity) << "a refill held back does not count";

    x->state = ElementState::Idle;
    ASSERT_TRUE(board->dropCandies());
    EXPECT_EQ(candyAt(1, 0), x);
    EXPECT_NE(cell(1, 0)->diagonalParity, parity);
    step(40);

    // A quiet full board moves nothing, yet the next refill still prefers the
    // other diagonal side.
    EXPECT_FALSE(board->dropCandies());
    EXPECT_EQ(cell(1, 0)->diagonalParity, parity);
}

TEST_F(RefillTest, TheRefillWaitsWhileAChainIsBeingDestroyed) {
    LevelSketch sketch = LevelSketch::single({"oo", "oo"}, {"12", ".2"});
    ASSERT_TRUE(load(sketch)) << loadError;
    // Only the kind and the state of the outermost overlay matter here, so a bare
    // element stands in for the chain.
    engine::RefPtr<CandySprite> chain = CandySprite::create();
    ASSERT_TRUE(chain->initWithKind(CandyKind(CandyType::Chained, CandyColor::None, 1), board));
    board->addTopCandy(1, 1, chain.get());
    chain->state = ElementState::Destroying;
    EXPECT_FALSE(board->dropCandies());
    EXPECT_EQ(candyAt(1, 0), nullptr);
    chain->state = ElementState::Idle;
    EXPECT_TRUE(board->dropCandies());
    board->getTopCandies(1, 1).clear();
    step(40);
}

TEST_F(RefillTest, AWholeBoardEmptiedRefillsCompletely) {
    ASSERT_TRUE(loadFile("board/refill_full.txt")) << loadError;
    for (int r = 0; r < 9; r += 2)
        for (int c = 0; c < 12; ++c) clearCandy(r, c);
    ASSERT_TRUE(board->dropCandies());
    expectSound();
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 12; ++c) EXPECT_NE(candyAt(r, c), nullptr) << r << "," << c;
    EXPECT_FALSE(board->dropCandies()) << "one refill fills everything it can";
    step(120);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 12; ++c) {
            ASSERT_NE(candyAt(r, c), nullptr);
            EXPECT_EQ(candyAt(r, c)->state, ElementState::Idle) << r << "," << c;
            EXPECT_NEAR(candyAt(r, c)->getPositionY(), cellPos(r, c).y, 1e-3) << r << "," << c;
        }
    EXPECT_TRUE(board->checkQuiet());
}

// ---------------------------------------------------------------- queries

TEST_F(RefillTest, TheClimbingQueryNamesTheElementAndHowItWouldCome) {
    // Column 0 is a source column; (2, 1) sits below a gap between two columns;
    // (3, 3) is a portal exit fed by the entrance (1, 3).
    LevelSketch sketch =
        LevelSketch::single({"o.oo", "o.oo", "ooo.", "...o"}, {"1.22", "3.44", "55..", "...."});
    sketch.board().mapCodes.push_back({1, 3, kCell | portalIn(1)});
    sketch.board().mapCodes.push_back({3, 3, kCell | portalOut(1)});
    ASSERT_TRUE(load(sketch)) << loadError;
    clearCandy(2, 1);

    struct Case {
        const char* name;
        pro::IntVec2 cell;
        bool rejectAll;
        pro::IntVec2 want;  // (-1, -1): null
        bool diagonal, viaHole, isSource;
    };
    const Case cases[] = {
        {"a source", {0, 0}, false, {-1, -1}, false, false, true},
        {"straight from above", {1, 0}, false, {0, 0}, false, false, false},
        {"straight, filtered out", {1, 0}, true, {-1, -1}, false, false, false},
        {"diagonally past the gap", {2, 1}, false, {1, 0}, true, false, false},
        {"through the portal", {3, 3}, false, {1, 3}, false, true, false},
        {"through the portal, filtered out", {3, 3}, true, {-1, -1}, false, true, false},
    };
    const std::string before = candyText();
    for (const Case& c : cases) {
        bool diagonal = !c.diagonal, viaHole = !c.viaHole, isSource = !c.isSource;
        auto filter = [&](CandySprite*) { return !c.rejectAll; };
        CandySprite* got = board->getClimbCandy(c.cell.row, c.cell.col, diagonal, viaHole, isSource, filter);
        CandySprite* want = c.want.row < 0 ? nullptr : candyAt(c.want.row, c.want.col);
        EXPECT_EQ(got, want) << c.name;
        EXPECT_EQ(diagonal, c.diagonal) << c.name;
        EXPECT_EQ(viaHole, c.viaHole) << c.name;
        EXPECT_EQ(isSource, c.isSource) << c.name;
    }
    bool diagonal = false, viaHole = false, isSource = false;
    EXPECT_NE(board->getClimbCandy(1, 0, diagonal, viaHole, isSource, nullptr), nullptr) << "no filter";
    EXPECT_EQ(candyText(), before) << "the query moves nothing";
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (candyAt(r, c)) {
                EXPECT_TRUE(candyAt(r, c)->path.empty()) << r << "," << c;
            }
}

TEST_F(RefillTest, FallsComeToRestOnTheLowestCells) {
    struct Case {
        const char* name;
        std::vector<std::string> map;
        std::vector<std::array<int, 3>> codes;
        std::vector<pro::IntVec2> want;
    };
    const Case cases[] = {
        {"a plain board: the bottom row", {"ooo", "ooo", "ooo"}, {}, {{2, 0}, {2, 1}, {2, 2}}},
        {"a gap in the middle feeds nothing", {"ooo", "o.o", "ooo"}, {}, {{2, 0}, {2, 1}, {2, 2}}},
        {"a pass-through hole passes the fall on", {"o", "p", "o"}, {}, {{2, 0}}},
        {"a portal entrance is no resting place",
         {"oo", "oo"},
         {{1, 0, kCell | portalIn(1)}, {0, 1, kCell | portalOut(1)}},
         {{1, 1}}},
        {"fed from below: the top row",
         {"oo", "oo"},
         {{0, 0, kCell | gravity(4)},
          {0, 1, kCell | gravity(4)},
          {1, 0, kCell | gravity(4)},
          {1, 1, kCell | gravity(4)}},
         {{0, 0}, {0, 1}}},
        {"walls do not count", {"o", "o", "o"}, {{2, 0, kCell | kUpperWall}}, {{2, 0}}},
    };
    for (const Case& c : cases) {
        LevelSketch sketch = LevelSketch::single(c.map, {});
        for (const auto& code : c.codes) sketch.board().mapCodes.push_back(code);
        ASSERT_TRUE(reload(sketch)) << loadError;
        pro::List<Cell*> lowest;
        board->getLowestCells(lowest);
        std::vector<pro::IntVec2> got;
        for (Cell* l : lowest) got.push_back(l->getPos());
        EXPECT_EQ(got, c.want) << c.name;
    }
}

}  // namespace
