/*
 * Answers time queries from a replaceable function, falling back to the system clock, with one
 * mutex guarding the shared function.
 */
#include "engine/Clock.h"

#include <chrono>
#include <mutex>
#include <utility>

namespace engine {

namespace {

// Host callbacks may stamp times from their own threads.
std::mutex& overrideMutex() {
    static std::mutex m;
    return m;
}

std::function<int64_t()>& currentOverride() {
    static std::function<int64_t()> fn;
    return fn;
}

}  // namespace

int64_t Clock::nowSeconds() {
    std::function<int64_t()> fn;
    {
        // Copied under the lock but called after it is released, so an override may itself call
        // setOverride() without deadlocking.
        std::lock_guard<std::mutex> lock(overrideMutex());
        fn = currentOverride();
    }
    if (fn) return fn();
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::setOverride(std::function<int64_t()> now) {
    std::lock_guard<std::mutex> lock(overrideMutex());
    currentOverride() = std::move(now);
}

// An empty function tests false in nowSeconds().
void Clock::clearOverride() { setOverride({}); }

}  // namespace engine
