/*
 * Cuts fixed bit ranges out of the packed integers of a level file and stores them as plain
 * fields. Ranges are not checked here: a four-bit colour can come out as 15, so users of the
 * fields must allow for that.
 */
#include "level/CellInfo.h"

namespace {

// Bits [first, first + count) of a code, read as unsigned so that the top bits of
// a negative code decode like any others.
constexpr int bits(int32_t code, int first, int count) {
    // Shifting the unsigned value fills with zeros: code -1073741824 is 0xC0000000, and its four
    // bits from 28 give 12 rather than a negative number.
    return static_cast<int>((static_cast<uint32_t>(code) >> first) & ((1u << count) - 1u));
}

}  // namespace

void CellInfo::init(int r, int c, int32_t code, int32_t code2) {
    row = r;
    col = c;
    exists = bits(code, 0, 1) != 0;
    passThrough = bits(code, 1, 1) != 0;
    spawner = bits(code, 2, 1) != 0;
    dropExit = bits(code, 3, 1) != 0;
    walls = bits(code, 4, 4);
    holeIn = bits(code, 8, 6);
    holeOut = bits(code, 14, 6);
    gravity = bits(code, 20, 4);
    // Gravity 0 would name no side, so an unset field becomes 1.
    if (gravity == 0) gravity = 1;
    groundSize = bits(code, 24, 4);
    conveyer = bits(code, 28, 4);
    changerColor = bits(code2, 0, 4);
    road = bits(code2, 4, 4);
    areaParam1 = bits(code2, 8, 8);
    areaParam2 = bits(code2, 16, 8);
    nextConveyer = pro::IntVec2::MINUS_ONE;
    prevConveyer = pro::IntVec2::MINUS_ONE;
}

void InitCandyInfo::init(int32_t code, int32_t code2) {
    id = bits(code, 0, 8);
    color = bits(code, 8, 4);
    bottom = bits(code, 12, 4);
    frozen = bits(code, 16, 2);
    tied = bits(code, 18, 2);
    chained = bits(code, 20, 1);
    curtain = bits(code, 21, 2);
    blockArea = bits(code, 23, 1);
    level = bits(code, 24, 8);
    buttonGroup = bits(code2, 0, 8);
    chainGroup = bits(code2, 8, 8);
    mowerDir = bits(code2, 16, 8);
}
