#include "engine/StopSignal.h"

#include <atomic>
#include <csignal>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <unistd.h>
#define GLIMMERBY_HAVE_SIGACTION 1
#endif

namespace engine {

namespace {

std::atomic<int> gStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may only touch lock-free atomics");

#ifdef GLIMMERBY_HAVE_SIGACTION
std::atomic<bool> gInstalled{false};

extern "C" void onStopSignal(int signal) {
    int none = 0;
    if (!gStopSignal.compare_exchange_strong(none, signal)) _exit(128 + signal);  // the second one
}
#endif

}  // namespace

void installStopSignals() {
#ifdef GLIMMERBY_HAVE_SIGACTION
    if (gInstalled.exchange(true)) return;
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking wait returns EINTR and looks at the flag
    for (const int signal : {SIGTERM, SIGINT}) {
        // A signal the parent set to be ignored stays ignored (a shell's background
        // job is not meant to hear the terminal's Ctrl-C).
        struct sigaction before = {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
#endif
}

int stopSignal() { return gStopSignal.load(); }

const char* stopSignalName(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        default:
            return "a signal";
    }
}

int stopExitCode(int signal) { return 128 + signal; }

void requestStopForTesting(int signal) { gStopSignal.store(signal); }

void clearStopForTesting() { gStopSignal.store(0); }

}  // namespace engine
