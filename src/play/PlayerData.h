// What the play scene and the booster buttons need of the player's saved data and
// of the booster catalogue: which boosters are start items and which the in-game button offers,
// how many the player owns, spending and granting them, a listener per count,
// and the energy a level costs. The play folder declares it; the saved data's
// side (meta/SavedPlayerData.cpp) defines it on top of GameData and
// BoosterManager, so that play never includes meta.
//
// Ownership: openSaved() gives its caller an object of its own; it makes the saved
// data and the catalogue if they do not exist yet and reaches them anew on every
// call, so it may outlive either. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "level/CandyTypes.h"

class PlayerData {
public:
    // The game's own: the saved data and the booster catalogue.
    [[nodiscard]] static std::unique_ptr<PlayerData> openSaved();
    virtual ~PlayerData() = default;

    // ---- the booster catalogue
    // The booster of start-item slot n (0..2), and the n-th in-game booster.
    virtual BoosterType getStartItemType(int slot) const = 0;
    virtual BoosterType getInGameItemType(int n) const = 0;
    // The booster's use phase (how its target is chosen) and whether it is a start item.
    virtual int getItemPhase(BoosterType type) const = 0;
    virtual bool isStartItem(BoosterType type) const = 0;
    // The booster's picture (a sprite-frame name; may be empty).
    virtual const char* getItemImageFilename(BoosterType type) const = 0;

    // ---- the player's stock
    virtual int getBoosterCount(BoosterType type) const = 0;
    virtual void decBoosterCount(BoosterType type) = 0;
    virtual void plusBoosterCount(BoosterType type, int n) = 0;
    // Runs `listener` whenever the count of the type changes (one a type; an empty
    // function removes it). Nothing for None.
    virtual void setBoosterListener(BoosterType type, std::function<void()> listener) = 0;
    // Adds delta (may be negative) to the player's energy.
    virtual void plusEnergy(int delta) = 0;
};
