// Fireworks: the lines a shaped group gives them, and the plain burst.
#include <gtest/gtest.h>

#include <string>

#include "candies/FireworkCandySprite.h"
#include "candies/SpecialFixture.h"

namespace {

using testing_support::HitProbe;
using testing_support::LevelSketch;

class SpecialFireworkTest : public testing_support::SpecialFixture {};

TEST_F(SpecialFireworkTest, FunctionFiresItsRowItsColumnOrBoth) {
    struct FunctionCase {
        CandyFunction function;
        bool countsForGoal;
        float delay;
        int rowHits;
        int columnHits;
    };
    // Each line can score at most one hit on each of 4 probes: row 2 and column 2 have 5 cells,
    // less the centre. Cross expects the delay of Vertical, the longer of the two lines.
    const FunctionCase cases[] = {
        {CandyFunction::Horizontal, false, 0.36666667f, 4, 0},
        {CandyFunction::Vertical, false, 0.39285713f, 0, 4},
        {CandyFunction::Cross, false, 0.39285713f, 4, 4},
        // Without a line function it bursts: quickly when it flies to the goal bar.
        {CandyFunction::None, false, 0.3f, 0, 0},
        {CandyFunction::None, true, 0.13f, 0, 0},
    };
    for (const FunctionCase& tc : cases) {
        SCOPED_TRACE("function " + std::to_string(toInt(tc.function)) + (tc.countsForGoal ? ", a goal" : ""));
        // The framework has already run SetUp once, so tearing down first keeps the calls paired
        // and gives each case a fresh board with empty hit records.
        TearDown();
        SetUp();
        ASSERT_TRUE(load(LevelSketch::filled(5, 5))) << loadError;
        fillWithProbes({2, 2});
        CandySprite* firework = put(2, 2, CandyKind(CandyType::Firework));
        ASSERT_NE(firework, nullptr);
        firework->function = tc.function;
        EXPECT_FLOAT_EQ(firework->destroyByFunction(3, ExplosionReason::Match, tc.countsForGoal, false,
                                                    ExplosionReason::Match, CandyColor::None),
                        tc.delay);
        // Probes record a hit when destroyDelay is called, not when its delay ends, so the totals
        // are complete without stepping the clock.
        int rowHits = 0;
        int columnHits = 0;
        for (int i = 0; i < 5; ++i) {
            // At i = 2 both lookups reach the firework's own cell; it is no HitProbe, so the cast
            // gives null and the centre adds nothing.
            if (HitProbe* p = probeAt(2, i)) rowHits += static_cast<int>(p->hits.size());
            if (HitProbe* p = probeAt(i, 2)) columnHits += static_cast<int>(p->hits.size());
        }
        EXPECT_EQ(rowHits, tc.rowHits);
        EXPECT_EQ(columnHits, tc.columnHits);
    }
}

}  // namespace
