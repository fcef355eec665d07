// Saving survives being killed: a writer process saves the settings over and over
// with growing generations and is killed with SIGKILL at a random moment; after
// every kill the file must load cleanly and hold exactly the last generation the
// writer finished or the one it had started, never a torn, empty or older file.
// A kill leaves the kernel's page cache intact, so this covers a crash of the
// game, not a power cut (which the fsync calls are there for).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/SettingsStore.h"
#include "engine/TempDir.h"

namespace {

using engine::SettingsStore;

// What generation g holds besides its number: a text and bytes whose lengths
// change with g, so that a file cut short or mixed from two generations shows.
std::string payloadText(int g) { return std::string(size_t(g % 97) * 41 + 1, char('a' + g % 26)); }
std::vector<uint8_t> payloadBytes(int g) { return std::vector<uint8_t>(size_t(g % 13) * 7, uint8_t(g)); }

void saveGeneration(SettingsStore& store, int g) {
    store.setIntegerForKey("generation", g);
    store.setStringForKey("text", payloadText(g));
    store.setDataForKey("bytes", payloadBytes(g));
    // Keys that come and go, so that the number of entries changes too.
    if (g % 2 == 0) {
        store.setIntegerForKey("even", g);
    } else {
        store.deleteValueForKey("even");
    }
}

// The writer: saves generation after generation from the one on disk, telling
// the driver through the pipe before each save starts (+g) and after it ended
// (-g). Runs until it is killed.
[[noreturn]] void runWriter(const std::string& path, int pipeOut) {
    SettingsStore store(path);
    int g = store.getIntegerForKey("generation", -1);
    if (g < 0 || !store.lastLoadProblem().empty()) ::_exit(3);
    for (;;) {
        ++g;
        saveGeneration(store, g);
        const int32_t started = g;
        if (::write(pipeOut, &started, sizeof started) != sizeof started) ::_exit(4);
        if (!store.flush()) ::_exit(5);
        const int32_t finished = -g;
        if (::write(pipeOut, &finished, sizeof finished) != sizeof finished) ::_exit(6);
    }
}

TEST(SettingsStoreKill, AWriterKilledAtRandomLeavesTheOldOrTheNewGeneration) {
    constexpr int kTrials = 600;
    enginetest::TempDir dir;
    const std::string path = dir.file("settings.json");
    {
        SettingsStore seed(path);
        saveGeneration(seed, 0);
        ASSERT_TRUE(seed.flush());
    }
    const auto start = std::chrono::steady_clock::now();
    {
        SettingsStore probe(path);
        for (int g = 1; g <= 20; ++g) {
            saveGeneration(probe, g);
            ASSERT_TRUE(probe.flush());
        }
        saveGeneration(probe, 0);
        ASSERT_TRUE(probe.flush());
    }
    // Kills land anywhere from before the first save to a few saves in.
    const auto perSave = (std::chrono::steady_clock::now() - start) / 21;
    const int64_t maxDelayUs =
        std::max<int64_t>(200, 4 * std::chrono::duration_cast<std::chrono::microseconds>(perSave).count());

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int64_t> delayUs(0, maxDelayUs);
    int onDisk = 0;
    int killedMidSave = 0;
    int newBeforeItsAck = 0;  // killed between the rename and the writer's report
    for (int trial = 0; trial < kTrials; ++trial) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            runWriter(path, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, exit " << WEXITSTATUS(status);

        // The last save that ended, and the one under way when the kill came.
        int finished = onDisk;
        int started = onDisk;
        int32_t word = 0;
        while (::read(fds[0], &word, sizeof word) == sizeof word) {
            if (word > 0) started = word;
            if (word < 0) finished = -word;
        }
        ::close(fds[0]);

        SettingsStore after(path);
        ASSERT_EQ(after.lastLoadProblem(), "") << "trial " << trial;
        const int g = after.getIntegerForKey("generation", -1);
        ASSERT_TRUE(g == finished || g == started)
            << "trial " << trial << ": generation " << g << " on disk, writer finished " << finished
            << " and started " << started;
        EXPECT_EQ(after.getStringForKey("text"), payloadText(g)) << "trial " << trial;
        EXPECT_EQ(after.getDataForKey("bytes"), payloadBytes(g)) << "trial " << trial;
        EXPECT_EQ(after.hasKey("even"), g % 2 == 0) << "trial " << trial;
        if (started != finished) ++killedMidSave;
        if (started != finished && g == started) ++newBeforeItsAck;
        onDisk = g;
    }
    // The kills must have landed inside saves often enough to mean something.
    EXPECT_GT(killedMidSave, kTrials / 10) << onDisk << " generations written";
    std::printf(
        "kill test: %d trials, %d killed in the middle of a save (%d after its rename), %d generations, "
        "seed %u\n",
        kTrials, killedMidSave, newBeforeItsAck, onDisk, seed);
}

}  // namespace
