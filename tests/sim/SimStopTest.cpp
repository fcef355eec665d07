// glimmerby-sim ends on SIGTERM and SIGINT: a scripted game stops stepping and
// still writes its dump as far as it got; the bot passes the stop on to its
// worker processes and waits for them before it ends. Both exit with 128 + the
// signal and one line saying what stopped them.
#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"

namespace {

using namespace std::chrono_literals;

using testing_support::readFile;

std::string freshDir(const std::string& name) {
    const std::string dir = ::testing::TempDir() + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The processes whose parent is `parent`, from /proc.
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string stat = readFile(entry.path().string() + "/stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 2));
        char state = 0;
        pid_t ppid = 0;
        fields >> state >> ppid;
        if (ppid == parent) children.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return children;
}

TEST(SimStop, AScriptedGameStopsAndStillWritesItsDump) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        const std::string dir = freshDir("sim-stop-play-" + std::to_string(signal));
        const std::string trace = dir + "/trace.jsonl";
        // A wait of days of game time: only the signal ends it soon.
        testing_support::ChildProcess sim(
            {GLIMMERBY_SIM_PATH, "play", "1", "--moves", "wait:1000000", "--max-seconds", "10000000",
             "--dump", dir + "/dump.json", "--trace", trace},
            dir + "/out.txt", dir + "/err.txt");
        ASSERT_TRUE(sim.started());
        std::this_thread::sleep_for(500ms);  // well into the wait, which takes minutes
        ASSERT_TRUE(sim.running()) << sim.errText();
        sim.signal(signal);
        ASSERT_TRUE(sim.waitFor(10s)) << "still running 10 s after the signal";
        EXPECT_EQ(sim.exitCode(), 128 + signal) << sim.errText();
        const std::string err = sim.errText();
        EXPECT_EQ(err, std::string("glimmerby-sim: stopped by ") +
                           (signal == SIGTERM ? "SIGTERM" : "SIGINT") + "\n");
        EXPECT_NE(readFile(dir + "/dump.json").find("\"state\":\"playing\""), std::string::npos)
            << "the dump of the game as far as it got";
        EXPECT_NE(readFile(trace).find("\"create\""), std::string::npos) << "the trace as far as it got";
    }
}

TEST(SimStop, TheBotStopsItsWorkersAndWaitsForThem) {
    const std::string dir = freshDir("sim-stop-bot");
    testing_support::ChildProcess bot({GLIMMERBY_SIM_PATH, "bot", "1", "--runs", "1000000", "--jobs", "2"},
                                      dir + "/out.txt", dir + "/err.txt");
    ASSERT_TRUE(bot.started());
    std::vector<pid_t> workers;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            workers = childrenOf(bot.pid());
            return workers.size() == 2 || !bot.running();
        },
        30s));
    ASSERT_TRUE(bot.running()) << bot.errText();
    bot.signal(SIGTERM);  // the parent only, as a service manager or `timeout` sends it
    ASSERT_TRUE(bot.waitFor(10s)) << "still running 10 s after the signal";
    EXPECT_EQ(bot.exitCode(), 128 + SIGTERM) << bot.errText();
    EXPECT_EQ(bot.errText(), "glimmerby-sim: stopped by SIGTERM\n");
    for (const pid_t worker : workers)
        EXPECT_NE(kill(worker, 0), 0) << "worker " << worker << " outlived the bot (or was never reaped)";
}

}  // namespace
