// The rainbow: which colour it clears, what sets it off, the timing of its beams,
// conversions into specials and the double rainbow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "candies/RainbowCandySprite.h"
#include "candies/SpecialFixture.h"
#include "engine/Director.h"
#include "support/Math.h"
#include "support/Util.h"

namespace {

using testing_support::HitProbe;
using testing_support::kStep;
using testing_support::LevelSketch;

double now() { return engine::Director::getInstance()->getTotalTime(); }

class SpecialRainbowTest : public testing_support::SpecialFixture {
protected:
    // Probes on a 5 x 5 board: `counts[c]` of colour c + 1 in board order, the rest
    // of the cells empty; `destroyingRed` of the colour-1 probes are already breaking.
    void paint(const std::vector<int>& counts, int destroyingRed = 0) {
        ASSERT_TRUE(load(LevelSketch::filled(5, 5))) << loadError;
        int colour = 0;
        int left = counts.empty() ? 0 : counts[0];
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                while (left == 0 && colour + 1 < static_cast<int>(counts.size())) left = counts[++colour];
                if (left == 0) {
                    clearCandy(r, c);
                    continue;
                }
                HitProbe* p = putProbe(r, c, static_cast<CandyColor>(colour + 1));
                --left;
                if (colour == 0 && destroyingRed > 0) {
                    p->state = ElementState::Destroying;
                    --destroyingRed;
                }
            }
    }
};

TEST_F(SpecialRainbowTest, ClearsTheMostCommonColourOrOneOfTwoCloseRivals) {
    struct ColourCase {
        const char* name;
        std::vector<int> counts;
        int destroyingRed;
        std::set<CandyColor> possible;
    };
    const ColourCase cases[] = {
        {"9 red and 8 blue: either", {9, 8, 0, 0, 0, 0, 1}, 0, {CandyColor::Color1, CandyColor::Color2}},
        {"9 red and 7 blue: red", {9, 7, 0, 0, 0, 0, 2}, 0, {CandyColor::Color1}},
        {"blue ahead of red", {3, 6, 4, 0, 0, 0, 5}, 0, {CandyColor::Color2}},
        // Candies that are already breaking do not count: 7 red against 8 blue.
        {"breaking candies left out", {9, 8, 0, 0, 0, 0, 1}, 2, {CandyColor::Color2}},
    };
    for (const ColourCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        TearDown();
        SetUp();
        paint(tc.counts, tc.destroyingRed);
        std::set<CandyColor> seen;
        for (unsigned seed = 1; seed <= 40; ++seed) {
            pro::Math::seed(seed);
            seen.insert(RainbowCandySprite::chooseColor(board));
        }
        EXPECT_EQ(seen, tc.possible);
    }
}

