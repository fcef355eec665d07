// The dialog of a won level: the stars earned in this play (filled and empty
// slots), its score, the wallet, the job stars and the coins collected in the level, played by the layout's
// own timeline ("start" once, then "normal" looping, "close" once). It stands in place (no slide).
//
// The win is recorded when the dialog is made (GameData::onLevelPass with the
// level's number, score and stars). The back key and a touch close it only once
// "start" has ended. Closing, whatever asks for it, plays "close"; at its frame
// event "update_texts" (frame 235) the level's coins go into the wallet and one job
// star is added, each shown on its text, exactly once; when "close" ends the popup
// closes (its close callback follows: the play scene gives the life back and
// leaves). A layout without these animations closes at once, paying the same.
//
// From level 4 on, the end of "start" asks for an interstitial ad after 0.3 to
// 0.6 s. The level must outlive the dialog. Main thread only.
#pragma once

#include "engine/Ref.h"
#include "meta/DialogParts.h"
#include "support/Popup.h"

class LevelCompleteDialog : public pro::Popup {
public:
    static constexpr const char* kLayoutPath = "match/scene/LevelCompleteDlg.csb";
    static constexpr unsigned char kMaskAlpha = 120;
    static constexpr const char* kUpdateTextsEvent = "update_texts";
    // Levels from which the dialog asks for an interstitial, and beyond which the
    // ad is of the second kind.
    static constexpr int kFirstAdLevel = 4;
    static constexpr int kSecondAdKindAfter = 15;
    // The slots "coin1".."coin3" show the stars of this play: the star for each one
    // earned, the empty socket for the others.
    static constexpr int kStarSlots = 3;
    static constexpr const char* kStarFrame = "match/images/dialog/star_big.png";
    static constexpr const char* kEmptyStarFrame = "match/images/dialog/star_big_empty.png";

    // Null without a level.
    static LevelCompleteDialog* create(Level* level);
    [[nodiscard]] bool initWithLevel(Level* forLevel);

    // Plays "close" (paying coins and the job star at its event), then closes as a
    // popup; further calls are ignored.
    void close(engine::FiniteTimeAction* action = nullptr) override;

    // ---- for tests
    bool isPaid() const { return paid; }
    engine::Timeline* getTimeline() const { return timeline.get(); }

protected:
    LEVEL_DIALOG_ALLOW_CREATE;
    LevelCompleteDialog() = default;

    void onBeforeShow(engine::Node* parent) override;
    engine::FiniteTimeAction* getDefaultShowAction() override { return nullptr; }
    engine::FiniteTimeAction* getDefaultCloseAction() override { return nullptr; }
    void onShow() override;

private:
    static void showStars(engine::Node* root, int earned);
    // "start" has ended: "normal", closing enabled, the interstitial.
    void onOpened();
    // Adds the level's coins and one job star and shows them; only the first call.
    void payOut();
    void finishClosing();

    Level* level = nullptr;  // not owned
    engine::RefPtr<engine::Timeline> timeline;
    engine::Label* lblWallet = nullptr;
    engine::Label* lblJobStar = nullptr;
    bool paid = false;
    bool closingStarted = false;
};
