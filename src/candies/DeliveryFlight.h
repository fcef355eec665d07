// The flight of a display copy from one element to another: a key to its door, a
// plain candy into a lawnmower's tank, a ticket to a train. The copy is a detached
// element (no board slot, no goal accounting) drawn in the play layer's effects
// layer; it flies on a parabola whose apex is one cell height above the higher of
// the two points.
//
// Counters: the play layer's lockCount is raised for the flight and lowered on
// arrival, before `arrived` runs.
#pragma once

#include <functional>

#include "level/CandyKind.h"

class CandySprite;

namespace delivery {

struct FlightDef {
    float seconds = 0.8f;   // length of the flight
    bool turn = false;      // turn to `turnTo` degrees on the way
    float turnTo = 0.0f;    // degrees
    float shrinkBy = 1.0f;  // scale factor reached on arrival (sine-in), 1: none
};

// Flies a copy of `copyKind` from `from` to `to` and calls `arrived` when it lands
// (only while `to` is still on its board and not being destroyed). False, with
// nothing shown and nothing raised, when either element is off board or no copy
// can be made.
bool flyCopy(CandySprite* from, const CandyKind& copyKind, CandySprite* to, const FlightDef& def,
             const std::function<void(CandySprite* to)>& arrived);

}  // namespace delivery
