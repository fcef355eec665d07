// CandyKind names one element: its type, colour, level and extra parameter.
// It is a plain value, copied freely and never owned.
#pragma once

#include <cstdint>
#include <string>

#include "level/CandyTypes.h"
#include "support/Grid.h"

struct CandyKind {
    CandyType type = CandyType::None;
    CandyColor color = CandyColor::None;
    // Layers, hit points, size or variant; what it means depends on the type.
    int32_t level = 0;
    // Group number of buttons and chains, a lawnmower's facing side (a TDirection
    // bit), a block area's second parameter; 0 for everything else.
    int32_t extra = 0;

    constexpr CandyKind() = default;
    constexpr CandyKind(CandyType t, CandyColor c = CandyColor::None, int32_t lv = 0, int32_t ex = 0)
        : type(t), color(c), level(lv), extra(ex) {}

    constexpr bool operator==(const CandyKind&) const = default;
};

// The picture (".png") or animation file (".csb") of a kind; empty for type 0, for
// values outside 1..52 and for the covered cells of tables, doors and umbrellas.
std::string getCandySpriteFrameName(const CandyKind& kind);

// Rows x columns of a ground element's size code 1..9; 0 x 0 for any other code.
pro::IntVec2 getGroundSize(int sizeCode);

// Rows x columns that an element of this kind covers, from its anchor cell:
// 2 x 2 for tables, doors and umbrellas, 3 x 3 for curtains, 3 x 4 for block areas,
// the size code for grounds, 1 x 1 for everything else.
pro::IntVec2 getCandyKindSize(const CandyKind& kind);
