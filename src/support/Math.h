// Random and ordering helpers for the game's rules. Every random choice of the
// game goes through here, on the C library's rand(), so a seed replays a game.
#pragma once

#include <functional>

#include "engine/Types.h"

namespace pro {

class Math {
public:
    // Seeds rand() with the current time in seconds; once, at start-up.
    static void randomize();
    static void seed(unsigned int s);

    // True when rand() is even.
    static bool random();
    // [0, n); 0 when n < 1.
    static int random(int n);
    // [a, b); a when b <= a.
    static int random(int a, int b);
    // a + (b - a) * (rand() % 4096) / 4095: both ends reachable.
    static float random(float a, float b);
    // Weighted index: an entry of weight 0 is never chosen except the last, which is
    // the fallback whenever no earlier entry is. 0 when n <= 1.
    static int random(int n, const int* weights);

    // Index of the first maximum; -1 when n < 1.
    static int getMaxIndex(const int* values, int n);
    // Index of the first minimum among the values that pass the filter; -1 when none passes.
    static int getMinIndex(const float* values, int n, const std::function<bool(float)>& filter);
    // Writes 0..n-1 into indices, then exchange-sorts values and applies every swap to
    // indices too. Not stable.
    static void sort(int* values, int n, int* indices, bool ascending);

    // Degrees of a vector, 0 pointing up and growing clockwise.
    static float getRotation(const engine::Vec2& v);
    static float getRotation(const engine::Vec2& from, const engine::Vec2& to);
    // Unit vector of a rotation in degrees; the inverse of getRotation.
    static engine::Vec2 getVector(float degrees);
};

}  // namespace pro
