/*
 * Makes the retry dialog and, after a lost level, rewrites its layout texts, looking each part up
 * by name so that no pointers to them are kept.
 */
#include "meta/LevelRetryDialog.h"

#include "engine/Label.h"
#include "meta/DialogParts.h"

LevelRetryDialog* LevelRetryDialog::create(Level* level) {
    return createLevelDialog<LevelRetryDialog>(level);
}

void LevelRetryDialog::showFailed(const std::string& why) {
    DialogParts::setVisible(DialogParts::find(this, "lbl_goals"), false);
    engine::Label* line = DialogParts::findLabel(this, "lbl_failed");
    DialogParts::setText(line, why);
    DialogParts::setVisible(line, true);
    DialogParts::setText(DialogParts::findLabel(this, "lbl_play"), "Try again");
}
