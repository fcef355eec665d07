/*
 * Sells a fixed bundle of one booster, taking price, picture, name and description from the
 * catalogue by the stored type. A press on the buy button ends in buy(), which either takes the
 * coins, adds the pieces and closes, or leads to the coin shop and keeps the dialog open. The
 * wallet text does not follow the balance by itself, so refreshCoin() has to run after coins
 * change.
 */
#include "meta/BuyBoosterDialog.h"

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "meta/BoosterManager.h"
#include "meta/DialogParts.h"
#include "meta/GameData.h"
#include "support/Util.h"

BuyBoosterDialog* BuyBoosterDialog::create(BoosterType type, engine::Node* playScene) {
    auto* dialog = new BuyBoosterDialog();
    if (!dialog->initWithBooster(type, playScene)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

// Registered here and unregistered in the destructor, so even a dialog that is deleted because its
// init failed leaves no stale entry behind.
BuyBoosterDialog::BuyBoosterDialog() { pro::Localization::getInstance()->registerLocalized(this); }

BuyBoosterDialog::~BuyBoosterDialog() { pro::Localization::getInstance()->unregisterLocalized(this); }

bool BuyBoosterDialog::initWithBooster(BoosterType type, engine::Node* scene) {
    if (!initWithMask(true, engine::Color4B(0, 0, 0, kMaskAlpha))) return false;
    setCloseOnBack(true);
    // Set before the price and texts below, which read it: three Linear pieces at 50 show 150.
    booster = type;
    playScene = scene;
    engine::Node* root = DialogParts::loadLayout(this, kLayoutPath, nullptr);

    engine::Button* btnClose = DialogParts::findButton(root, "btn_close");
    DialogParts::onClick(btnClose, [this, btnClose] { DialogParts::press(btnClose, [this] { close(); }); });

    if (auto* picture = dynamic_cast<engine::Sprite*>(pro::Util::getChildByName(root, "img_booster"))) {
        const char* image = BoosterManager::getInstance()->getItemImageFilename(type);
        if (image && *image) (void)picture->setSpriteFrame(image);  // a missing frame is logged
    }
    lblTitle = DialogParts::findLabel(root, "lbl_title");
    lblText = DialogParts::findLabel(root, "lbl_text");

    btnBuy = DialogParts::findButton(root, "btn_buy");
    DialogParts::setText(DialogParts::findLabel(btnBuy, "lbl_cost"), pro::Util::getString(getPrice()));
    DialogParts::onClick(btnBuy, [this] { DialogParts::press(btnBuy, [this] { buy(); }); });

    engine::Node* wallet = pro::Util::getChildByName(root, "btn_coin");
    DialogParts::onClick(dynamic_cast<engine::Button*>(wallet), [this] { onPlusCoin(); });
    DialogParts::onClick(DialogParts::findButton(wallet, "btn_plus"), [this] { onPlusCoin(); });
    lblCoin = DialogParts::findLabel(wallet, "count");
    refreshCoin();

    // Comes after the label lookups, since it writes into lblTitle and lblText.
    onLanguageChanged();
    return true;
}

int BuyBoosterDialog::getPrice() const {
    return kPieces * BoosterManager::getInstance()->getItemCost(booster);
}

void BuyBoosterDialog::buy() {
    // The price is already taken when this succeeds, so the pieces must be added on that path; on
    // failure the wallet is untouched and the player can top up and press again.
    if (!DialogParts::spendCoins(getPrice())) {
        onPlusCoin();
        return;
    }
    refreshCoin();
    GameData::getInstance()->plusBoosterCount(booster, kPieces);
    close();
}

void BuyBoosterDialog::refreshCoin() { DialogParts::showWallet(lblCoin); }

void BuyBoosterDialog::onPlusCoin() {
    DialogParts::openCoinShop(this, kShopZOrder, [this] { refreshCoin(); });
}

void BuyBoosterDialog::onLanguageChanged() {
    DialogParts::setText(lblTitle, BoosterManager::getItemName(booster));
    DialogParts::setText(lblText, BoosterManager::getItemDescription(booster));
}
