// The coin shop: seven coin packs bought with real money through the host, and
// the wallet. Each pack ("pack1".."pack7") shows its coins ("lbl_count", with
// thousands commas), its price on its buy button ("btn_buy" / "label",
// "$0.99") and, from the third pack on, the no-ads badge ("imgNoAds"). A buy
// button asks the host for the product; when the host reports the purchase
// (GGBridge::buySuccess) the open shop grants it: coins, ten coins flying from
// the pack to the wallet, and the end of interstitials for the packs with the
// badge. The back key and "btn_close" close it.
//
// _instance names the open shop (the last one created; cleared by its
// destructor). The dialog owns its layout (a child); the flying coins are
// children of the layout root and remove themselves. Main thread only.
#pragma once

#include "engine/Types.h"
#include "support/Localization.h"
#include "support/Popup.h"

namespace engine {
class Label;
}

class BuyCoinDialog : public pro::Popup, public pro::ILocalized {
public:
    static constexpr const char* kLayoutPath = "match/scene/BuyCoinDlg.csb";
    static constexpr unsigned char kMaskAlpha = 120;
    // Where the coins land: the wallet, in the layout's space.
    static constexpr engine::Vec2 kWalletPosition{358.4f, 663.32f};

    static BuyCoinDialog* _instance;

    static BuyCoinDialog* create();
    ~BuyCoinDialog() override;
    bool init() override;

    // What a pack's buy button does: effect sound, then the host buys its product.
    void buyPack(int packIndex);
    // The purchase of a pack went through: on the next main-loop pass the coins are
    // added, the coins fly, and packs from the third on stop interstitials.
    void onPayFinish(int packIndex);
    // Ten coins from the pack to the wallet; the wallet text shows the new sum at once.
    void playCoinAnimation(int packIndex);
    // The wallet text from GameData.
    void refreshCoin();
    // The layout's texts are fixed; nothing to rewrite.
    void onLanguageChanged() override {}

    // ---- for tests
    engine::Node* getRootNode() const { return root; }
    // "pack1".."pack7" for index 0..6; null when the layout has no such node.
    engine::Node* getPackNode(int packIndex) const;

protected:
    ENGINE_ALLOW_CREATE;
    BuyCoinDialog();

private:
    // Grants the pack now (onPayFinish's queued work).
    void grant(int packIndex);

    engine::Node* root = nullptr;      // the layout root, a child
    engine::Label* lblCoin = nullptr;  // the wallet text, inside root
};
