// The play scene's view of the saved data (play/PlayerData.h): GameData and the
// BoosterManager catalogue, reached anew on every call.
#include <utility>

#include "meta/BoosterManager.h"
#include "meta/GameData.h"
#include "play/PlayerData.h"

namespace {

// Passes each call on to the two singletons and keeps no data of its own, so all instances share
// the same counts and listeners, and destroying one loses nothing.
class SavedPlayerData final : public PlayerData {
public:
    // Fetches both once, GameData first, so that whatever their first use sets up is done before
    // the first query of play.
    SavedPlayerData() {
        (void)GameData::getInstance();
        (void)BoosterManager::getInstance();
    }

    BoosterType getStartItemType(int slot) const override {
        return BoosterManager::getInstance()->getStartItemType(slot);
    }
    BoosterType getInGameItemType(int n) const override {
        return BoosterManager::getInstance()->getInGameItemType(n);
    }
    int getItemPhase(BoosterType type) const override {
        return BoosterManager::getInstance()->getItemPhase(type);
    }
    bool isStartItem(BoosterType type) const override {
        return BoosterManager::getInstance()->getItem(type).isStartItem;
    }
    const char* getItemImageFilename(BoosterType type) const override {
        return BoosterManager::getInstance()->getItemImageFilename(type);
    }

    int getBoosterCount(BoosterType type) const override {
        return GameData::getInstance()->getBoosterCount(type);
    }
    void decBoosterCount(BoosterType type) override { GameData::getInstance()->decBoosterCount(type); }
    void plusBoosterCount(BoosterType type, int n) override {
        GameData::getInstance()->plusBoosterCount(type, n);
    }
    // There is one listener a type: setting another replaces the earlier one, and an empty
    // function removes it.
    void setBoosterListener(BoosterType type, std::function<void()> listener) override {
        const int index = static_cast<int>(type);
        // The type becomes an array index, so None and values outside 0 to kBoosterCount - 1 are
        // ignored.
        if (type == BoosterType::None || index < 0 || index >= GameData::kBoosterCount) return;
        GameData::getInstance()->boosterListeners[index] = std::move(listener);
    }
    void plusEnergy(int delta) override { GameData::getInstance()->plusEnergy(delta); }
};

}  // namespace

// Each call makes a new object, which the caller owns.
std::unique_ptr<PlayerData> PlayerData::openSaved() { return std::make_unique<SavedPlayerData>(); }
