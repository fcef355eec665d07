// The banner the play field shows when play begins: the level's goals with their
// icons and the counts to reach, over a dark mask (alpha 190), with its layout's
// looping animation. It closes by itself 2 s after it has slid in.
#pragma once

#include "meta/LevelBannerDialog.h"

class LevelStartGoalsDialog : public LevelBannerDialog {
public:
    static constexpr const char* kLayoutPath = "match/scene/StartGoalsDlg.csb";
    static constexpr float kShowSeconds = 2.0f;

    // Null without a level.
    static LevelStartGoalsDialog* create(Level* level);
    [[nodiscard]] bool initWithLevel(Level* forLevel);

    // The goal node of slot i (0..2), null when the layout has none.
    engine::Node* getGoalNode(int i) const;

protected:
    LEVEL_DIALOG_ALLOW_CREATE;
    LevelStartGoalsDialog() = default;

private:
    engine::Node* goalNodes[DialogParts::kGoalSlots] = {};
};
