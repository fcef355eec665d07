/*
 * Shows the coin packs and turns a completed purchase into coins. Buying has two halves: buyPack()
 * only asks the host for a product, and the coins come later through onPayFinish(), which queues
 * grant() on the main thread. One pack index ties it together: it picks the row of gCoinPacks, the
 * layout node numbered one higher, and whether ads end.
 */
#include "meta/BuyCoinDialog.h"

#include <cstdio>
#include <string>

#include "bridge/GGBridge.h"
#include "engine/Label.h"
#include "engine/MainThreadQueue.h"
#include "engine/ui/Button.h"
#include "meta/CoinPacks.h"
#include "meta/DialogParts.h"
#include "meta/GameData.h"
#include "support/SoundManager.h"
#include "support/Util.h"

BuyCoinDialog* BuyCoinDialog::_instance = nullptr;

BuyCoinDialog* BuyCoinDialog::create() { return engine::createObject<BuyCoinDialog>(); }

BuyCoinDialog::BuyCoinDialog() { pro::Localization::getInstance()->registerLocalized(this); }

BuyCoinDialog::~BuyCoinDialog() {
    pro::Localization::getInstance()->unregisterLocalized(this);
    // A newer shop may have replaced this one in _instance; clearing it unconditionally would lose
    // that one.
    if (_instance == this) _instance = nullptr;
}

bool BuyCoinDialog::init() {
    if (!initWithMask(true, engine::Color4B(0, 0, 0, kMaskAlpha))) return false;
    setCloseOnBack(true);
    root = DialogParts::loadLayout(this, kLayoutPath, nullptr);

    engine::Button* btnClose = DialogParts::findButton(root, "btn_close");
    DialogParts::onClick(btnClose, [this, btnClose] { DialogParts::press(btnClose, [this] { close(); }); });

    for (int i = 0; i < kCoinPackCount; ++i) {
        engine::Node* pack = getPackNode(i);
        if (!pack) continue;
        DialogParts::setText(DialogParts::findLabel(pack, "lbl_count"),
                             pro::Util::getCommaString(gCoinPacks[i].coins));
        // With kFirstNoAdsPack = 2, indexes 0 and 1 hide the badge and 2 to 6 show it; grant()
        // uses the same test, so badge and effect agree.
        DialogParts::setVisible(pro::Util::getChildByName(pack, "imgNoAds"), i >= kFirstNoAdsPack);
        engine::Button* buy = DialogParts::findButton(pack, "btn_buy");
        char price[32];
        std::snprintf(price, sizeof price, "$%.2f", double(gCoinPacks[i].price));
        DialogParts::setText(DialogParts::findLabel(buy, "label"), price);
        // i is captured by value because the click comes after the loop has ended.
        DialogParts::onClick(buy, [this, i] { buyPack(i); });
    }
    lblCoin = DialogParts::findLabel(pro::Util::getChildByName(root, "btn_coin"), "count");
    refreshCoin();
    // Set last, so a shop whose init failed is never the one named here.
    _instance = this;
    return true;
}

engine::Node* BuyCoinDialog::getPackNode(int packIndex) const {
    if (packIndex < 0 || packIndex >= kCoinPackCount) return nullptr;
    return pro::Util::getChildByName(root, "pack" + std::to_string(packIndex + 1));
}

void BuyCoinDialog::buyPack(int packIndex) {
    if (packIndex < 0 || packIndex >= kCoinPackCount) return;
    pro::SoundManager::playEffectSound(DialogParts::kButtonSound);
    GGBridge::buyProduct(gCoinPacks[packIndex].productId);
}

void BuyCoinDialog::onPayFinish(int packIndex) {
    if (packIndex < 0 || packIndex >= kCoinPackCount) return;
    // Held, so that a shop closed before the queue runs still grants the pack.
    engine::RefPtr<BuyCoinDialog> self(this);
    engine::MainThreadQueue::getInstance()->performInMainThread(
        [self, packIndex] { self->grant(packIndex); });
}

void BuyCoinDialog::grant(int packIndex) {
    // The coins are added before the animation starts, because playCoinAnimation() ends by
    // rewriting the wallet text from the balance.
    GameData::getInstance()->plusCoin(gCoinPacks[packIndex].coins);
    playCoinAnimation(packIndex);
    if (packIndex >= kFirstNoAdsPack) GameData::getInstance()->setNoAds();
}

void BuyCoinDialog::playCoinAnimation(int packIndex) {
    engine::Node* pack = getPackNode(packIndex);
    if (pack && root) {
        // The coins become children of root, so the pack's world position is converted into root's
        // space, the one kWalletPosition uses.
        const engine::Vec2 start = pro::Util::getLocalPosition(root, pro::Util::getWorldPosition(pack));
        CoinFlight::fly(root, start, kWalletPosition);
    }
    refreshCoin();
}

void BuyCoinDialog::refreshCoin() { DialogParts::showWallet(lblCoin); }
