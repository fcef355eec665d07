/*
 * Fills the dialog's layout from the level once, in initWithLevel, and wires each button to the
 * method that carries out its choice. The row chosen there from the level's earlier continues
 * stays fixed: it selects the picture, the price and the index handed to onContinue. Coins and
 * quitting finish inside their press callback, closing before their listener runs. The video takes
 * two steps, as its button only asks the host and the dialog stays open until
 * onVideoAdsRewardedMove5 arrives.
 */
#include "meta/OutofMovesDialog.h"

#include <string>

#include "bridge/GGBridge.h"
#include "engine/Label.h"
#include "engine/Timeline.h"
#include "engine/ui/Button.h"
#include "level/Level.h"
#include "play/ContinueOffers.h"
#include "support/Util.h"

OutofMovesDialog* OutofMovesDialog::_instance = nullptr;

OutofMovesDialog* OutofMovesDialog::create(Level* level) {
    return createLevelDialog<OutofMovesDialog>(level);
}

OutofMovesDialog::~OutofMovesDialog() {
    pro::Localization::getInstance()->unregisterLocalized(this);
    // A newer dialog may have taken _instance over; only the one still named there clears it, so
    // an older dialog's end does not cut the newer one off from the host's reward.
    if (_instance == this) _instance = nullptr;
}

bool OutofMovesDialog::initWithLevel(Level* forLevel) {
    // The level is tested first, so a failed init leaves _instance as it was.
    if (!forLevel || !initWithMask(true, engine::Color4B(0, 0, 0, kMaskAlpha))) return false;
    level = forLevel;
    _instance = this;

    engine::Timeline* timeline = nullptr;
    root = DialogParts::loadLayout(this, kLayoutPath, &timeline);
    DialogParts::playFromStart(root, timeline, true);

    lblTitle = DialogParts::findLabel(root, "lbl_title");
    btnClose = DialogParts::findButton(root, "btn_close");
    DialogParts::onClick(btnClose, [this] { quit(); });

    DialogParts::setUpGoals(root, *level, goalNodes);
    // Stops at the smaller of the slots and the level's target count; with two targets only slots
    // 0 and 1 are filled.
    for (int i = 0; i < DialogParts::kGoalSlots && i < level->info.targetCount; ++i) {
        DialogParts::showGoalProgress(goalNodes[i], level->info.targets[i], level->targets[i]);
    }

    // Only the offer of this continue is pictured.
    continueIndex = ::getContinueIndex(level->continues);
    // The picture nodes count from 1 and the rows from 0: after two continues the index is 2, so
    // "try3" shows and the other five are hidden.
    for (int n = 1; n <= kMaxContinueIndex + 1; ++n) {
        DialogParts::setVisible(DialogParts::find(root, "try" + std::to_string(n)), n == continueIndex + 1);
    }

    btnContinue = DialogParts::findButton(root, "btn_continue");
    DialogParts::setText(DialogParts::findLabel(btnContinue, "lbl_coin"), pro::Util::getString(getCost()));
    DialogParts::onClick(btnContinue, [this] { continueWithCoins(); });

    // Decided once: a video that becomes ready while the dialog is open does not bring the button
    // up.
    videoOffered = level->continues == 0 && GGBridge::hasRewardVideoAds();
    btnVideo = DialogParts::findButton(root, "btn_continue_video");
    DialogParts::setVisible(btnVideo, videoOffered);
    DialogParts::setVisible(DialogParts::find(root, "imgvideobg"), videoOffered);
    DialogParts::onClick(btnVideo, [this] { continueWithVideo(); });

    // The wallet node is a button and also the parent of "btn_plus" and "count"; both buttons lead
    // to the shop.
    engine::Node* wallet = DialogParts::find(root, "btn_coin");
    DialogParts::onClick(dynamic_cast<engine::Button*>(wallet), [this] { onPlusCoin(); });
    DialogParts::onClick(DialogParts::findButton(wallet, "btn_plus"), [this] { onPlusCoin(); });
    lblCoin = DialogParts::findLabel(wallet, "count");
    refreshCoin();

    pro::Localization::getInstance()->registerLocalized(this);
    onLanguageChanged();
    return true;
}

// Needs no range check, as getContinueIndex clamps the index to the table's rows.
int OutofMovesDialog::getCost() const { return gOutofMovesCosts[continueIndex]; }

engine::Node* OutofMovesDialog::getGoalNode(int i) const {
    return i >= 0 && i < DialogParts::kGoalSlots ? goalNodes[i] : nullptr;
}

void OutofMovesDialog::continueWithCoins() {
    DialogParts::press(btnContinue, [this] {
        if (!DialogParts::spendCoins(getCost())) {
            onPlusCoin();  // the dialog stays; the shop's closing refreshes the wallet
            return;
        }
        close();
        if (onContinue) onContinue(continueIndex);
    });
}

void OutofMovesDialog::continueWithVideo() {
    // Does not close: if no reward is reported, the other ways on remain open to the player.
    DialogParts::press(btnVideo, [] { GGBridge::showRewardVideoAds(kVideoRewardId); });
}

void OutofMovesDialog::quit() {
    DialogParts::press(btnClose, [this] {
        close();
        if (onQuit_) onQuit_();
    });
}

void OutofMovesDialog::refreshCoin() { DialogParts::showWallet(lblCoin); }

void OutofMovesDialog::onPlusCoin() {
    DialogParts::openCoinShop(this, kShopZOrder, [this] { refreshCoin(); });
}

void OutofMovesDialog::onVideoAdsRewardedMove5() {
    // One continue per dialog: a reward the host reports again, or one that comes
    // after the player has left through another button, finds the dialog closing
    // and pays nothing more.
    if (isClosing()) return;
    // Closing comes before the listener, so a report repeated from then on stops at the check
    // above.
    close();
    if (onVideoContinue) onVideoContinue();
}
