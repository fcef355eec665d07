/*
 * Builds the retry dialog through createLevelDialog, which the other level dialogs share.
 */
#include "meta/LevelRetryDialog.h"

LevelRetryDialog* LevelRetryDialog::create(Level* level) {
    return createLevelDialog<LevelRetryDialog>(level);
}
