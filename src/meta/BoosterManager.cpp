/*
 * Keeps the boosters as a short list filled once in the constructor and answers lookups by walking
 * it from the front. Position queries count only rows whose flag is set, so None and boosters of
 * the other kind take up no number. Names and descriptions sit apart in two tables read by enum
 * value and need no instance.
 */
#include "meta/BoosterManager.h"

namespace {

// Indexed by the BoosterType value.
constexpr const char* kNames[] = {"", "Firecrackers", "Big Firecracker", "Rainbow", "Silver Spoon"};
constexpr const char* kDescriptions[] = {
    "",
    "Start with two Firecrackers on the board!",
    "Start with a Big Firecracker on the board!",
    "A colorful Rainbow for your starting board!",
    "Smash a single space on your board, in style!.",
};
constexpr int kTextCount = int(sizeof kNames / sizeof kNames[0]);
static_assert(sizeof kDescriptions / sizeof kDescriptions[0] == kTextCount);

// One count bounds both tables, which is why the assert above keeps them equally long; a type
// outside 0..4 reads as an empty text.
const char* textOf(const char* const* table, BoosterType type) {
    const int i = int(type);
    return i >= 0 && i < kTextCount ? table[i] : "";
}

}  // namespace

BoosterManager* BoosterManager::_instance = nullptr;

BoosterManager* BoosterManager::getInstance() {
    if (!_instance) _instance = new BoosterManager();
    return _instance;
}

// The destructor resets _instance, so a later getInstance() builds a fresh catalogue instead of
// returning a dangling pointer.
void BoosterManager::destroyInstance() { delete _instance; }

BoosterManager::BoosterManager() {
    // type, start item, in-game item, phase, cost, picture
    items.add({BoosterType::None, false, false, 0, 0, ""});
    items.add({BoosterType::Linear, true, false, 0, 50, "match/images/ui/item_linear.png"});
    items.add({BoosterType::Bomb, true, false, 0, 75, "match/images/ui/item_bomb.png"});
    items.add({BoosterType::Rainbow, true, false, 0, 100, "match/images/ui/item_rainbow.png"});
    items.add({BoosterType::Spoon, false, true, 1, 150, "match/images/ui/item_spoon.png"});
}

BoosterManager::~BoosterManager() {
    if (_instance == this) _instance = nullptr;
}

const BoosterInfo& BoosterManager::getItem(BoosterType type) const {
    for (const BoosterInfo& row : items)
        if (row.type == type) return row;
    // Relies on the None row being added first: an unknown type then costs 0 and has an empty
    // picture path.
    return items[0];
}

BoosterType BoosterManager::nthType(int n, bool BoosterInfo::*flag) const {
    if (n < 0) return BoosterType::None;
    for (const BoosterInfo& row : items) {
        // n counts down over matching rows only: for start items with n = 1, None is skipped,
        // Linear lowers n to 0 and Bomb is returned.
        if (!(row.*flag)) continue;
        if (n == 0) return row.type;
        --n;
    }
    return BoosterType::None;
}

BoosterType BoosterManager::getStartItemType(int n) const { return nthType(n, &BoosterInfo::isStartItem); }

BoosterType BoosterManager::getInGameItemType(int n) const { return nthType(n, &BoosterInfo::isInGameItem); }

int BoosterManager::getInGameItemIndex(BoosterType type) const {
    int index = 0;
    for (const BoosterInfo& row : items) {
        if (!row.isInGameItem) continue;
        if (row.type == type) return index;
        ++index;
    }
    return -1;
}

const char* BoosterManager::getItemName(BoosterType type) { return textOf(kNames, type); }

const char* BoosterManager::getItemDescription(BoosterType type) { return textOf(kDescriptions, type); }
