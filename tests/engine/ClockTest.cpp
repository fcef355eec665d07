#include "engine/Clock.h"

#include <gtest/gtest.h>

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
    const int64_t before = int64_t(std::time(nullptr));
    const int64_t now = Clock::nowSeconds();
    EXPECT_GE(now, before);
    EXPECT_LE(now, int64_t(std::time(nullptr)));

    Clock::setOverride([] { return int64_t(5); });
    Clock::setOverride({});  // an empty override is the system clock too
    EXPECT_GE(Clock::nowSeconds(), before);
}

}  // namespace
