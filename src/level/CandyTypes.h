// The element vocabulary shared by levels, boards and elements. Every value here
// is part of the level-file format and of saved data: never renumber.
//
// Sections:
//   CandyType        what stands on a cell (0..52)
//   CandyColor       the seven match colours and the firework colour
//   ExplosionReason  why an element is hit
//   CandyFunction    the blast of a combined pair of specials
//   ConvertType      what a conversion turns a candy into
//   TargetId         goal identifiers of level files
//   InitCandyId      element identifiers of a level file's "layout" and "genkinds"
//   ConveyerType     belt pieces: where they take from and pass to
//   BoosterType      purchasable items
//   EffectType       pooled blast animations
//   toInt / ranges   conversions and the ranges that rules test
#pragma once

#include <cstdint>
#include <type_traits>

enum class CandyType : int32_t {
    None = 0,
    Color = 1,
    Marked = 2,
    Key = 3,
    Timebomb = 4,
    Balloon = 5,
    Padlock = 6,
    Lawnmower = 7,
    Minibomb = 8,
    Horizontal = 9,
    Vertical = 10,
    Bomb = 11,
    Rainbow = 12,
    Firework = 13,
    Book = 14,
    Paperbox = 15,
    Paperbox2 = 16,
    Cup = 17,
    Stone = 18,
    Sculpture = 19,
    Drop = 20,
    Mirror = 21,
    Lamp = 22,
    ExtraMove = 23,
    Bubble = 24,
    Purplebox = 25,
    Candle = 26,
    Cuckoo = 27,
    Harp = 28,
    Telephone = 29,
    Button = 30,
    Mousebox = 31,
    Train = 32,
    Wagon = 33,
    Station = 34,
    Ticket = 35,
    Carpetroll = 36,
    Alternator = 37,
    Music = 38,
    Mouse = 39,
    Mark = 40,
    Table = 41,
    Door = 42,
    Umbrella = 43,
    Ground = 44,
    Carpet = 45,
    Tile = 46,
    IceCookie = 47,
    Frozen = 48,
    Tied = 49,
    Chained = 50,
    Curtain = 51,
    BlockArea = 52,
};
// Number of CandyType values; per-type tables have this many entries.
inline constexpr int kCandyTypeCount = 53;

enum class CandyColor : int32_t {
    None = 0,  // in a level file: a random colour
    Color1 = 1,
    Color2 = 2,
    Color3 = 3,
    Color4 = 4,
    Color5 = 5,
    Color6 = 6,
    Color7 = 7,
    Firework = 8,  // carried by fireworks; never the colour of a candy
};
inline constexpr int kMatchColorCount = 7;

enum class ExplosionReason : int32_t {
    Match = 0,
    Line = 1,
    Bomb = 2,
    Rainbow = 3,
    Neighbor = 4,
    Booster = 5,
    Umbrella = 6,
    Lawnmower = 7,
    Delivery = 8,
    Button = 9,
    BonusTime = 10,
};

enum class CandyFunction : int32_t {
    None = 0,
    Absorbed = 1,
    Horizontal = 2,
    Vertical = 3,
    RainbowBomb = 4,
    RainbowMinibomb = 5,
    DoubleRainbow = 6,
    DoubleMinibomb = 7,
    DoubleBomb = 8,
    Cross = 9,
    BombLineH = 10,
    BombLineV = 11,
};

enum class ConvertType : int32_t {
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Bomb = 3,
    Rainbow = 4,
    Minibomb = 5,
    Bubble = 6,
    Balloon = 7,
};

enum class TargetId : int32_t {
    None = 0,
    Color1 = 1,
    Color2 = 2,
    Color3 = 3,
    Color4 = 4,
    Color5 = 5,
    Color6 = 6,
    Color7 = 7,
    Firework = 8,
    Paperbox2 = 9,
    Balloon = 10,
    Book = 11,
    Candle = 12,
    Mark = 13,
    Button = 14,
    Cup = 15,
    Music = 16,
    Lamp = 17,
    Lawnmower = 18,
    Mouse = 19,
    Drop = 20,
    Sculpture = 21,
    Telephone = 22,
    Cuckoo = 23,
    Train = 24,
    Table = 25,
    Door = 26,
    Umbrella = 27,
    Ground = 28,
    Carpet = 29,
    Tile = 30,
    Tied = 31,
    Alternator = 32,
    Timebomb = 33,
    BlockArea = 34,
};
inline constexpr int kMaxTargetId = 34;

