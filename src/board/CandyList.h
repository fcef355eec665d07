// A group of elements that explode together: the members (the group's centre
// first), the shape that decides which special candy it creates, and the wave
// identifier handed to every destroy call of the group.
//
// Ownership: created with new; once appended to a board's pendingLists the board
// owns it and deletes it after exploding it. The members are not owned.
//
// Groups come from the swap judgement and the tap on a special (BoardSwap.cpp) and
// from the cascade search (BoardExplode.cpp); the explosion step empties the queue.
#pragma once

#include <cstdint>

#include "level/CandyTypes.h"
#include "support/Grid.h"
#include "support/List.h"

class CandySprite;

class CandyList {
public:
    // Room for `capacity` members (8 when 0 or less); takes a new wave uid.
    explicit CandyList(int capacity);

    // Increments the process-wide wave counter and returns the new value (the first is 1).
    static int32_t generateUid();
    // The counter as it stands.
    static int32_t getLastUid();

    // Recomputes bottomGrass from every member, or from the two given elements
    // (either may be null).
    void calcBottomGrassFlag();
    void calcBottomGrassFlag(CandySprite* a, CandySprite* b);

    int32_t uid = 0;
    bool byUser = false;
    ExplosionReason reason = ExplosionReason::Match;  // Match for every group of the board
    pro::Direction direction = pro::Direction::None;  // of the swap; None for taps and cascades
    ConvertType convertType = ConvertType::None;      // the shape
    pro::List<CandySprite*> candies;
    bool bottomGrass = false;
};

// The description of a group that canBeBroken and canSwapCandies write into an
// array of kSize ints: centre, arms, where the group forms, square corner.
struct MatchInfo {
    static constexpr int row = 0;
    static constexpr int col = 1;
    static constexpr int up = 2;
    static constexpr int left = 3;
    static constexpr int down = 4;
    static constexpr int right = 5;
    // Where a swap forms the group: 0 on the first cell, 1 on the second, 2 a pair
    // of specials (then up .. right hold the swap direction as flags), 3 a single
    // special (arms 0).
    static constexpr int source = 6;
    // The corner member of a square: 0 none, 1 up-left, 2 up-right, 3 down-left,
    // 4 down-right.
    static constexpr int diagonal = 7;
    static constexpr int kSize = 8;
};
