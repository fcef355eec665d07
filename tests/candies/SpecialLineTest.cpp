// Striped candies: the row and column lines, their timing, the shock wave beside
// them and the blast each function selects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "board/Cell.h"
#include "candies/BombCandySprite.h"
#include "candies/SpecialFixture.h"
#include "candies/StripedCandySprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "support/Util.h"

namespace {

using testing_support::HitProbe;
using testing_support::kStep;
using testing_support::LevelSketch;

constexpr float kRowBase = 0.36666667f;
constexpr float kColumnBase = 0.39285713f;

class SpecialLineTest : public testing_support::SpecialFixture {
protected:
    // Every probe on the line through (row, col) got exactly one line hit of 500
    // points, base + 0.06 k seconds away for the k-th cell; every other probe got
    // nothing.
    void expectLineHits(bool horizontal, int row, int col, float base) {
        for (int r = 0; r <= board->info.maxRow; ++r)
            for (int c = 0; c <= board->info.maxCol; ++c) {
                HitProbe* probe = probeAt(r, c);
                if (!probe) continue;
                SCOPED_TRACE("cell (" + std::to_string(r) + ", " + std::to_string(c) + ")");
                const bool onLine = horizontal ? r == row : c == col;
                if (!onLine) {
                    EXPECT_TRUE(probe->hits.empty());
                    continue;
                }
                ASSERT_EQ(probe->hits.size(), 1u);
                const int k = horizontal ? std::abs(c - col) : std::abs(r - row);
                EXPECT_NEAR(probe->hits[0].delay, base + 0.06f * static_cast<float>(k), 1e-5f);
                EXPECT_EQ(probe->hits[0].reason, ExplosionReason::Line);
                EXPECT_EQ(probe->hits[0].score, 500);
            }
    }
};

struct LineCase {
    const char* name;
    bool horizontal;
    std::vector<std::string> map;
    int row;
    int col;
};

TEST_F(SpecialLineTest, EveryCellOfTheLineIsHitOneStepAfterTheCellBeforeIt) {
    const LineCase cases[] = {
        {"row from the middle", true, {"ooooooo", "ooooooo", "ooooooo"}, 1, 2},
        {"row from column 0: no left arm", true, {"oooo", "oooo"}, 0, 0},
        // Columns 0 and 1 have no cells: the left arm hits columns 3 and 2 only.
        {"row on a board using columns 2..9", true, {"..oooooooo", "..oooooooo"}, 1, 4},
        {"row with a missing cell in it", true, {"ooo.oo", "oooooo"}, 0, 1},
        {"column from the middle", false, {"ooo", "ooo", "ooo", "ooo", "ooo"}, 2, 1},
        {"column from the bottom row", false, {"oo", "oo", "oo", "oo"}, 3, 0},
    };
    for (const LineCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(load(LevelSketch::single(tc.map, {}))) << loadError;
        fillWithProbes({tc.row, tc.col});
        const float delay = tc.horizontal
                                ? HorizontalCandySprite::destroyHorizontally(
                                      tc.row, tc.col, board, 3, ExplosionReason::Match, false, false)
                                : VerticalCandySprite::destroyVertically(
                                      tc.row, tc.col, board, 3, ExplosionReason::Match, false, false);
        EXPECT_FLOAT_EQ(delay, tc.horizontal ? kRowBase : kColumnBase);
        expectLineHits(tc.horizontal, tc.row, tc.col, tc.horizontal ? kRowBase : kColumnBase);
    }
}

// The candies beside a line are pushed away from it by a third of a cell and
// spring back; a candy whose cell holds it (tie, chain) stays put.
TEST_F(SpecialLineTest, ShockWavePushesTheParallelLinesAsideAndBack) {
    struct ShockCase {
        const char* name;
        bool horizontal;
        pro::IntVec2 centre;
        pro::IntVec2 watched;
        engine::Vec2 direction;  // unit direction of the push
        bool locked;
    };
    const ShockCase cases[] = {
        {"row: the candy above goes up", true, {1, 1}, {0, 2}, {0.0f, 1.0f}, false},
        {"row: the candy below goes down", true, {1, 1}, {2, 3}, {0.0f, -1.0f}, false},
        {"column: the left candy goes left", false, {1, 1}, {2, 0}, {-1.0f, 0.0f}, false},
        {"column: the right candy goes right", false, {1, 1}, {0, 2}, {1.0f, 0.0f}, false},
        {"a tied candy is not pushed", true, {1, 1}, {0, 2}, {0.0f, 1.0f}, true},
    };
    for (const ShockCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(load(LevelSketch::filled(3, 4))) << loadError;
        fillWithProbes(tc.centre);
        if (tc.locked) board->getCell(tc.watched)->fallLocks = 1;
        HitProbe* watched = probeAt(tc.watched.row, tc.watched.col);
        const engine::Vec2 rest = watched->getPosition();
        if (tc.horizontal)
            HorizontalCandySprite::destroyHorizontally(tc.centre.row, tc.centre.col, board, 1,
                                                       ExplosionReason::Match, false, false);
        else
            VerticalCandySprite::destroyVertically(tc.centre.row, tc.centre.col, board, 1,
                                                   ExplosionReason::Match, false, false);
        // The watched candy is beside the k-th cell of the line: its push starts
        // 2 steps before that cell's hit.
        const int k = tc.horizontal ? std::abs(tc.watched.col - tc.centre.col)
                                    : std::abs(tc.watched.row - tc.centre.row);
        const float start = (tc.horizontal ? kRowBase : kColumnBase) + 0.06f * static_cast<float>(k - 2);
        float furthest = 0.0f;
        float movedBeforeStart = 0.0f;
        for (int f = 1; f <= 90; ++f) {
            step(1);
            const engine::Vec2 d = watched->getPosition() - rest;
            const float along = d.x * tc.direction.x + d.y * tc.direction.y;
            if (static_cast<float>(f) * kStep < start - kStep)
                movedBeforeStart = std::max(movedBeforeStart, d.length());
            furthest = std::max(furthest, along);
            EXPECT_NEAR(d.x * tc.direction.y - d.y * tc.direction.x, 0.0f, 1e-3f) << "pushed sideways";
        }
        EXPECT_EQ(movedBeforeStart, 0.0f);
        if (tc.locked) {
            EXPECT_EQ(furthest, 0.0f);
        } else {
            // The turn at the far end falls between two frames: the furthest frame
            // lies within one step of it.
            const float bump = 0.33f * layer->getCellSize().width;
            EXPECT_GT(furthest, bump * 0.85f);
            EXPECT_LE(furthest, bump + 1e-3f);
        }
        EXPECT_NEAR((watched->getPosition() - rest).length(), 0.0f, 1e-3f) << "not back at rest";
    }
}

// The function written by the combination of two specials picks the blast: a
// cross fires both lines at once and returns the second one's delay.
TEST_F(SpecialLineTest, FunctionSelectsTheBlast) {
    struct FunctionCase {
        CandyType type;
        CandyFunction function;
        float delay;
        bool row;
        bool column;
        bool bombLines;
    };
    const FunctionCase cases[] = {
        {CandyType::Horizontal, CandyFunction::None, kRowBase, true, false, false},
        {CandyType::Vertical, CandyFunction::None, kColumnBase, false, true, false},
        {CandyType::Horizontal, CandyFunction::Cross, kColumnBase, true, true, false},
        {CandyType::Vertical, CandyFunction::Cross, kRowBase, true, true, false},
        {CandyType::Horizontal, CandyFunction::Absorbed, 0.0f, false, false, false},
        {CandyType::Vertical, CandyFunction::Absorbed, 0.0f, false, false, false},
        {CandyType::Horizontal, CandyFunction::BombLineH, 1.3f, false, false, true},
        {CandyType::Vertical, CandyFunction::BombLineV, 1.3f, false, false, true},
    };
    for (const FunctionCase& tc : cases) {
        SCOPED_TRACE("type " + std::to_string(toInt(tc.type)) + ", function " +
                     std::to_string(toInt(tc.function)));
        TearDown();
        SetUp();
        ASSERT_TRUE(load(LevelSketch::filled(5, 5))) << loadError;
        fillWithProbes({2, 2});
        CandySprite* striped = put(2, 2, CandyKind(tc.type));
        ASSERT_NE(striped, nullptr);
        striped->function = tc.function;
        EXPECT_FLOAT_EQ(striped->destroyByFunction(5, ExplosionReason::Match, false, false,
                                                   ExplosionReason::Match, CandyColor::None),
                        tc.delay);
        int rowHits = 0;
        int columnHits = 0;
        int otherHits = 0;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                if (HitProbe* p = probeAt(r, c)) {
                    const int n = static_cast<int>(p->hits.size());
                    (r == 2 ? rowHits : c == 2 ? columnHits : otherHits) += n;
                }
        EXPECT_EQ(rowHits, tc.row ? 4 : 0);
        EXPECT_EQ(columnHits, tc.column ? 4 : 0);
        EXPECT_EQ(otherHits, 0);
        // Bomb lines wait before they fire and hold the board's flyingCount meanwhile.
        EXPECT_EQ(board->flyingCount, tc.bombLines ? 1 : 0);
    }
}

// The two rockets of a line show their own pictures, and other ones when a
// rainbow's wave set the line off.
TEST_F(SpecialLineTest, RocketsOfARainbowWaveLookDifferent) {
    ASSERT_TRUE(load(LevelSketch::filled(3, 3))) << loadError;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("match/images/img_candy.plist"));
    for (const bool horizontal : {true, false})
        for (const ExplosionReason reason : {ExplosionReason::Match, ExplosionReason::Rainbow}) {
            SCOPED_TRACE(std::string(horizontal ? "row" : "column") +
                         (reason == ExplosionReason::Rainbow ? ", rainbow wave" : ""));
            engine::Node* effects = layer->getLayer(BoardServices::kZEffects);
            const size_t before = effects->getChildren().size();
            if (horizontal)
                HorizontalCandySprite::destroyHorizontally(1, 1, board, 1, reason, false, false);
            else
                VerticalCandySprite::destroyVertically(1, 1, board, 1, reason, false, false);
            std::vector<engine::SpriteFrame*> shown;
            for (size_t i = before; i < effects->getChildren().size(); ++i)
                if (auto* rocket = dynamic_cast<engine::Sprite*>(
                        pro::Util::getChildByName(effects->getChildren()[i], "rocket")))
                    shown.push_back(rocket->getSpriteFrame());
            const bool rainbow = reason == ExplosionReason::Rainbow;
            const std::vector<engine::SpriteFrame*> expected = {
                frames->getSpriteFrameByName(rainbow ? "match/images/effect/boom2.png"
                                                     : "match/images/effect/boom1.png"),
                frames->getSpriteFrameByName(rainbow ? "match/images/effect/boom4.png"
                                                     : "match/images/effect/boom3.png")};
            EXPECT_EQ(shown, expected);
        }
    step(90);  // the effects play out and go back to their pools
    frames->removeSpriteFramesFromFile("match/images/img_candy.plist");
}

