// The fixed catalogue of the game's boosters: which exist, which are start items
// (chosen before a level and placed on the board when it begins) and which are
// used during play, what one piece costs, how many board targets an in-game
// booster needs, its picture, and the name and description the booster shop shows.
// The pieces a player owns are counted by GameData, not here.
//
// Ownership: one process-wide instance, built on the first getInstance() and
// deleted at shutdown (destroyInstance(), or deleting it). The rows and texts it
// hands out live as long as the instance (texts: for the whole program).
#pragma once

#include "level/CandyTypes.h"
#include "support/List.h"

// One catalogue row.
struct BoosterInfo {
    BoosterType type = BoosterType::None;
    // Offered before the level and placed on the board at its start.
    bool isStartItem = false;
    // Offered as a button during play.
    bool isInGameItem = false;
    // Board targets the player picks before the booster acts: 0 acts at once,
    // 1 one cell, 2 two cells (the second holding a movable element).
    int phase = 0;
    // Coins per piece.
    int cost = 0;
    // Picture, a resource path; empty for the "no booster" row. Static text.
    const char* image = "";
};

class BoosterManager {
public:
    static BoosterManager* getInstance();
    static void destroyInstance();

    ~BoosterManager();
    BoosterManager(const BoosterManager&) = delete;
    BoosterManager& operator=(const BoosterManager&) = delete;

    // Every row in catalogue order; row 0 is "no booster".
    const pro::List<BoosterInfo>& getItems() const { return items; }

    // The first row of that type; row 0 when no row has it.
    const BoosterInfo& getItem(BoosterType type) const;
    int getItemCost(BoosterType type) const { return getItem(type).cost; }
    int getItemPhase(BoosterType type) const { return getItem(type).phase; }
    const char* getItemImageFilename(BoosterType type) const { return getItem(type).image; }

    // The n-th start item (from 0) in catalogue order; None when n < 0 or there
    // are not that many.
    BoosterType getStartItemType(int n) const;
    // The n-th in-game booster (from 0); None when n < 0 or there are not that many.
    BoosterType getInGameItemType(int n) const;
    // Position of the type among the in-game boosters; -1 when it is not one.
    int getInGameItemIndex(BoosterType type) const;

    // What the booster shop shows, as it stands (not translated); "" for None
    // and for a type that does not exist.
    static const char* getItemName(BoosterType type);
    static const char* getItemDescription(BoosterType type);

private:
    BoosterManager();

    // The n-th row (from 0) that passes the filter; None when there is none.
    BoosterType nthType(int n, bool BoosterInfo::*flag) const;

    static BoosterManager* _instance;

    pro::List<BoosterInfo> items;
};
