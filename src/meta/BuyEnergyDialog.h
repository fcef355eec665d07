// The lives dialog: a refill of five lives for 400 coins ("refill" with
// "btn_refill"; with fewer coins the button opens the coin shop on the map at
// drawing order 100), and the "full" state with its heart. Lives never block
// play, so the dialog always shows "full" and keeps "refill" hidden; the refill
// still works when pressed. Opened from the map, it follows the map's countdown
// (it sets the map's energyTimeListener and clears it again when it goes).
//
// The dialog owns its layout (a child); the map outlives it. Main thread only.
#pragma once

#include "support/Localization.h"
#include "support/Popup.h"

namespace engine {
class Button;
}
class LevelSelectScene;

class BuyEnergyDialog : public pro::Popup, public pro::ILocalized {
public:
    static constexpr const char* kLayoutPath = "match/scene/BuyHeartDlg.csb";
    static constexpr int kRefillCost = 400;
    static constexpr int kRefillLives = 5;
    static constexpr unsigned char kMaskAlpha = 120;

    // A dialog opened from `scene` (the map; null: from nowhere in particular).
    static BuyEnergyDialog* create(LevelSelectScene* scene);
    ~BuyEnergyDialog() override;
    bool initWithScene(LevelSelectScene* scene);

    // What the refill button does: 400 coins for five lives, or the coin shop.
    void refill();
    // Shows "full" with five lives, hides "refill".
    void updateEnergyTime();
    void refreshEnergyTime() { updateEnergyTime(); }
    void onLanguageChanged() override { updateEnergyTime(); }
    void update(float dt) override;
    void onTick();

    int getEnergyCountdown() const { return energyCountdown; }
    engine::Node* getRefillNode() const { return refillNode; }
    engine::Node* getFullNode() const { return fullNode; }
    engine::Button* getRefillButton() const { return refillButton; }

protected:
    ENGINE_ALLOW_CREATE;
    BuyEnergyDialog();

private:
    LevelSelectScene* scene = nullptr;
    engine::Node* refillNode = nullptr;
    engine::Node* fullNode = nullptr;
    engine::Button* refillButton = nullptr;
    int energyCountdown = 0;
    float energyTickAccumulator = 0;
};
