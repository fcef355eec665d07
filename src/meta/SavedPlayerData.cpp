// The play scene's view of the saved data (play/PlayerData.h): GameData and the
// BoosterManager catalogue as they are when it is opened.
#include <utility>

#include "meta/BoosterManager.h"
#include "meta/GameData.h"
#include "play/PlayerData.h"

namespace {

class SavedPlayerData final : public PlayerData {
public:
    SavedPlayerData() : data_(GameData::getInstance()), boosters_(BoosterManager::getInstance()) {}

    BoosterType getStartItemType(int slot) const override { return boosters_->getStartItemType(slot); }
    BoosterType getInGameItemType(int n) const override { return boosters_->getInGameItemType(n); }
    int getItemPhase(BoosterType type) const override { return boosters_->getItemPhase(type); }
    bool isStartItem(BoosterType type) const override { return boosters_->getItem(type).isStartItem; }

    int getBoosterCount(BoosterType type) const override { return data_->getBoosterCount(type); }
    void decBoosterCount(BoosterType type) override { data_->decBoosterCount(type); }
    void plusBoosterCount(BoosterType type, int n) override { data_->plusBoosterCount(type, n); }
    void setBoosterListener(BoosterType type, std::function<void()> listener) override {
        const int index = static_cast<int>(type);
        if (type == BoosterType::None || index < 0 || index >= GameData::kBoosterCount) return;
        data_->boosterListeners[index] = std::move(listener);
    }
    void plusEnergy(int delta) override { data_->plusEnergy(delta); }

private:
    GameData* data_;
    BoosterManager* boosters_;
};

}  // namespace

std::unique_ptr<PlayerData> PlayerData::openSaved() { return std::make_unique<SavedPlayerData>(); }
