// A level in the text form, as the programs take it: the game plays it from
// --level-file, and the checker draws it with the game's art (--render).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ChildProcess.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kExample = GLIMMERBY_FIXTURE_DIR "/level/example.level";

// The defaults stand for a program that did not start or did not end in time. With -1 and an empty
// text, the checks for exit code 0 and for exit code 1 both fail.
struct Finished {
    int exitCode = -1;
    std::string err;
};

Finished runProgram(const std::vector<std::string>& args, const std::string& name) {
    // The last argument 0 leaves a driver already named in the environment alone, so these values
    // are defaults and a run can still choose another.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string dir = ::testing::TempDir() + "level-file-forms";
    fs::create_directories(dir);
    // The name keeps the output of each run apart in the shared folder, so two tests need
    // different names.
    testing_support::ChildProcess child(args, dir + "/" + name + ".out", dir + "/" + name + ".err");
    Finished r;
    if (!child.started() || !child.waitFor(120s)) return r;
    r.exitCode = child.exitCode();
    r.err = child.errText();
    return r;
}

// Width and height from a PNG's header, or 0 x 0 when the file is no PNG.
std::pair<int, int> pngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The signature takes 8 bytes, the length and type of the first chunk 8 more, then width and
    // height follow at 16 and 20, high byte first. The bytes 00 00 05 00 give 5 * 256 = 1280.
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    // A file shorter than 24 bytes sets the stream's fail state, so it comes back as 0 x 0 as
    // well.
    if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    return {be(16), be(20)};
}

TEST(LevelFileForms, TheGamePlaysALevelInTheTextForm) {
    const Finished r = runProgram({GLIMMERBY_APP_PATH, "--headless", "--level-file", kExample, "--seed", "1",
                                   "--moves", "4,5,R hint*2", "--frames", "900"},
                                  "game");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("refused"), std::string::npos) << r.err;
}

TEST(LevelFileForms, TheGameNamesTheLineOfAFaultInTheTextForm) {
    const std::string level = ::testing::TempDir() + "level-file-forms-bad.level";
    std::ifstream in(kExample);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 17 is the length of the text searched for. If the example level loses that line, find gives
    // npos and replace throws, so the test cannot go on with an unchanged level.
    text.replace(text.find("W = cell, wall-up"), 17, "W = cell, wall-down");
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the game reads it.
    std::ofstream(level) << text;
    const Finished r =
        runProgram({GLIMMERBY_APP_PATH, "--headless", "--level-file", level, "--frames", "10"}, "bad");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("'wall-down' is no feature of a map cell"), std::string::npos) << r.err;
}

TEST(LevelFileForms, TheCheckerDrawsALevelAsTheGameDoes) {
#ifndef GLIMMERBY_TEST_PICTURES
    GTEST_SKIP() << "pictures need the desktop backend (GLIMMERBY_SDL)";
#endif
    const std::string picture = ::testing::TempDir() + "level-file-forms-render.png";
    // A picture left by an earlier run would otherwise let the size check pass without a new
    // drawing.
    fs::remove(picture);
    const Finished r = runProgram({GLIMMERBY_LEVELCHECK_PATH, "--render", kExample, picture}, "render");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(pngSize(picture), std::make_pair(1280, 720));
}

TEST(LevelFileForms, TheCheckerDrawsNoLevelTheGameRefuses) {
    const std::string picture = ::testing::TempDir() + "level-file-forms-refused.png";
    const Finished r = runProgram({GLIMMERBY_LEVELCHECK_PATH, "--render",
                                   GLIMMERBY_FIXTURE_DIR "/level/game/match_data/level/3.txt", picture},
                                  "refused");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("the game refuses this level, so it cannot be drawn"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(picture));
}

}  // namespace
