// The glimmerby program ends on SIGTERM and SIGINT as it ends at its last frame:
// the loop stops, the settings are saved to the chosen file, the exit code is
// 128 + the signal. A headless run used to go on through both.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ChildProcess.h"

namespace {

using namespace std::chrono_literals;

using testing_support::readFile;

TEST(StopSignal, AHeadlessRunEndsOnTheSignalWithItsSettingsSaved) {
    // The desktop build draws offscreen and plays into silence here.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        const std::string dir = ::testing::TempDir() + "glimmerby-stop-" + std::to_string(signal);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::string settings = dir + "/settings.json";
        testing_support::ChildProcess game({GLIMMERBY_APP_PATH, "--headless", "--level", "1", "--frames",
                                            "2147483647", "--seed", "1", "--settings", settings},
                                           dir + "/out.txt", dir + "/err.txt");
        ASSERT_TRUE(game.started());
        // Starting the first level spends a life: the saved data writes it (the
        // full count of five is written at start-up, before the level opens).
        const std::string spent = "\"energy\":{\"type\":\"int\",\"value\":4}";
        const bool levelStarted = testing_support::waitUntil(
            [&] { return readFile(settings).find(spent) != std::string::npos || !game.running(); }, 120s);
        ASSERT_TRUE(levelStarted && game.running()) << "the first level never started: " << game.errText();
        game.signal(signal);
        ASSERT_TRUE(game.waitFor(10s)) << "still running 10 s after the signal";
        EXPECT_EQ(game.exitCode(), 128 + signal) << game.errText();
        EXPECT_NE(game.errText().find(signal == SIGTERM ? "stopped by SIGTERM" : "stopped by SIGINT"),
                  std::string::npos)
            << game.errText();
        const std::string saved = readFile(settings);
        EXPECT_NE(saved.find(spent), std::string::npos)
            << "the life spent on the level is on disk: " << saved;
        EXPECT_FALSE(std::filesystem::exists(settings + ".tmp")) << "no half-written settings file";
    }
}

}  // namespace
