// The banner the play field shows when the level's goals are met, before the bonus
// time: the layout's own text ("lbl_text", which the code leaves as it is) over a
// light mask (alpha 60). It closes by itself 1 s after it has slid in.
#pragma once

#include "meta/LevelBannerDialog.h"

class LevelEndGoalsDialog : public LevelBannerDialog {
public:
    static constexpr const char* kLayoutPath = "match/scene/EndGoalsDlg.csb";
    static constexpr float kShowSeconds = 1.0f;

    static LevelEndGoalsDialog* create(Level* level);
    // False without a level (the banner shows nothing of it).
    [[nodiscard]] bool initWithLevel(Level* forLevel);
    // Null when the layout has no "lbl_text".
    engine::Label* getTextLabel() const { return lblText; }

protected:
    LEVEL_DIALOG_ALLOW_CREATE;
    LevelEndGoalsDialog() = default;

private:
    engine::Label* lblText = nullptr;
};
