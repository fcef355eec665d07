/*
 * Decides which elements count for a goal and keeps its two counters. Matching goes by colour for
 * the low ids and by element type, through getTargetCandyType, for the rest. reserve lowers
 * unreserved when an element sets off and accept lowers remaining when a unit is collected, so the
 * gap between the two is what is still in flight.
 */
#include "level/LevelTarget.h"

CandyType getTargetCandyType(TargetId id) {
    switch (id) {
        case TargetId::Firework:
            return CandyType::Firework;
        case TargetId::Paperbox2:
            return CandyType::Paperbox2;
        case TargetId::Balloon:
            return CandyType::Balloon;
        case TargetId::Book:
            return CandyType::Book;
        case TargetId::Candle:
            return CandyType::Candle;
        case TargetId::Mark:
            return CandyType::Mark;
        case TargetId::Button:
            return CandyType::Button;
        case TargetId::Cup:
            return CandyType::Cup;
        case TargetId::Music:
            return CandyType::Music;
        case TargetId::Lamp:
            return CandyType::Lamp;
        case TargetId::Lawnmower:
            return CandyType::Lawnmower;
        case TargetId::Mouse:
            return CandyType::Mouse;
        case TargetId::Drop:
            return CandyType::Drop;
        case TargetId::Sculpture:
            return CandyType::Sculpture;
        case TargetId::Telephone:
            return CandyType::Telephone;
        case TargetId::Cuckoo:
            return CandyType::Cuckoo;
        case TargetId::Train:
            return CandyType::Train;
        case TargetId::Table:
            return CandyType::Table;
        case TargetId::Door:
            return CandyType::Door;
        case TargetId::Umbrella:
            return CandyType::Umbrella;
        case TargetId::Ground:
            return CandyType::Ground;
        case TargetId::Carpet:
            return CandyType::Carpet;
        case TargetId::Tile:
            return CandyType::Tile;
        case TargetId::Tied:
            return CandyType::Tied;
        case TargetId::Alternator:
            return CandyType::Alternator;
        case TargetId::Timebomb:
            return CandyType::Timebomb;
        case TargetId::BlockArea:
            return CandyType::BlockArea;
        default:
            // Colour ids and unknown values both end here, so callers must check for a colour goal
            // first.
            return CandyType::None;
    }
}

bool LevelTarget::isAcceptable(const CandyKind& kind) const {
    if (id >= 1 && id <= kMatchColorCount) return toInt(kind.color) == id;
    const CandyType type = getTargetCandyType(static_cast<TargetId>(id));
    // The None test keeps a goal with an unmapped id, such as the default 0, from matching a kind
    // whose type is also None.
    return type != CandyType::None && kind.type == type;
}

bool LevelTarget::isAcceptableForTarget(const CandyKind& kind, bool holdsMouse) const {
    // This wider match is for picking elements on the board only. accept, add and reserve use
    // isAcceptable, so a harp itself never uses up a unit of a music goal.
    if (isAcceptable(kind)) return true;
    if (id == toInt(TargetId::Music)) return kind.type == CandyType::Harp;
    if (id == toInt(TargetId::Mouse)) return kind.type == CandyType::Mousebox && holdsMouse;
    return false;
}

CandyColor LevelTarget::getColor() const {
    return id >= 1 && id <= kMatchColorCount ? toCandyColor(id) : CandyColor::None;
}

bool LevelTarget::accept(const CandyKind& kind) {
    if (remaining <= 0 || !isAcceptable(kind)) return false;
    --remaining;
    return true;
}

bool LevelTarget::add(const CandyKind& kind, int n) {
    if (!isAcceptable(kind)) return false;
    // Both counters rise together so that the units in flight stay the same: remaining 3 and
    // unreserved 1 become 5 and 3 after adding 2, still with 2 in flight.
    remaining += n;
    unreserved += n;
    return true;
}

bool LevelTarget::reserve(const CandyKind& kind) {
    // Tests unreserved, not remaining: with 2 units left and both promised, a third element is
    // turned down although the goal is still open.
    if (unreserved <= 0 || !isAcceptable(kind)) return false;
    --unreserved;
    return true;
}
