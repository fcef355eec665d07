/*
 * Runs the popup that trades coins for lives. create builds it, and initWithScene loads the
 * layout, wires the buttons and hooks into the level map, when one is given, through its
 * energyTimeListener. energyCountdown then changes in two ways: the map sends a value, or the
 * dialog's own update counts a second down.
 */
#include "meta/BuyEnergyDialog.h"

#include "engine/ui/Button.h"
#include "meta/DialogParts.h"
#include "meta/GameData.h"
#include "meta/LevelSelectScene.h"
#include "support/Util.h"

// A dialog whose setup fails is deleted here and never reaches autorelease, so it has one owner at
// a time; the caller gets null.
BuyEnergyDialog* BuyEnergyDialog::create(LevelSelectScene* scene) {
    auto* dialog = new BuyEnergyDialog();
    if (!dialog->initWithScene(scene)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

BuyEnergyDialog::BuyEnergyDialog() { pro::Localization::getInstance()->registerLocalized(this); }

BuyEnergyDialog::~BuyEnergyDialog() {
    // Undoes the constructor's registration. The map's listener captures this dialog, so it must
    // not stay behind either.
    pro::Localization::getInstance()->unregisterLocalized(this);
    // The map may have gone first (the dialog is its child); only a live map is told.
    if (scene && LevelSelectScene::_instance == scene) scene->energyTimeListener = nullptr;
}

bool BuyEnergyDialog::initWithScene(LevelSelectScene* openedFrom) {
    if (!initWithMask(true, engine::Color4B(0, 0, 0, kMaskAlpha))) return false;
    setCloseOnBack(true);
    scene = openedFrom;
    engine::Node* root = DialogParts::loadLayout(this, kLayoutPath, nullptr);
    engine::Button* btnClose = DialogParts::findButton(root, "btn_close");
    DialogParts::onClick(btnClose, [this, btnClose] { DialogParts::press(btnClose, [this] { close(); }); });

    refillNode = DialogParts::find(root, "refill");
    refillButton = DialogParts::findButton(refillNode, "btn_refill");
    DialogParts::setText(DialogParts::findLabel(refillButton, "lbl_coin"), std::to_string(kRefillCost));
    DialogParts::onClick(refillButton, [this] { refill(); });
    fullNode = DialogParts::find(root, "full");

    if (scene) {
        energyCountdown = scene->getEnergyCountdown();
        // The map's value replaces the one counted here, so the two counts cannot drift apart for
        // long.
        scene->energyTimeListener = [this](int seconds) {
            energyCountdown = seconds;
            updateEnergyTime();
        };
        if (scene->isCountingDown()) scheduleUpdate();
    }
    updateEnergyTime();
    return true;
}

// A wallet of exactly kRefillCost is enough. With less, the shop opens on the map, or on the
// dialog's parent when there is no map, and this dialog stays open.
void BuyEnergyDialog::refill() {
    GameData* data = GameData::getInstance();
    if (data->getCoin() < kRefillCost) {
        engine::Node* shopParent = scene ? static_cast<engine::Node*>(scene) : getParent();
        if (shopParent)
            DialogParts::openCoinShop(shopParent, LevelSelectScene::kShopFromRefillZOrder, nullptr);
        return;
    }
    data->plusCoin(-kRefillCost);
    data->plusEnergy(kRefillLives);
    close();
}

void BuyEnergyDialog::updateEnergyTime() {
    DialogParts::setVisible(refillNode, false);
    DialogParts::setVisible(fullNode, true);
    DialogParts::setText(DialogParts::findLabel(fullNode, "count"), std::to_string(GameData::kMaxEnergy));
    DialogParts::setVisible(DialogParts::find(fullNode, "infinite"), false);
}

void BuyEnergyDialog::update(float dt) {
    Popup::update(dt);
    energyTickAccumulator += dt;
    if (energyTickAccumulator < 1.0f) return;
    // Keeps the remainder: 0.7 + 0.4 gives a tick and leaves 0.1. A long frame makes one tick per
    // call and the rest follows in later calls.
    energyTickAccumulator -= 1.0f;
    onTick();
}

void BuyEnergyDialog::onTick() {
    // Counting stops in the same tick that reaches 0, and the test above keeps the value from
    // going below it.
    if (energyCountdown > 0) --energyCountdown;
    if (energyCountdown == 0) unscheduleUpdate();
    updateEnergyTime();
}
