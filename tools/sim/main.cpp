// glimmerby-sim: the game without a screen. `play` plays one scripted game and
// dumps the end state (and the event trace); `bot` plays many games and sums them
// up. The logic lives in the glimmerby_sim library (tools/sim/lib); this file only
// reads the command line and chooses the output streams.
//
// Exit code: 0 done, 1 the game could not be played, 2 bad arguments, 128 + the
// signal when SIGTERM or SIGINT stopped the run (play still writes the dump and
// the trace of the game as far as it got; the bot passes the stop on to its
// worker processes and waits for them).
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

#include "SimBot.h"
#include "SimDump.h"
#include "SimGame.h"
#include "SimOptions.h"
#include "SimReport.h"
#include "engine/StopSignal.h"

namespace {

// The one line on stderr and the exit code; a run that SIGTERM or SIGINT ended
// says so instead, with 128 + the signal.
int fail(const std::string& why, int code) {
    if (const int signal = engine::stopSignal()) {
        std::fprintf(stderr, "glimmerby-sim: stopped by %s\n", engine::stopSignalName(signal));
        return engine::stopExitCode(signal);
    }
    std::fprintf(stderr, "glimmerby-sim: %s\n", why.c_str());
    return code;
}

// This program's own path, for the bot's worker processes.
std::string selfPath(const char* argv0) {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return argv0;
    buf[n] = '\0';
    return buf;
}

int runPlay(const sim::PlayOptions& options) {
    std::ofstream traceFile;
    std::ostream* trace = nullptr;
    if (options.trace == "-") {
        trace = &std::cout;
    } else if (!options.trace.empty()) {
        traceFile.open(options.trace, std::ios::binary | std::ios::trunc);
        if (!traceFile) return fail(options.trace + ": cannot write the trace", 1);
        trace = &traceFile;
    }
    sim::SimGame game;
    std::string error;
    bool ok = game.start(options.common, trace, &error);
    for (size_t i = 0; ok && i < options.moves.size(); ++i) ok = game.perform(options.moves[i], &error);
    ok = ok && game.finish(&error);
    const bool stopped = !ok && engine::stopSignal() && game.layer();
    if (!ok && !stopped) return fail(error, 1);
    if (options.dump == "-") {
        sim::writeDump(game, std::cout);
    } else {
        std::ofstream dump(options.dump, std::ios::binary | std::ios::trunc);
        if (!dump) return fail(options.dump + ": cannot write the dump", 1);
        sim::writeDump(game, dump);
        if (!dump) return fail(options.dump + ": writing the dump failed", 1);
    }
    if (traceFile.is_open() && !traceFile.flush())
        return fail(options.trace + ": writing the trace failed", 1);
    return stopped ? fail(error, 1) : 0;
}

// A progress bar on stderr when it is a terminal, with the time left once a game
// has finished; nothing otherwise.
std::function<void(int, int)> progressBar(bool bar, bool timeLeft) {
    const auto began = std::chrono::steady_clock::now();
    return [bar, timeLeft, began](int done, int total) {
        if (!bar) return;
        const int width = 40;
        const int filled = total > 0 ? done * width / total : width;
        std::string left;
        if (timeLeft && done > 0 && done < total) {
            const double spent =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            const int seconds = static_cast<int>(spent / done * (total - done) + 0.5);
            char buf[32];
            std::snprintf(buf, sizeof buf, "  %d:%02d left ", seconds / 60, seconds % 60);
            left = buf;
        }
        std::fprintf(stderr, "\r[%s%s] %d/%d%s", std::string(static_cast<size_t>(filled), '#').c_str(),
                     std::string(static_cast<size_t>(width - filled), ' ').c_str(), done, total,
                     left.c_str());
        if (done == total) std::fputc('\n', stderr);
        std::fflush(stderr);
    };
}

int runBot(const sim::BotOptions& options, const char* argv0) {
    std::string error;
    if (options.worker) return sim::runBotWorker(options, std::cout, &error) ? 0 : 1;
    const bool bar = isatty(STDERR_FILENO) != 0;
    const auto progress = progressBar(bar, false);
    sim::BotSummary summary;
    if (!sim::runBot(options, selfPath(argv0), &summary, &error, progress)) {
        if (bar) std::fputc('\n', stderr);
        return fail(error, 1);
    }
    sim::writeSummary(summary, options.json, std::cout);
    return 0;
}

int runReport(const sim::ReportOptions& options, const char* argv0) {
    const bool bar = isatty(STDERR_FILENO) != 0;
    std::vector<sim::PolicyStats> stats;
    std::string error;
    if (!sim::runReport(options, selfPath(argv0), &stats, &error, progressBar(bar, true))) {
        if (bar) std::fputc('\n', stderr);
        return fail(error, 1);
    }
    if (!sim::writeReportFiles(options, stats, &error)) return fail(error, 1);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    engine::installStopSignals();
    sim::Options options;
    std::string error;
    if (!sim::parseOptions(argc, argv, &options, &error)) return fail(error, 2);
    switch (options.command) {
        case sim::Command::Help:
            std::cout << sim::helpText(options.helpFor);
            return 0;
        case sim::Command::Play:
            return runPlay(options.play);
        case sim::Command::Bot:
            return runBot(options.bot, argv[0]);
        case sim::Command::Report:
            return runReport(options.report, argv[0]);
        case sim::Command::None:
            break;
    }
    return fail("nothing to do (see glimmerby-sim --help)", 2);
}
