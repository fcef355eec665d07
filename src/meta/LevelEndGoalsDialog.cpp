#include "meta/LevelEndGoalsDialog.h"

namespace {
constexpr unsigned char kMaskAlpha = 60;
}

LevelEndGoalsDialog* LevelEndGoalsDialog::create(Level* level) {
    return createLevelDialog<LevelEndGoalsDialog>(level);
}

bool LevelEndGoalsDialog::initWithLevel(Level* forLevel) {
    // The banner's own animation, when its document has one, plays once.
    if (!initBanner(forLevel, kLayoutPath, kMaskAlpha, kShowSeconds, false)) return false;
    lblText = DialogParts::findLabel(root, "lbl_text");
    return true;
}