enum class InitCandyId : int32_t {
    Default = 0,
    Color = 1,
    Key = 2,
    Timebomb = 3,
    Balloon = 4,
    Padlock = 5,
    Firework = 6,
    Minibomb = 7,
    Horizontal = 8,
    Vertical = 9,
    Bomb = 10,
    Rainbow = 11,
    Carpetroll = 12,
    Book = 13,
    Paperbox = 14,
    Paperbox2 = 15,
    Cup = 16,
    Stone = 17,
    Sculpture = 18,
    Drop = 19,
    Mirror = 20,
    Lamp = 21,
    ExtraMove = 22,
    Bubble = 23,
    Purplebox = 24,
    Candle = 25,
    Cuckoo = 26,
    Lawnmower = 27,
    Harp = 28,
    Telephone = 29,
    Button = 30,
    Mousebox = 31,
    Rail = 32,  // train (level 1), station (level 2) or wagon
    Table = 33,
    Door = 34,
    Umbrella = 35,
    Marked = 36,
    Ticket = 37,
    Alternator = 38,
    Empty = 255,
};
// Ids 39..254 are not elements; they read as plain candies.
inline constexpr int kMaxKnownInitCandyId = 38;

enum class ConveyerType : int32_t {
    None = 0,
    LeftToRight = 1,
    RightToLeft = 2,
    TopToBottom = 3,
    BottomToTop = 4,
    BottomToLeft = 5,
    LeftToTop = 6,
    TopToRight = 7,
    RightToBottom = 8,
    LeftToBottom = 9,
    TopToLeft = 10,
    RightToTop = 11,
    BottomToRight = 12,
};
inline constexpr int kMaxConveyerType = 12;

enum class BoosterType : int32_t {
    None = 0,
    Linear = 1,   // start item
    Bomb = 2,     // start item
    Rainbow = 3,  // start item
    Spoon = 4,    // in-game booster: destroys one cell
};

enum class EffectType : int32_t {
    LineCenter = 0,
    LineArm = 1,
    Bomb = 2,
    BombLine = 3,
    Minibomb = 4,
};
inline constexpr int kEffectTypeCount = 5;  // values from here on create nothing

// The plain integer behind any of the enumerations above.
template <typename E>
requires std::is_enum_v<E>
constexpr int32_t toInt(E e) { return static_cast<int32_t>(e); }

constexpr CandyType toCandyType(int32_t v) { return static_cast<CandyType>(v); }
constexpr CandyColor toCandyColor(int32_t v) { return static_cast<CandyColor>(v); }

// Candy-layer types (1..43): the single main element of a cell.
constexpr bool isCandyLayerType(CandyType t) { return toInt(t) >= 1 && toInt(t) <= 43; }
// The special candies that matches create (8..12).
constexpr bool isSpecialType(CandyType t) { return toInt(t) >= 8 && toInt(t) <= 12; }
// The elements that span several cells (table, door, umbrella; 41..43).
constexpr bool isBigType(CandyType t) { return toInt(t) >= 41 && toInt(t) <= 43; }
// Types whose colour picks their picture or rule and is drawn when a file leaves it 0.
constexpr bool isColoredType(CandyType t) {
    return (toInt(t) >= 1 && toInt(t) <= 7) || t == CandyType::Firework;
}
// Any value of the enumeration (0..52).
constexpr bool isValidType(CandyType t) { return toInt(t) >= 0 && toInt(t) < kCandyTypeCount; }
// One of the seven match colours.
constexpr bool isMatchColor(CandyColor c) { return toInt(c) >= 1 && toInt(c) <= kMatchColorCount; }
