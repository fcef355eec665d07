// The wall clock for saved-data time stamps (when a life was spent, when the rate
// prompt was shown). Game rules never read the wall clock except through here, so
// tests and replays can pin the time.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class Clock {
public:
    // Seconds since the Unix epoch: the override's answer when one is set.
    static int64_t nowSeconds();

    // Replaces the system clock (an empty function clears the override).
    static void setOverride(std::function<int64_t()> now);
    static void clearOverride();
};

}  // namespace engine
