// The dialog after a lost or abandoned level: the same content as the start
// dialog (goals and the three start items), animated by the goals banner's
// timeline, where the play button plays the level again. Retrying reports result
// 1 (kResultRetry), closes and calls the retry listener; any other way out (the
// close button, the back key) reports what popups report, and the play scene
// leaves the level. After a lost level it says that the level failed and why.
#pragma once

#include <string>

#include "meta/LevelItemsDialog.h"

class LevelRetryDialog : public LevelItemsDialog {
public:
    static constexpr int kResultRetry = 1;
    static constexpr const char* kTimelinePath = "match/scene/StartGoalsDlg.csb";

    static LevelRetryDialog* create(Level* level);
    // False without a level.
    [[nodiscard]] bool initWithLevel(Level* forLevel) {
        return initItemsDialog(forLevel, kTimelinePath, kResultRetry);
    }

    void setOnRetryListener(std::function<void()> onRetry) { setPlayAction(std::move(onRetry)); }
    // After a lost level: the line "lbl_failed" says so (`why`, e.g. "Level failed:
    // out of moves") in place of the goals' caption "lbl_goals", and the play
    // button reads "Try again".
    void showFailed(const std::string& why);
    // What "btn_play" does here: effect sound, press animation, result 1, close,
    // then the retry listener.
    void retry() { pressPlay(); }

protected:
    LEVEL_DIALOG_ALLOW_CREATE;
    LevelRetryDialog() = default;
};
