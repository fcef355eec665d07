/*
 * Maps an element's kind to the picture or animation that shows it and to the block of cells it
 * covers. Resource patterns sit in a table indexed by the numeric type, so its order has to match
 * CandyType exactly; an entry added or moved on one side only would shift the pictures of the
 * types after it. Depending on the type, the pattern is filled with the colour, filled with the
 * level or returned as it stands. Sizes are given as rows, then columns.
 */
#include "level/CandyKind.h"

#include <cstdio>

namespace {

// Resource per type; "%d" is filled with the colour or the level (see below).
const char* const kResources[kCandyTypeCount] = {
    "",                                             // None
    "match/images/candy/brick%d_0.png",             // Color
    "match/elems/marked.csb",                       // Marked
    "match/images/candy/key%d.png",                 // Key
    "match/elems/timebomb_%d.csb",                  // Timebomb
    "match/elems/balloon.csb",                      // Balloon
    "match/elems/padlock.csb",                      // Padlock
    "match/elems/lawnmower_%d.csb",                 // Lawnmower
    "match/elems/minibomb.csb",                     // Minibomb
    "match/elems/hori.csb",                         // Horizontal
    "match/elems/vert.csb",                         // Vertical
    "match/elems/crossbomb.csb",                    // Bomb
    "match/elems/rainbow.csb",                      // Rainbow
    "match/elems/firework.csb",                     // Firework
    "match/elems/book.csb",                         // Book
    "match/elems/bear.csb",                         // Paperbox
    "match/elems/bear.csb",                         // Paperbox2
    "match/elems/cup.csb",                          // Cup
    "match/images/candy/Stone_%d.png",              // Stone
    "match/images/candy/statue_%d.png",             // Sculpture
    "match/elems/chandelier.csb",                   // Drop
    "match/elems/mirror.csb",                       // Mirror
    "match/elems/lamp.csb",                         // Lamp
    "match/images/candy/extramove/AddStep_%d.png",  // ExtraMove
    "match/elems/bubble.csb",                       // Bubble
    "match/elems/purplebox.csb",                    // Purplebox
    "match/elems/candle.csb",                       // Candle
    "match/elems/cuckoo.csb",                       // Cuckoo
    "match/elems/harp.csb",                         // Harp
    "match/elems/telephone.csb",                    // Telephone
    "match/elems/button.csb",                       // Button
    "match/elems/mousebox.csb",                     // Mousebox
    "match/elems/train.csb",                        // Train
    "match/elems/wagon.csb",                        // Wagon
    "match/elems/station.csb",                      // Station
    "match/elems/ticket.csb",                       // Ticket
    "match/elems/carpet_roll.csb",                  // Carpetroll
    "match/elems/alternator.csb",                   // Alternator
    "match/elems/music.csb",                        // Music
    "match/elems/mouse.csb",                        // Mouse
    "match/elems/mark.csb",                         // Mark
    "match/elems/table.csb",                        // Table
    "match/elems/door.csb",                         // Door
    "match/elems/umbrella_%d.csb",                  // Umbrella
    "match/images/candy/envelope1x1.png",           // Ground
    "match/elems/carpet.csb",                       // Carpet
    "match/images/candy/FloorLayer_%d.png",         // Tile
    "match/images/candy/IceLayer_%d.png",           // IceCookie
    "match/images/candy/IceBlock_%d.png",           // Frozen
    "match/images/candy/Pretzel_%d.png",            // Tied
    "match/elems/chain.csb",                        // Chained
    "match/elems/curtain.csb",                      // Curtain
    "match/elems/block_area.csb",                   // BlockArea
};

// The pattern must hold exactly one %d, as the value is the only argument passed. snprintf cuts a
// result longer than 95 characters; the table's patterns stay well below that even with the
// longest int.
std::string formatWith(const char* pattern, int32_t value) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, static_cast<int>(value));
    return buf;
}

}  // namespace

std::string getCandySpriteFrameName(const CandyKind& kind) {
    // Has to come before the lookup, since the type is used directly as an index into kResources.
    if (!isValidType(kind.type)) return {};
    const char* pattern = kResources[toInt(kind.type)];
    switch (kind.type) {
        case CandyType::Color:
        case CandyType::Key:
        case CandyType::Timebomb:
        case CandyType::Lawnmower:
            // The number in the name is the colour's enum value, so a colour of value 3 gives
            // brick3_0.png. Renumbering CandyColor would mean renaming the assets.
            return formatWith(pattern, toInt(kind.color));
        case CandyType::Table:
        case CandyType::Door:
            // The three covered cells of a 2 x 2 element carry level 0 and no picture.
            return kind.level < 1 ? std::string() : std::string(pattern);
        case CandyType::Umbrella:
            return kind.level < 1 ? std::string() : formatWith(pattern, kind.level);
        case CandyType::Stone:
        case CandyType::Sculpture:
        case CandyType::ExtraMove:
        case CandyType::Tile:
        case CandyType::IceCookie:
        case CandyType::Frozen:
        case CandyType::Tied:
            // The level goes in unchecked: a stone of level 2 gives Stone_2.png, and level 0 would
            // ask for Stone_0.png.
            return formatWith(pattern, kind.level);
        default:
            // Returned unformatted, so a type whose pattern contains %d needs a case above;
            // without one, the literal %d would end up in the file name.
            return pattern;
    }
}

pro::IntVec2 getGroundSize(int sizeCode) {
    // Entry 0 is a filler that lets the size code serve as the index. Code 4 is two rows by one
    // column and code 5 one row by two columns, so swapping the two numbers turns the element on
    // its side.
    static constexpr pro::IntVec2 kSizes[10] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {2, 1},
                                                {1, 2}, {3, 2}, {2, 3}, {4, 3}, {3, 4}};
    if (sizeCode < 1 || sizeCode > 9) return {0, 0};
    return kSizes[sizeCode];
}

// Only grounds look at the level. A covered cell of a table, with level 0 and no picture, still
// reports 2 x 2, so the size alone doesn't tell an anchor cell from a covered one.
pro::IntVec2 getCandyKindSize(const CandyKind& kind) {
    switch (kind.type) {
        case CandyType::Table:
        case CandyType::Door:
        case CandyType::Umbrella:
            return {2, 2};
        case CandyType::Curtain:
            return {3, 3};
        case CandyType::BlockArea:
            return {3, 4};
        case CandyType::Ground:
            // For grounds the level is the size code, not a number of layers; a code outside 1..9
            // gives 0 x 0, an element that covers no cell at all.
            return getGroundSize(kind.level);
        default:
            return {1, 1};
    }
}
