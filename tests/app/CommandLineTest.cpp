// Bad command lines of every program, run as a user runs them: the exit code
// (2 for a bad argument) and the one line on stderr that names the option or
// the file. Each row is a case that once went wrong or is easy to get wrong:
// a missing value, a folder where a file is wanted, an empty name, a level the
// catalogue does not have (which also used to leak what the start-up had made).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

using namespace std::chrono_literals;

struct Case {
    std::vector<std::string> args;  // args[0]: the program
    int exitCode;
    std::string says;  // part of the one line on stderr
};

TEST(CommandLine, BadArgumentsGetExitCodeTwoAndOneLineNamingThem) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string dir = ::testing::TempDir() + "command-line-cases";
    std::filesystem::create_directories(dir);
    const std::string app = GLIMMERBY_APP_PATH, sim = GLIMMERBY_SIM_PATH, assets = GLIMMERBY_ASSETS_PATH,
                      levelcheck = GLIMMERBY_LEVELCHECK_PATH, leveltext = GLIMMERBY_LEVELTEXT_PATH;
    const Case cases[] = {
        {{app, "--headless", "--level", "999", "--frames", "1"},
         2,
         "glimmerby: there is no level 999: the catalogue has levels 1 to"},
        {{app, "--headless", "--frames", "5", "--screenshot", dir + "/missing/x.png"},
         2,
         "glimmerby: --screenshot: '" + dir + "/missing/x.png' is in a folder that does not exist"},
        {{app, "--level"}, 2, "glimmerby: --level needs a value"},
        {{app, "--headless", "--frames", "5", "--settings", dir}, 2, "is a folder, not a file"},
        {{sim, "play", "1", "--moves-file", dir},
         2,
         "glimmerby-sim: " + dir + ": cannot read the moves file: it is a folder, not a file"},
        {{sim, "play", dir}, 2, "glimmerby-sim: play: the level " + dir + " is a folder, not a file"},
        {{sim, "play", "999"}, 2, "glimmerby-sim: play: there is no level 999 in the catalogue"},
        {{sim, "bot", "1", "--runs"}, 2, "glimmerby-sim: --runs needs a value"},
        {{assets, "--out"}, 2, "glimmerby-assets: --out needs a folder"},
        {{assets, "--check", "--out", dir + "/missing"},
         2,
         "glimmerby-assets: --out " + dir + "/missing is not a folder"},
        {{assets, "--content"}, 2, "glimmerby-assets: --content needs a folder"},
        {{assets, "--content", dir + "/missing", "--check", "--out", dir},
         2,
         "glimmerby-assets: --content " + dir + "/missing is not a folder with the drawings in elements/"},
        {{levelcheck, ""}, 2, "glimmerby-levelcheck: an empty name is no file or folder"},
        {{levelcheck, "--json"}, 2, "glimmerby-levelcheck: no file or folder to check"},
        {{levelcheck, "--render", dir}, 2, "glimmerby-levelcheck: --render needs a level file and a picture"},
        {{levelcheck, "--render", dir, dir + "/x.jpg"}, 2, "--render writes a PNG file: '" + dir + "/x.jpg'"},
        {{levelcheck, "--render", dir, dir + "/x.png"}, 2, "--render: '" + dir + "' is not a level file"},
        {{levelcheck, "--sample", "0", dir},
         2,
         "glimmerby-levelcheck: --sample wants a number from 1 to 100000"},
        {{leveltext, "to-text"}, 2, "glimmerby-leveltext: expected to-text or to-json, the input"},
        {{leveltext, "to-yaml", dir}, 2, "glimmerby-leveltext: unknown command to-yaml"},
        {{leveltext, "to-json", dir}, 1, "glimmerby-leveltext: " + dir + ": cannot be read"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += (line.empty() ? "" : " ") + a;
        SCOPED_TRACE(line);
        testing_support::ChildProcess run(c.args, dir + "/out.txt", dir + "/err.txt");
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitFor(60s)) << "still running after a minute";
        EXPECT_EQ(run.exitCode(), c.exitCode) << run.errText();
        const std::string err = run.errText();
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    }
}

}  // namespace
