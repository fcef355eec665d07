// Every shipped level played headless for a few dozen moves, and the developer
// gallery, log no "no animation … to play": every animation the game asks a
// timeline for by name is in its document. (Elements skip a missing animation
// silently; tests/content/ElementLookupsTest.cpp checks those names.)
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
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

// The moves of shipped level n (its "movecount").
int movesOf(int n) {
    const std::string level = testing_support::readFile(GLIMMERBY_SOURCE_DIR "/assets/match_data/level/" +
                                                        std::to_string(n) + ".txt");
    std::smatch m;
    const std::regex count("\"movecount\"\\s*:\\s*([0-9]+)");
    return std::regex_search(level, m, count) ? std::stoi(m[1].str()) : 0;
}

TEST(ShippedPlayLog, NoLevelAndNotTheGalleryAsksForAnAnimationItsDocumentLacks) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // A folder of this process's own: another run of the suite may play at the same time.
    const std::string dir = ::testing::TempDir() + "shipped-play-log-" + std::to_string(getpid());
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
        // The moves really were played (the program logs each one): ten of them (all
        // of a level's moves when it has fewer), or fewer when the level was already
        // won or lost (the host hears event 1 or 2).
        if (args[2] != "--level") continue;
        const int moves = std::min(10, movesOf(std::stoi(args[3])));
        const bool ended = text.find("host: level " + args[3] + ", event 1") != std::string::npos ||
                           text.find("host: level " + args[3] + ", event 2") != std::string::npos;
        if (text.find("move " + std::to_string(moves) + ":") != std::string::npos ||
            (ended && text.find("move 1:") != std::string::npos))
            ++played;
    }
    EXPECT_EQ(played, levels)
        << "every level plays ten moves (or all it has), or is won or lost after its first";
}

}  // namespace