// An element that blocks lines: it takes the hit and stops the rocket, the cells
// behind it are left alone, and the blocked effect shows where the rocket ended.
class BlockingProbe : public HitProbe {
public:
    static BlockingProbe* create() { return engine::createObject<BlockingProbe>(); }
    bool isLinearBlockable() const override { return true; }

protected:
    ENGINE_ALLOW_CREATE;
    BlockingProbe() = default;
};

TEST_F(SpecialLineTest, ABlockingElementStopsTheRocket) {
    ASSERT_TRUE(load(LevelSketch::filled(1, 6))) << loadError;
    fillWithProbes({0, 1});
    clearCandy(0, 3);
    BlockingProbe* wall = BlockingProbe::create();
    wall->retain();  // the pooled element's reference
    (void)wall->initWithKind(CandyKind(CandyType::Color, CandyColor::Color1), board);
    layer->addChildCandy(0, 3, wall, board);
    wall->row = 0;
    wall->col = 3;
    board->setCandy(0, 3, wall);

    engine::Node* effects = layer->getLayer(BoardServices::kZEffects);
    HorizontalCandySprite::destroyHorizontally(0, 1, board, 1, ExplosionReason::Match, false, false);
    EXPECT_EQ(probeAt(0, 0)->hits.size(), 1u);
    EXPECT_EQ(probeAt(0, 2)->hits.size(), 1u);
    ASSERT_EQ(wall->hits.size(), 1u);
    EXPECT_NEAR(wall->hits[0].delay, kRowBase + 2 * 0.06f, 1e-5f);
    EXPECT_TRUE(probeAt(0, 4)->hits.empty());
    EXPECT_TRUE(probeAt(0, 5)->hits.empty());

    // The right rocket stopped after two cells: its blocked effect stands at the
    // near edge of the blocking cell once the rocket got there.
    const engine::Vec2 edge = layer->getCellPos(board, 0.0f, 2.5f);
    bool shown = false;
    for (int f = 0; f < 60 && !shown; ++f) {
        step(1);
        for (engine::Node* child : effects->getChildren())
            shown = shown || (child->getPosition().distance(edge) < 1e-3f && child->getRotation() == 0.0f);
    }
    EXPECT_TRUE(shown);
    step(90);
}

}  // namespace
