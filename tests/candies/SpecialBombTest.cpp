// Bombs and minibombs: the cells each blast hits and when, the shock wave, the
// bomb lines and the blast each function selects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "candies/BombCandySprite.h"
#include "candies/SpecialFixture.h"

namespace {

using testing_support::HitProbe;
using testing_support::kStep;
using testing_support::LevelSketch;

using Blast = float (*)(int, int, Board*, int, ExplosionReason, bool, bool);
// The delay a blast gives the cell at offset (dr, dc), or a negative value when
// the blast leaves that cell alone.
using Reach = std::function<float(int dr, int dc)>;

class SpecialBombTest : public testing_support::SpecialFixture {};

struct AreaCase {
    const char* name;
    Blast blast;
    float returned;
    int cells;  // cells hit around the centre
    Reach reach;
};

int chebyshev(int dr, int dc) { return std::max(std::abs(dr), std::abs(dc)); }

const AreaCase kAreaCases[] = {
    // The 5 x 5 square without its corners: the eight neighbours first, the ring
    // around them one step later.
    {"bomb", &BombCandySprite::destroyBomb, 0.625f, 20,
     [](int dr, int dc) {
         if (chebyshev(dr, dc) > 2 || (std::abs(dr) == 2 && std::abs(dc) == 2)) return -1.0f;
         return chebyshev(dr, dc) == 1 ? 0.625f : 0.685f;
     }},
    // Two bombs: the 7 x 7 square without the corners beyond a distance of
    // sqrt(10), in three rings.
    {"double bomb", &BombCandySprite::destroyBigBomb, 0.5f, 36,
     [](int dr, int dc) {
         if (dr * dr + dc * dc > 10) return -1.0f;
         return 0.5f + 0.06f * static_cast<float>(chebyshev(dr, dc) - 1);
     }},
    {"minibomb: a plus", &MinibombCandySprite::destroyMinibomb, 0.25f, 4,
     [](int dr, int dc) { return std::abs(dr) + std::abs(dc) == 1 ? 0.25f : -1.0f; }},
    {"double minibomb: the diamond of radius 2", &MinibombCandySprite::destroyBigMinibomb, 0.625f, 12,
     [](int dr, int dc) { return std::abs(dr) + std::abs(dc) <= 2 ? 0.625f : -1.0f; }},
};

// Every probe within reach got one bomb hit of 500 points at its ring's delay,
// whatever set the bomb off (here a rainbow); every other probe got nothing.
TEST_F(SpecialBombTest, EachBlastHitsItsShapeRingByRing) {
    for (const AreaCase& tc : kAreaCases) {
        for (const pro::IntVec2 centre : {pro::IntVec2{4, 4}, pro::IntVec2{0, 0}, pro::IntVec2{8, 7}}) {
            SCOPED_TRACE(std::string(tc.name) + " at (" + std::to_string(centre.row) + ", " +
                         std::to_string(centre.col) + ")");
            TearDown();
            SetUp();
            ASSERT_TRUE(load(LevelSketch::filled(9, 9))) << loadError;
            fillWithProbes(centre);
            EXPECT_FLOAT_EQ(
                tc.blast(centre.row, centre.col, board, 4, ExplosionReason::Rainbow, false, false),
                tc.returned);
            int hitCells = 0;
            for (int r = 0; r < 9; ++r)
                for (int c = 0; c < 9; ++c) {
                    HitProbe* probe = probeAt(r, c);
                    if (!probe) continue;
                    SCOPED_TRACE("cell (" + std::to_string(r) + ", " + std::to_string(c) + ")");
                    const float expected = tc.reach(r - centre.row, c - centre.col);
                    if (expected < 0.0f) {
                        EXPECT_TRUE(probe->hits.empty());
                        continue;
                    }
                    ++hitCells;
                    ASSERT_EQ(probe->hits.size(), 1u);
                    EXPECT_NEAR(probe->hits[0].delay, expected, 1e-5f);
                    EXPECT_EQ(probe->hits[0].reason, ExplosionReason::Bomb);
                    EXPECT_EQ(probe->hits[0].score, 500);
                }
            // In a corner only the cells on the grid are hit.
            if (centre == pro::IntVec2{4, 4}) {
                EXPECT_EQ(hitCells, tc.cells);
            }
        }
    }
}

// Nearer candies are pushed further and earlier, outwards from the bomb, and all
// come back; beyond the wave's radius nothing moves.
TEST_F(SpecialBombTest, ShockWavePushesOutwardsNearerCandiesFurther) {
    ASSERT_TRUE(load(LevelSketch::filled(9, 9))) << loadError;
    fillWithProbes({4, 4});
    const pro::IntVec2 watched[] = {{3, 4}, {4, 6}, {4, 7}, {4, 8}};
    engine::Vec2 rest[4];
    float furthest[4] = {};
    int firstMove[4] = {};
    for (int i = 0; i < 4; ++i) rest[i] = probeAt(watched[i].row, watched[i].col)->getPosition();
    BombCandySprite::destroyBomb(4, 4, board, 1, ExplosionReason::Match, false, false);
    for (int f = 1; f <= 90; ++f) {
        step(1);
        for (int i = 0; i < 4; ++i) {
            const engine::Vec2 d = probeAt(watched[i].row, watched[i].col)->getPosition() - rest[i];
            const engine::Vec2 out(static_cast<float>(watched[i].col - 4),
                                   static_cast<float>(4 - watched[i].row));
            const float along = (d.x * out.x + d.y * out.y) / out.length();
            EXPECT_GE(along, -1e-3f);
            if (along > 1e-3f && !firstMove[i]) firstMove[i] = f;
            furthest[i] = std::max(furthest[i], along);
        }
    }
    EXPECT_GT(furthest[0], furthest[1]);
    EXPECT_GT(furthest[1], furthest[2]);
    EXPECT_GT(furthest[2], 0.0f);
    EXPECT_EQ(furthest[3], 0.0f);  // 4 cells away: 16 > 13
    EXPECT_LT(firstMove[0], firstMove[1]);
    // The nearest one: D^2 / 2.8 / |v| points with D the cell diagonal.
    const float diagonal2 = 2.0f * layer->getCellSize().width * layer->getCellSize().width;
    EXPECT_NEAR(furthest[0], diagonal2 / 2.8f / layer->getCellSize().height,
                0.15f * diagonal2 / 2.8f / 75.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR((probeAt(watched[i].row, watched[i].col)->getPosition() - rest[i]).length(), 0.0f, 1e-3f);
}

// A bomb with a striped candy: three rows 0.6 s after the blast, three columns
// 0.4 s later (or the other way round); the board counts the blast as flying
// until the second set has started.
TEST_F(SpecialBombTest, BombLinesFireThreeRowsThenThreeColumns) {
    for (const bool rowsFirst : {true, false}) {
        SCOPED_TRACE(rowsFirst ? "rows first" : "columns first");
        TearDown();
        SetUp();
        ASSERT_TRUE(load(LevelSketch::filled(9, 9))) << loadError;
        fillWithProbes({4, 4});
        const float returned =
            rowsFirst
                ? BombCandySprite::destroyBombLinearH(4, 4, board, 1, ExplosionReason::Match, false, false)
                : BombCandySprite::destroyBombLinearV(4, 4, board, 1, ExplosionReason::Match, false, false);
        EXPECT_FLOAT_EQ(returned, 1.3f);
        // Line hits in all, and those outside the band of three rows (or columns).
        auto countHits = [this](bool rows, bool outsideBand) {
            int n = 0;
            for (int r = 0; r < 9; ++r)
                for (int c = 0; c < 9; ++c)
                    if (HitProbe* p = probeAt(r, c))
                        for (const HitProbe::Hit& h : p->hits)
                            if (h.reason == ExplosionReason::Line &&
                                (!outsideBand || std::abs(rows ? r - 4 : c - 4) > 1))
                                ++n;
            return n;
        };
        EXPECT_EQ(board->flyingCount, 1);
        stepSeconds(0.6f - kStep);
        EXPECT_EQ(countHits(true, false), 0);
        step(2);
        // Three lines of 8 cells each (each line's own cell is not hit by it).
        EXPECT_EQ(countHits(rowsFirst, false), 24);
        EXPECT_EQ(countHits(rowsFirst, true), 0);
        EXPECT_EQ(board->flyingCount, 1);
        stepSeconds(0.4f);
        EXPECT_EQ(board->flyingCount, 0);
        EXPECT_EQ(countHits(rowsFirst, false), 48);
    }
}

// The function written by the combination of two specials picks the blast.
TEST_F(SpecialBombTest, FunctionSelectsTheBlast) {
    struct FunctionCase {
        CandyType type;
        CandyFunction function;
        float delay;
        int cellsHitAtOnce;
    };
    const FunctionCase cases[] = {
        {CandyType::Bomb, CandyFunction::None, 0.625f, 20},
        {CandyType::Bomb, CandyFunction::DoubleBomb, 0.5f, 36},
        {CandyType::Bomb, CandyFunction::DoubleMinibomb, 0.625f, 20},
        {CandyType::Bomb, CandyFunction::Cross, 0.625f, 20},
        {CandyType::Bomb, CandyFunction::Absorbed, 0.0f, 0},
        {CandyType::Bomb, CandyFunction::BombLineH, 1.3f, 0},
        {CandyType::Minibomb, CandyFunction::None, 0.25f, 4},
        {CandyType::Minibomb, CandyFunction::DoubleMinibomb, 0.625f, 12},
        {CandyType::Minibomb, CandyFunction::DoubleBomb, 0.25f, 4},
        // A minibomb with a striped candy clears its row and column like a cross.
        {CandyType::Minibomb, CandyFunction::Cross, 0.39285713f, 16},
        {CandyType::Minibomb, CandyFunction::Absorbed, 0.0f, 0},
        {CandyType::Minibomb, CandyFunction::BombLineV, 1.3f, 0},
    };
    for (const FunctionCase& tc : cases) {
        SCOPED_TRACE("type " + std::to_string(toInt(tc.type)) + ", function " +
                     std::to_string(toInt(tc.function)));
        TearDown();
        SetUp();
        ASSERT_TRUE(load(LevelSketch::filled(9, 9))) << loadError;
        fillWithProbes({4, 4});
        CandySprite* special = put(4, 4, CandyKind(tc.type));
        ASSERT_NE(special, nullptr);
        special->function = tc.function;
        EXPECT_FLOAT_EQ(special->destroyByFunction(5, ExplosionReason::Match, false, false,
                                                   ExplosionReason::Match, CandyColor::None),
                        tc.delay);
        int hit = 0;
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
                if (HitProbe* p = probeAt(r, c)) hit += p->hits.empty() ? 0 : 1;
        EXPECT_EQ(hit, tc.cellsHitAtOnce);
    }
}

}  // namespace
