/*
 * Shows a level's goals and its start items, and lets the player pick items, buy more or start
 * playing. The items are tied to shared state in two directions: selecting one writes a flag into
 * the level, and a changed booster count refreshes its button through GameData's listeners. Those
 * listeners capture this dialog, so they are removed at close, or in the destructor if close never
 * ran.
 */
#include "meta/LevelItemsDialog.h"

#include <algorithm>

#include "engine/Label.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/ui/Button.h"
#include "level/Level.h"
#include "meta/BoosterManager.h"
#include "meta/BuyBoosterDialog.h"
#include "meta/DialogParts.h"
#include "meta/GameData.h"
#include "support/Util.h"

LevelItemsDialog::~LevelItemsDialog() {
    pro::Localization::getInstance()->unregisterLocalized(this);
    clearItemListeners();
}

bool LevelItemsDialog::initItemsDialog(Level* forLevel, const std::string& timelinePath, int playResult) {
    if (!forLevel || !initWithMask(true, engine::Color4B(0, 0, 0, kMaskAlpha))) return false;
    level = forLevel;
    playResult_ = playResult;
    setCloseOnBack(true);

    engine::Timeline* own = nullptr;
    engine::Node* root = DialogParts::loadLayout(this, kLayoutPath, &own);
    // When both paths are equal the timeline loaded with the layout is used; otherwise a different
    // animation drives the same layout.
    engine::Timeline* timeline =
        timelinePath == kLayoutPath ? own : engine::LayoutLoader::createTimeline(timelinePath);
    DialogParts::playFromStart(root, timeline, true);

    btnClose = DialogParts::findButton(root, "btn_close");
    DialogParts::onClick(btnClose, [this] { closeDialog(); });
    lblTitle = DialogParts::findLabel(root, "lbl_title");
    engine::Node* goals[DialogParts::kGoalSlots] = {};
    DialogParts::setUpGoals(root, *level, goals);
    DialogParts::showRequiredCounts(goals, *level);
    for (int i = 0; i < kItemCount; ++i) initItem(i, root);
    btnPlay = DialogParts::findButton(root, "btn_play");
    DialogParts::onClick(btnPlay, [this] { pressPlay(); });

    pro::Localization::getInstance()->registerLocalized(this);
    onLanguageChanged();
    return true;
}

void LevelItemsDialog::initItem(int i, engine::Node* root) {
    const BoosterType type = BoosterManager::getInstance()->getStartItemType(i);
    ItemButton& item = items[i];
    engine::Node* node = DialogParts::find(root, "item" + std::to_string(i));
    // An item that fails to initialise gets no callbacks and no listener, and the others carry on.
    if (!item.init(node, type)) return;
    item.onBuy = [this, type] {
        if (BuyBoosterDialog* shop = BuyBoosterDialog::create(type)) shop->show(this, kShopZOrder);
    };
    item.onSelectChanged = [this, type](bool selected) {
        // Type 1 sets flag 0 and type 3 sets flag 2; type 0 would give -1 and is kept out by the
        // range test.
        const int flag = static_cast<int>(type) - 1;  // startItems[0] is BoosterType 1
        if (flag >= 0 && flag < kItemCount) level->startItems[flag] = selected;
    };
    const int slot = static_cast<int>(type);
    if (slot > 0 && slot < GameData::kBoosterCount) {
        // Captures the index and the dialog, so the listener is valid only while this dialog
        // exists.
        GameData::getInstance()->boosterListeners[slot] = [this, i] { items[i].refresh(); };
        listenersSet_ = true;
    }
}

void LevelItemsDialog::clearItemListeners() {
    // After close() has cleared the slots, the destructor stops here and leaves alone listeners
    // that another screen has assigned since.
    if (!listenersSet_) return;
    listenersSet_ = false;
    for (int i = 0; i < kItemCount; ++i) {
        const int slot = static_cast<int>(items[i].getType());
        if (slot > 0 && slot < GameData::kBoosterCount)
            GameData::getInstance()->boosterListeners[slot] = nullptr;
    }
}

// Also called directly at the end of initItemsDialog to set the first title; level 12 gives "Level
// 12".
void LevelItemsDialog::onLanguageChanged() {
    if (level) DialogParts::setText(lblTitle, "Level " + std::to_string(level->getIndex()));
}

void LevelItemsDialog::close(engine::FiniteTimeAction* action) {
    // Done before the base close, so a count that changes during closing no longer refreshes these
    // buttons.
    clearItemListeners();
    Popup::close(action);
}

void LevelItemsDialog::pressPlay() {
    DialogParts::press(btnPlay, [this] {
        // The result is set before close() so that it is in place when closing begins; kResultNone
        // leaves the popup's own result as it was.
        if (playResult_ != kResultNone) setResult(playResult_);
        close();
        if (playAction_) playAction_();
    });
}

// Leaves the result alone and does not run playAction_, unlike pressPlay.
void LevelItemsDialog::closeDialog() {
    DialogParts::press(btnClose, [this] { close(); });
}

// An index out of range gives the nearest item: -1 returns item 0.
ItemButton& LevelItemsDialog::getItemButton(int i) { return items[std::clamp(i, 0, kItemCount - 1)]; }
