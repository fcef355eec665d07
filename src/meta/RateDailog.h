// The rate prompt: asks the player to rate the game in the store. The first
// time, from level 16 on, it also pays 900 coins ("rewardNode" shows the offer):
// pressing "btn_rate" opens the store page and, when the level map is up, ten
// coins fly from the offer to the map's wallet and the coins are paid as the
// last one lands, then the dialog closes. Without the offer it closes at once.
// "btn_no" and "btn_close" close it; the back key does not (the key is still
// taken).
//
// The dialog owns its layout (a child); the flying coins are children of the
// layout root. Main thread only.
#pragma once

#include "support/Popup.h"

class RateDailog : public pro::Popup {
public:
    static constexpr const char* kLayoutPath = "match/scene/RateDlg.csb";
    // The offer is made from this top level on, until the player has rated once.
    static constexpr int kRewardFromLevel = 16;
    static constexpr int kRewardCoins = 900;

    static RateDailog* create();
    bool init() override;

    // What "btn_rate" does: effect sound, the rated mark, the store page, then the
    // reward flight or the close.
    void rate();
    // What "btn_no" and "btn_close" do: effect sound, close.
    void dismiss();

    // ---- for tests
    bool hasReward() const { return hasReward_; }
    engine::Node* getRootNode() const { return root; }

protected:
    ENGINE_ALLOW_CREATE;
    RateDailog() = default;

private:
    // Ten coins from the offer to the level map's wallet; pays and closes when the
    // last one lands.
    void flyReward();

    engine::Node* root = nullptr;        // the layout root, a child
    engine::Node* rewardNode = nullptr;  // inside root
    bool hasReward_ = false;             // this showing pays the reward
    bool rewardFlying_ = false;          // the reward's coins are on their way
};
