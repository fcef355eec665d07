/*
 * Fills the shared level banner with the level's goals and the counts to reach. initBanner() has
 * to succeed first, since the goal nodes are then looked up under root.
 */
#include "meta/LevelStartGoalsDialog.h"

#include "level/Level.h"

namespace {
constexpr unsigned char kMaskAlpha = 190;
}

LevelStartGoalsDialog* LevelStartGoalsDialog::create(Level* level) {
    return createLevelDialog<LevelStartGoalsDialog>(level);
}

bool LevelStartGoalsDialog::initWithLevel(Level* forLevel) {
    if (!initBanner(forLevel, kLayoutPath, kMaskAlpha, kShowSeconds, true)) return false;
    DialogParts::setUpGoals(root, *forLevel, goalNodes);
    DialogParts::showRequiredCounts(goalNodes, *forLevel);
    return true;
}

engine::Node* LevelStartGoalsDialog::getGoalNode(int i) const {
    return i >= 0 && i < DialogParts::kGoalSlots ? goalNodes[i] : nullptr;
}
