/*
 * Builds the start dialog through createLevelDialog, which the other level dialogs share.
 */
#include "meta/LevelStartDialog.h"

LevelStartDialog* LevelStartDialog::create(Level* level) {
    return createLevelDialog<LevelStartDialog>(level);
}
