// The dialog when a level has run out of moves: the goals (met ones ticked, open
// ones with what is left), the next continue offer of the level, the wallet, and
// three ways on: continue for coins, continue for watching a video (only before
// the level's first continue, and only when the host has a video ready), or give
// up (the close button). The back key does not close it.
//
// Continuing for coins with too few coins opens the coin shop on the dialog
// instead; the dialog stays and refreshes its coin text when the shop closes.
// Continuing takes the offer's coins, closes the dialog and calls onContinue with
// the offer's index; the play scene adds the moves and boosters of that row of the
// continue table (play/ContinueOffers.h). The video continue asks the host to show
// its rewarded video (reward id 2); when the host reports it watched, the bridge
// calls onVideoAdsRewardedMove5 on _instance, which closes the dialog and calls
// onVideoContinue.
//
// _instance names the dialog while it exists (the last one created; cleared by its
// destructor). The level must outlive the dialog. Main thread only.
#pragma once

#include <functional>

#include "meta/DialogParts.h"
#include "support/Localization.h"
#include "support/Popup.h"

class OutofMovesDialog : public pro::Popup, public pro::ILocalized {
public:
    static constexpr const char* kLayoutPath = "match/scene/OutofMovesDlg.csb";
    static constexpr unsigned char kMaskAlpha = 120;
    // The host's reward id of the video that buys five moves.
    static constexpr int kVideoRewardId = 2;
    // Drawing order of the coin shop opened on the dialog.
    static constexpr int kShopZOrder = 1;

    static OutofMovesDialog* _instance;

    // Null without a level.
    static OutofMovesDialog* create(Level* level);
    [[nodiscard]] bool initWithLevel(Level* forLevel);
    ~OutofMovesDialog() override;

    void setOnQuitListener(std::function<void()> onQuit) { onQuit_ = std::move(onQuit); }
    std::function<void(int continueIndex)> onContinue;
    std::function<void()> onVideoContinue;

    // What "btn_continue" does: effect sound, press animation, then with enough
    // coins take the offer's cost, close and onContinue(index); else onPlusCoin.
    void continueWithCoins();
    // What "btn_continue_video" does: press animation, effect sound, ask the host
    // for the rewarded video.
    void continueWithVideo();
    // What "btn_close" does: effect sound, press animation, close, the quit listener.
    void quit();
    // The wallet text from GameData.
    void refreshCoin();
    // Effect sound, the coin shop on this dialog; its closing refreshes the wallet text.
    void onPlusCoin();
    // The host reports the rewarded video watched: close, then onVideoContinue.
    void onVideoAdsRewardedMove5();

    // The layout's texts are fixed; nothing to rewrite.
    void onLanguageChanged() override {}

    // ---- for the play scene and tests
    // The row of the continue table this dialog offers (0..5).
    int getContinueIndex() const { return continueIndex; }
    int getCost() const;
    // Whether the video continue is offered.
    bool isVideoOffered() const { return videoOffered; }
    engine::Node* getGoalNode(int i) const;
    engine::Node* getRootNode() const { return root; }

protected:
    LEVEL_DIALOG_ALLOW_CREATE;
    OutofMovesDialog() = default;

private:
    Level* level = nullptr;  // not owned
    engine::Node* root = nullptr;
    engine::Label* lblTitle = nullptr;
    engine::Button* btnClose = nullptr;
    engine::Button* btnContinue = nullptr;
    engine::Button* btnVideo = nullptr;
    engine::Label* lblCoin = nullptr;  // the wallet
    engine::Node* goalNodes[DialogParts::kGoalSlots] = {};
    int continueIndex = 0;
    bool videoOffered = false;
    std::function<void()> onQuit_;
};