// Lines, bombs, beams and neighbours leave a rainbow standing: the hit is absorbed
// and nothing starts.
TEST_F(SpecialRainbowTest, OnlyItsOwnSwapBoostersMowersAndBonusTimeSetItOff) {
    const struct {
        ExplosionReason reason;
        bool setsOff;
    } cases[] = {
        {ExplosionReason::Match, true},     {ExplosionReason::Booster, true},
        {ExplosionReason::Lawnmower, true}, {ExplosionReason::BonusTime, true},
        {ExplosionReason::Line, false},     {ExplosionReason::Bomb, false},
        {ExplosionReason::Rainbow, false},  {ExplosionReason::Neighbor, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE("reason " + std::to_string(toInt(tc.reason)));
        TearDown();
        SetUp();
        ASSERT_TRUE(load(LevelSketch::filled(3, 3))) << loadError;
        fillWithProbes({1, 1});
        CandySprite* rainbow = put(1, 1, CandyKind(CandyType::Rainbow));
        ASSERT_NE(rainbow, nullptr);
        const float delay =
            rainbow->destroyByFunction(1, tc.reason, false, false, ExplosionReason::Match, CandyColor::None);
        if (tc.setsOff) {
            // Eight probes of colour 1: (8 - 1) x 0.12 + 1.2 s.
            EXPECT_NEAR(delay, 7 * 0.12f + 1.2f, 1e-5f);
            EXPECT_FALSE(rainbow->isVisible());
            EXPECT_EQ(board->busyCount, 1);
        } else {
            EXPECT_LT(delay, 0.0f);
            EXPECT_TRUE(rainbow->isVisible());
            EXPECT_EQ(board->busyCount, 0);
        }
    }
}

// Beams leave 0.12 s apart, but each target's delayed hit makes up the difference:
// every target breaks 1.12 + 0.12 n s after the start. The board stays busy until
// the centre effect has faded.
TEST_F(SpecialRainbowTest, PlainTargetsAreDestroyedTogether) {
    for (const int n : {1, 5, 8}) {
        SCOPED_TRACE(std::to_string(n) + " targets");
        TearDown();
        SetUp();
        ASSERT_TRUE(load(LevelSketch::filled(3, 4))) << loadError;
        fillWithProbes({1, 1});
        std::vector<HitProbe*> targets;
        for (int r = 0, placed = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                if (HitProbe* p = probeAt(r, c)) {
                    p->kind.color = placed < n ? CandyColor::Color3 : CandyColor::Color4;
                    if (placed++ < n) targets.push_back(p);
                }
        const double start = now();
        const float delay =
            RainbowCandySprite::destroyRainbow(1, 1, board, CandyFunction::None, CandyColor::Color3, 2,
                                               ExplosionReason::Match, false, false, nullptr);
        EXPECT_NEAR(delay, static_cast<float>(n - 1) * 0.12f + 1.2f, 1e-5f);
        EXPECT_EQ(board->busyCount, 1);
        stepSeconds(delay - kStep);
        EXPECT_EQ(board->busyCount, 1);
        stepSeconds(0.1f + 2 * kStep);
        EXPECT_EQ(board->busyCount, 0);
        std::vector<float> delays;
        for (HitProbe* p : targets) {
            ASSERT_EQ(p->hits.size(), 1u);
            EXPECT_EQ(p->hits[0].reason, ExplosionReason::Rainbow);
            EXPECT_EQ(p->hits[0].score, 500);
            EXPECT_NEAR(p->hits[0].at - start + p->hits[0].delay, 1.12 + 0.12 * n, kStep);
            delays.push_back(p->hits[0].delay);
        }
        // The last beam's target gets the shortest wait.
        std::sort(delays.begin(), delays.end());
        for (int i = 0; i < n; ++i) EXPECT_NEAR(delays[i], 0.12f * static_cast<float>(i + 1), 1e-5f);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                if (HitProbe* p = probeAt(r, c); p && p->kind.color == CandyColor::Color4) {
                    EXPECT_TRUE(p->hits.empty());
                }
    }
}

// A rainbow with a bomb turns every candy of the colour into a bomb marked as a
// rainbow's; the bombs then go off one after another, 0.06 s apart, from
// 1.12 + 0.12 n s on.
TEST_F(SpecialRainbowTest, ConvertedSpecialsGoOffOneAfterAnother) {
    ASSERT_TRUE(load(LevelSketch::filled(5, 7))) << loadError;
    ASSERT_TRUE(
        setCandies("4 1 5 1 4 1 5\n"
                   "5 4 1 5 4 3 4\n"
                   "1 5 4 1 5 4 1\n"
                   "4 1 5 4 1 5 3\n"
                   "3 4 1 5 4 1 5"));
    const pro::IntVec2 targets[] = {{1, 5}, {3, 6}, {4, 0}};
    const double start = now();
    RainbowCandySprite::destroyRainbow(2, 3, board, CandyFunction::RainbowBomb, CandyColor::Color3, 4,
                                       ExplosionReason::Match, false, false, nullptr);
    std::vector<double> wentOff(3, -1.0);
    std::vector<engine::RefPtr<CandySprite>> bombs(3);
    for (int f = 0; f < 150; ++f) {
        step(1);
        for (int i = 0; i < 3; ++i) {
            CandySprite* e = candyAt(targets[i].row, targets[i].col);
            if (!bombs[i] && e && e->kind.type == CandyType::Bomb) {
                bombs[i] = e;
                engine::Node* body = pro::Util::getChildByName(e, "body");
                ASSERT_NE(body, nullptr);
                EXPECT_FALSE(pro::Util::getChildByName(body, "normal")->isVisible());
                EXPECT_TRUE(pro::Util::getChildByName(body, "rainbow")->isVisible());
            }
            if (bombs[i] && bombs[i]->destroying && wentOff[i] < 0.0) wentOff[i] = now() - start;
        }
    }
    for (int i = 0; i < 3; ++i) EXPECT_NE(bombs[i], nullptr) << "target " << i << " was not converted";
    std::sort(wentOff.begin(), wentOff.end());
    // Two chained waits (the beam's, then the special's delayed hit) each end on a
    // frame boundary: up to two steps late.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(wentOff[i], 1.12 + 0.12 * 3 + 0.06 * i, 2 * kStep) << i;
}

// Two rainbows: every candy is hit after 1.9166666 s plus 0.06 s per cell of
// distance, for the rainbow reason.
TEST_F(SpecialRainbowTest, DoubleRainbowHitsEveryCandyByItsDistance) {
    ASSERT_TRUE(load(LevelSketch::filled(6, 8))) << loadError;
    fillWithProbes({2, 3});
    EXPECT_NEAR(RainbowCandySprite::destroyBigRainbow(2, 3, board, 6, ExplosionReason::Match, false, false),
                1.9166666f, 1e-6f);
    EXPECT_EQ(board->busyCount, 1);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 8; ++c) {
            HitProbe* p = probeAt(r, c);
            if (!p) continue;
            SCOPED_TRACE("cell (" + std::to_string(r) + ", " + std::to_string(c) + ")");
            ASSERT_EQ(p->hits.size(), 1u);
            const float d = std::sqrt(static_cast<float>((r - 2) * (r - 2) + (c - 3) * (c - 3)));
            EXPECT_NEAR(p->hits[0].delay, 1.9166666f + 0.06f * d, 1e-5f);
            EXPECT_EQ(p->hits[0].reason, ExplosionReason::Rainbow);
        }
    // The board is busy while the double rainbow's effect plays.
    stepSeconds(2.0f);
    EXPECT_EQ(board->busyCount, 0);
}

// A rainbow set off among five candies of one colour: it vanishes at once, the
// five break together at 1.72 s, and the rainbow itself is gone at 1.68 s.
TEST_F(SpecialRainbowTest, RainbowDestroysItsFiveTargetsTogether) {
    ASSERT_TRUE(load(LevelSketch::filled(4, 4))) << loadError;
    ASSERT_TRUE(
        setCandies("2 1 3 2\n"
                   "1 _ 4 1\n"
                   "3 2 1 4\n"
                   "2 4 3 2"));
    CandySprite* rainbow = put(1, 1, CandyKind(CandyType::Rainbow));
    ASSERT_NE(rainbow, nullptr);
    engine::RefPtr<CandySprite> keep = rainbow;
    rainbow->destroy(3, ExplosionReason::Match, 0, false, ExplosionReason::Match, CandyColor::None);
    EXPECT_FALSE(rainbow->isVisible());
    const auto times = breakTimes(2.0f);
    const std::pair<int, int> targets[] = {{0, 0}, {0, 3}, {2, 1}, {3, 0}, {3, 3}};
    ASSERT_EQ(times.size(), 6u);  // the rainbow and its five targets
    for (const auto& pos : targets) {
        SCOPED_TRACE("cell (" + std::to_string(pos.first) + ", " + std::to_string(pos.second) + ")");
        ASSERT_TRUE(times.count(pos));
        EXPECT_NEAR(times.at(pos), 1.72f, kStep);
        EXPECT_EQ(times.at(pos), times.at(targets[0]));  // on the same frame
    }
    EXPECT_EQ(rainbow->getParent(), nullptr);
    EXPECT_EQ(board->busyCount, 0);
    EXPECT_EQ(candyText(),
              "_ 1 3 _\n"
              "1 _ 4 1\n"
              "3 _ 1 4\n"
              "_ 4 3 _");
}

// A striped line through a rainbow leaves the rainbow standing.
TEST_F(SpecialRainbowTest, RainbowHitByALineStays) {
    ASSERT_TRUE(load(LevelSketch::filled(3, 5))) << loadError;
    ASSERT_TRUE(
        setCandies("1 2 3 4 1\n"
                   "2 3 _ 1 2\n"
                   "3 4 1 2 3"));
    CandySprite* rainbow = put(1, 4, CandyKind(CandyType::Rainbow));
    CandySprite* striped = put(1, 0, CandyKind(CandyType::Horizontal));
    ASSERT_TRUE(rainbow && striped);
    striped->destroy(1, ExplosionReason::Match, 0, false, ExplosionReason::Match, CandyColor::None);
    step(90);
    EXPECT_EQ(candyAt(1, 4), rainbow);
    EXPECT_EQ(rainbow->state, ElementState::Idle);
    EXPECT_TRUE(rainbow->isVisible());
    EXPECT_EQ(candyText(),
              "1 2 3 4 1\n"
              "_ _ _ _ R\n"
              "3 4 1 2 3");
}

// A beam that reaches a candy under an ice block breaks the ice, not the candy.
TEST_F(SpecialRainbowTest, RainbowTargetUnderIceLosesTheIce) {
    ASSERT_TRUE(load(LevelSketch::filled(3, 3))) << loadError;
    ASSERT_TRUE(
        setCandies("2 1 3\n"
                   "1 _ 1\n"
                   "3 1 2"));
    ASSERT_NE(putTop(0, 0, CandyKind(CandyType::Frozen, CandyColor::None, 1)), nullptr);
    CandySprite* iced = candyAt(0, 0);
    CandySprite* rainbow = put(1, 1, CandyKind(CandyType::Rainbow));
    ASSERT_NE(rainbow, nullptr);
    RainbowCandySprite* r = dynamic_cast<RainbowCandySprite*>(rainbow);
    ASSERT_NE(r, nullptr);
    r->targetColor = CandyColor::Color2;
    rainbow->destroy(3, ExplosionReason::Match, 0, false, ExplosionReason::Match, CandyColor::None);
    step(150);
    EXPECT_EQ(candyAt(0, 0), iced);
    EXPECT_EQ(board->getTopCandies(0, 0).count(), 0);
    EXPECT_EQ(candyText(),
              "2 1 3\n"
              "1 _ 1\n"
              "3 1 _");
}

// Each combination turns the targets into its own kind of special; a rainbow with
// a striped candy makes striped candies of either direction.
TEST_F(SpecialRainbowTest, EachConversionMakesItsSpecial) {
    const struct {
        CandyFunction function;
        std::set<CandyType> made;
    } cases[] = {
        {CandyFunction::Horizontal, {CandyType::Horizontal, CandyType::Vertical}},
        {CandyFunction::Vertical, {CandyType::Horizontal, CandyType::Vertical}},
        {CandyFunction::RainbowBomb, {CandyType::Bomb}},
        {CandyFunction::RainbowMinibomb, {CandyType::Minibomb}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE("function " + std::to_string(toInt(tc.function)));
        TearDown();
        SetUp();
        ASSERT_TRUE(load(LevelSketch::filled(3, 8))) << loadError;
        ASSERT_TRUE(
            setCandies("5 1 5 1 5 1 5 1\n"
                       "1 4 _ 4 1 4 1 4\n"
                       "5 1 5 1 5 1 5 1"));
        RainbowCandySprite::destroyRainbow(1, 2, board, tc.function, CandyColor::Color5, 4,
                                           ExplosionReason::Match, false, false, nullptr);
        // The last of the eight beams arrives at 0.62 + 7 x 0.12 s; its hit effect
        // lasts 0.3 s.
        stepSeconds(0.62f + 7 * 0.12f + 0.3f + 2 * kStep);
        std::set<CandyType> made;
        for (const int r : {0, 2})
            for (int c = 0; c < 8; c += 2) {
                CandySprite* e = candyAt(r, c);
                ASSERT_NE(e, nullptr);
                made.insert(e->kind.type);
            }
        // Eight picks of a direction on the fixed seed give both directions.
        EXPECT_EQ(made, tc.made);
        EXPECT_EQ(candyAt(1, 0)->kind.type, CandyType::Color);  // other colours stay plain
        step(300);
    }
}

}  // namespace
