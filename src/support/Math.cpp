/*
 * Draws random values from rand(), finds extremes, sorts while tracking positions, and converts
 * between vectors and degrees. The draws share the state of rand(), so a replay needs the same
 * seed and the same sequence of calls.
 */
#include "support/Math.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace pro {

void Math::randomize() { std::srand(static_cast<unsigned int>(std::time(nullptr))); }

void Math::seed(unsigned int s) { std::srand(s); }

bool Math::random() { return std::rand() % 2 == 0; }

int Math::random(int n) {
    // Returns without drawing, which leaves the rand() sequence where it was and avoids a modulo
    // by zero.
    if (n < 1) return 0;
    return std::rand() % n;
}

int Math::random(int a, int b) {
    if (b <= a) return a;
    return a + std::rand() % (b - a);
}

float Math::random(float a, float b) {
    return a + (b - a) * static_cast<float>(std::rand() % 4096) / 4095.0f;
}

int Math::random(int n, const int* weights) {
    if (n <= 1) return 0;
    int sum = 0;
    for (int i = 0; i < n; ++i) sum += weights[i];
    // Weights {2, 0, 3} give draws 0 to 4: 0 and 1 choose index 0, and 2 to 4 fall through to
    // index 2. A sum below 1 draws nothing.
    int r = sum < 1 ? 0 : std::rand() % sum;
    for (int i = 0; i < n - 1; ++i) {
        r -= weights[i];
        if (r < 0) return i;
    }
    return n - 1;
}

int Math::getMaxIndex(const int* values, int n) {
    int best = -1;
    int bestValue = INT_MIN;
    for (int i = 0; i < n; ++i) {
        // The test on best lets a first value equal to INT_MIN be taken.
        if (best < 0 || values[i] > bestValue) {
            best = i;
            bestValue = values[i];
        }
    }
    return best;
}

int Math::getMinIndex(const float* values, int n, const std::function<bool(float)>& filter) {
    int best = -1;
    float bestValue = FLT_MAX;
    for (int i = 0; i < n; ++i) {
        if (filter && !filter(values[i])) continue;
        if (best < 0 || values[i] < bestValue) {
            best = i;
            bestValue = values[i];
        }
    }
    return best;
}

void Math::sort(int* values, int n, int* indices, bool ascending) {
    for (int i = 0; i < n; ++i) indices[i] = i;
    for (int i = 0; i + 1 < n; ++i) {
        for (int k = i + 1; k < n; ++k) {
            // Ascending {3, 1, 2} ends as {1, 2, 3} with indices {1, 2, 0}, the original
            // positions.
            const bool exchange = ascending ? values[k] < values[i] : values[k] > values[i];
            if (exchange) {
                std::swap(values[i], values[k]);
                std::swap(indices[i], indices[k]);
            }
        }
    }
}

// Passing x before y measures the angle clockwise from up: (1, 0) gives 90 and (0, -1) gives 180.
float Math::getRotation(const engine::Vec2& v) { return std::atan2(v.x, v.y) * 57.29578f; }

float Math::getRotation(const engine::Vec2& from, const engine::Vec2& to) { return getRotation(to - from); }

engine::Vec2 Math::getVector(float degrees) {
    // Turns the clockwise-from-up angle into the counterclockwise-from-right one that cos and sin
    // expect: 90 becomes 0, the vector (1, 0).
    const float theta = (90.0f - degrees) * 3.1415927f / 180.0f;
    return {std::cos(theta), std::sin(theta)};
}

}  // namespace pro
