// Every shipped level played headless for a few dozen moves, and the developer
// gallery, log no "no animation … to play": every animation the game asks a
// timeline for by name is in its document. (Elements skip a missing animation
// silently; tests/content/ElementLookupsTest.cpp checks those names.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

using namespace std::chrono_literals;

int shippedLevelCount() {
    const std::string catalogue =
        testing_support::readFile(GLIMMERBY_SOURCE_DIR "/assets/match_data/level/levels.txt");
    const std::regex entry("\"name\"\\s*:");
    return static_cast<int>(std::distance(std::sregex_iterator(catalogue.begin(), catalogue.end(), entry),
                                          std::sregex_iterator()));
}

TEST(ShippedPlayLog, NoLevelAndNotTheGalleryAsksForAnAnimationItsDocumentLacks) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string dir = ::testing::TempDir() + "shipped-play-log";
    std::filesystem::create_directories(dir);
    const int levels = shippedLevelCount();
    ASSERT_GE(levels, 12);
    std::vector<std::vector<std::string>> runs;
    for (int n = 1; n <= levels; ++n)
        runs.push_back({GLIMMERBY_APP_PATH, "--headless", "--level", std::to_string(n), "--seed", "7",
                        "--moves", "any*30", "--frames", "3000"});
    runs.push_back({GLIMMERBY_APP_PATH, "--headless", "--gallery", "--frames", "600"});
    int played = 0;
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(args[3]);
        testing_support::ChildProcess run(args, dir + "/out.txt", dir + "/err.txt");
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitFor(120s)) << "still running after two minutes";
        EXPECT_EQ(run.exitCode(), 0) << run.errText();
        const std::string text = run.errText();
        std::istringstream err(text);
        std::string line;
        while (std::getline(err, line)) EXPECT_EQ(line.find("no animation"), std::string::npos) << line;
        // The moves really were played (the program logs each one): ten of them, or
        // fewer when the level was already won or lost (the host hears event 1 or 2).
        const bool ended = text.find("host: level " + args[3] + ", event 1") != std::string::npos ||
                           text.find("host: level " + args[3] + ", event 2") != std::string::npos;
        if (args[2] == "--level" && (text.find("move 10:") != std::string::npos ||
                                     (ended && text.find("move 1:") != std::string::npos)))
            ++played;
    }
    EXPECT_EQ(played, levels) << "every level plays ten moves, or is won or lost after its first";
}

}  // namespace
