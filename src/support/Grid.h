// Board coordinates and directions. Row 0 is the top row and rows grow downward;
// column 0 is the left column. Directions are single bits so that they combine
// into wall sets (TDirection) and neighbour sets (Direction8 used as a bit set).
#pragma once

#include <cstdint>
#include <functional>

namespace pro {

struct IntVec2 {
    int32_t row = 0;
    int32_t col = 0;

    constexpr IntVec2() = default;
    constexpr IntVec2(int32_t r, int32_t c) : row(r), col(c) {}

    constexpr IntVec2 operator+(const IntVec2& o) const { return {row + o.row, col + o.col}; }
    constexpr IntVec2 operator-(const IntVec2& o) const { return {row - o.row, col - o.col}; }
    constexpr bool operator==(const IntVec2& o) const { return row == o.row && col == o.col; }
    constexpr bool operator!=(const IntVec2& o) const { return !(*this == o); }

    static const IntVec2 ZERO;
    static const IntVec2 ONE;
    // Stands for "no position": unset links, missing neighbours.
    static const IntVec2 MINUS_ONE;
};
inline constexpr IntVec2 IntVec2::ZERO{0, 0};
inline constexpr IntVec2 IntVec2::ONE{1, 1};
inline constexpr IntVec2 IntVec2::MINUS_ONE{-1, -1};

enum class Direction : uint32_t { None = 0, Up = 1, Left = 2, Down = 4, Right = 8 };

enum class Direction8 : uint32_t {
    None = 0,
    Up = 1,
    Left = 2,
    Down = 4,
    Right = 8,
    UpLeft = 16,
    DownLeft = 32,
    DownRight = 64,
    UpRight = 128,
};

// Bit set of Direction bits naming cell sides: 1 upper, 2 left, 4 lower, 8 right.
using TDirection = uint32_t;
inline constexpr TDirection kAllSides = 15;
inline constexpr TDirection kHorizontalSides = 2 | 8;  // what a row blast passes
inline constexpr TDirection kVerticalSides = 1 | 4;    // what a column blast passes

constexpr uint32_t toBits(Direction d) { return static_cast<uint32_t>(d); }
constexpr uint32_t toBits(Direction8 d) { return static_cast<uint32_t>(d); }

// The i-th neighbour direction: 0..3 up, left, down, right; 4..7 up-left,
// down-left, down-right, up-right.
constexpr Direction8 directionAt(int i) { return static_cast<Direction8>(1u << i); }

// Row and column step of a direction (either enumeration); zero for None or a
// combination of bits.
constexpr IntVec2 directionStep(uint32_t bits) {
    switch (bits) {
        case 1:
            return {-1, 0};
        case 2:
            return {0, -1};
        case 4:
            return {1, 0};
        case 8:
            return {0, 1};
        case 16:
            return {-1, -1};
        case 32:
            return {1, -1};
        case 64:
            return {1, 1};
        case 128:
            return {-1, 1};
        default:
            return {0, 0};
    }
}
constexpr IntVec2 directionStep(Direction d) { return directionStep(toBits(d)); }
constexpr IntVec2 directionStep(Direction8 d) { return directionStep(toBits(d)); }

// The side direction from a to b; None when b is not a side neighbour of a.
constexpr Direction sideDirectionTo(const IntVec2& a, const IntVec2& b) {
    for (uint32_t bits = 1; bits <= 8; bits <<= 1) {
        const IntVec2 step = directionStep(bits);
        if (a.row + step.row == b.row && a.col + step.col == b.col) return static_cast<Direction>(bits);
    }
    return Direction::None;
}

// The opposite of one of the four or eight directions.
constexpr uint32_t oppositeDirection(uint32_t bits) {
    switch (bits) {
        case 1:
            return 4;
        case 2:
            return 8;
        case 4:
            return 1;
        case 8:
            return 2;
        case 16:
            return 64;
        case 32:
            return 128;
        case 64:
            return 16;
        case 128:
            return 32;
        default:
            return 0;
    }
}
constexpr Direction opposite(Direction d) { return static_cast<Direction>(oppositeDirection(toBits(d))); }

}  // namespace pro

template <>
struct std::hash<pro::IntVec2> {
    size_t operator()(const pro::IntVec2& v) const noexcept {
        return std::hash<uint64_t>()((static_cast<uint64_t>(static_cast<uint32_t>(v.row)) << 32) |
                                     static_cast<uint32_t>(v.col));
    }
};
