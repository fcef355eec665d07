// The dialog the level map opens for a level: its number, its goals, the three
// start items to choose and the play button. Playing closes the dialog and calls
// the play listener (the map then starts the level). The back key closes it.
//
// The map clears the level's start-item choices from the dialog's show callback.
// Ownership and life as for every popup; the level must outlive the dialog.
#pragma once

#include "meta/LevelItemsDialog.h"

class LevelStartDialog : public LevelItemsDialog {
public:
    // Null without a level.
    static LevelStartDialog* create(Level* level);
    [[nodiscard]] bool initWithLevel(Level* forLevel) { return initItemsDialog(forLevel, kLayoutPath); }

    void setOnPlayListener(std::function<void()> onPlay) { setPlayAction(std::move(onPlay)); }
    // What "btn_play" does: effect sound, press animation, close, then the play listener.
    void play() { pressPlay(); }

protected:
    LEVEL_DIALOG_ALLOW_CREATE;
    LevelStartDialog() = default;
};
