// The stop signals: the first SIGTERM or SIGINT is only recorded for the loops to
// see, a second one ends the process at once with 128 + its number, and a signal
// the process was started with set to be ignored stays ignored. Each case runs
// in a child process of its own.
#include "engine/StopSignal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace {

TEST(StopSignalDeathTest, TheFirstSignalIsRecordedTheSecondEndsAtOnce) {
    EXPECT_EXIT(
        {
            engine::installStopSignals();
            std::raise(SIGTERM);
            if (engine::stopSignal() != SIGTERM) std::_Exit(1);  // still running, the stop recorded
            std::raise(SIGINT);
            std::_Exit(0);  // not reached: the second signal ends the process
        },
        ::testing::ExitedWithCode(128 + SIGINT), "");
}

TEST(StopSignalDeathTest, AnIgnoredSignalStaysIgnored) {
    EXPECT_EXIT(
        {
            std::signal(SIGINT, SIG_IGN);  // as a shell starts a background job
            engine::installStopSignals();
            std::raise(SIGINT);
            std::raise(SIGTERM);
            std::_Exit(engine::stopSignal() == SIGTERM ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(StopSignal, NamesAndExitCodes) {
    EXPECT_STREQ(engine::stopSignalName(SIGTERM), "SIGTERM");
    EXPECT_STREQ(engine::stopSignalName(SIGINT), "SIGINT");
    EXPECT_EQ(engine::stopExitCode(SIGTERM), 143);
    EXPECT_EQ(engine::stopExitCode(SIGINT), 130);
}

}  // namespace
