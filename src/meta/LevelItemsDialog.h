// What the level start dialog and the retry dialog share: the level's title, its
// goals, the three start-item buttons and the close and play buttons.
//
// The start-item buttons are the start items 0..2 of the booster catalogue. A
// button whose booster the player has none of opens the booster shop on this
// dialog (drawing order 1); otherwise pressing it toggles the item, and the choice
// goes into the level's flag of that item (Level::startItems), which the board
// reads when the level starts. While the dialog is up, GameData's listener of each
// start item refreshes its button; the listeners are cleared when the dialog
// closes (or, never closed, when it goes).
//
// Ownership: the level belongs to the level manager and must outlive the dialog;
// the nodes belong to the dialog's layout. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "meta/DialogParts.h"
#include "play/ItemButton.h"
#include "support/Localization.h"
#include "support/Popup.h"

class LevelItemsDialog : public pro::Popup, public pro::ILocalized {
public:
    static constexpr const char* kLayoutPath = "match/scene/LevelStartDlg.csb";
    static constexpr int kItemCount = 3;
    static constexpr unsigned char kMaskAlpha = 120;
    // Drawing order of the booster shop opened on the dialog.
    static constexpr int kShopZOrder = 1;

    ~LevelItemsDialog() override;

    // "Level <number>" in the title.
    void onLanguageChanged() override;
    // Clears the start items' GameData listeners, then closes as every popup does.
    void close(engine::FiniteTimeAction* action = nullptr) override;

    // What "btn_close" does: effect sound, press animation, close.
    void closeDialog();
    // The start-item button i (0..2; others are clamped).
    ItemButton& getItemButton(int i);
    Level* getLevel() const { return level; }

protected:
    LevelItemsDialog() = default;
    // Builds the dialog on "match/scene/LevelStartDlg.csb", running the timeline of
    // the document `timelinePath` (looping); "btn_play" reports `playResult` when
    // it is not kResultNone. False without a level.
    [[nodiscard]] bool initItemsDialog(Level* forLevel, const std::string& timelinePath,
                                       int playResult = kResultNone);
    // What "btn_play" does: effect sound, press animation, then the play result
    // (when there is one), close, and the play action.
    void pressPlay();
    void setPlayAction(std::function<void()> action) { playAction_ = std::move(action); }

    Level* level = nullptr;  // not owned
    engine::Button* btnClose = nullptr;
    engine::Label* lblTitle = nullptr;
    engine::Button* btnPlay = nullptr;
    ItemButton items[kItemCount];

private:
    void initItem(int i, engine::Node* root);
    void clearItemListeners();

    std::function<void()> playAction_;
    int playResult_ = kResultNone;
    bool listenersSet_ = false;
};
