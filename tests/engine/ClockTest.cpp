#include "engine/Clock.h"

#include <gtest/gtest.h>

#include <chrono>

#include <ctime>

namespace {

using engine::Clock;

TEST(Clock, AnOverrideReplacesTheSystemClockUntilCleared) {
    int64_t fake = 1700000000;
    Clock::setOverride([&fake] { return fake; });
    EXPECT_EQ(Clock::nowSeconds(), 1700000000);
    fake += 3600;  // the override is asked every time, not sampled once
    EXPECT_EQ(Clock::nowSeconds(), 1700003600);

    Clock::clearOverride();
    // time() reads a coarser clock that may lag a few milliseconds behind, so the
    // bounds come from the same clock the game uses.
    auto systemSeconds = [] {
        using namespace std::chrono;
        return int64_t(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
    };
    const int64_t before = systemSeconds();
    const int64_t now = Clock::nowSeconds();
    EXPECT_GE(now, before);
    EXPECT_LE(now, systemSeconds());

    Clock::setOverride([] { return int64_t(5); });
    Clock::setOverride({});  // an empty override is the system clock too
    EXPECT_GE(Clock::nowSeconds(), before);
}

}  // namespace
