// One goal of a level: which elements count, how many are still to collect and
// how many are not yet promised to an element already flying to the goal bar.
// Also used by block areas on the board for their own small goal.
#pragma once

#include <cstdint>

#include "level/CandyKind.h"

struct LevelTarget {
    int32_t id = 0;          // TargetId
    int32_t remaining = 0;   // units still to collect
    int32_t unreserved = 0;  // units not yet promised to an element in flight

    // Whether a destroyed element of this kind counts for the goal: colour goals
    // count every element of their colour, the others count one element type.
    bool isAcceptable(const CandyKind& kind) const;
    // The same for an element still on the board; a harp counts for a music goal
    // (it releases music tokens) and a mousebox that holds a mouse for a mouse goal.
    // The element layer passes whether its mousebox holds a mouse.
    bool isAcceptableForTarget(const CandyKind& kind, bool holdsMouse) const;
    // The match colour of a colour goal (1..7), else 0.
    CandyColor getColor() const;

    // One unit collected: true when the kind counts and units remain.
    bool accept(const CandyKind& kind);
    // More units to collect (a new element that belongs to the goal appeared).
    bool add(const CandyKind& kind, int n);
    // Promises one unit to an element that starts flying to the goal.
    bool reserve(const CandyKind& kind);
};

// The element type that a non-colour goal counts, or None for colour goals and
// for values outside 8..34.
CandyType getTargetCandyType(TargetId id);
