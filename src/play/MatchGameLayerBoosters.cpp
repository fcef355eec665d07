// The play field's booster and continue entries, called by the play scene: they
// check that the board may take a booster now and hand the work to the board.
#include "board/Board.h"
#include "level/GameState.h"
#include "play/MatchGameLayer.h"
#include "play/PlaySceneInterface.h"

bool MatchGameLayer::canUseBooster(BoosterType /*type*/) const {
    return !GameState::_isPaused && !GameState::_isEnded && state == PlayState::Playing && board &&
           board->busyCount == 0 && board->checkQuiet() && !turn().boosterActive;
}

bool MatchGameLayer::useBooster(BoosterType type, CandySprite* t1, CandySprite* t2,
                                std::function<void()> done) {
    if (!canUseBooster(type) || !boosterMode) return false;
    turn().boosterActive = true;
    return board->useBooster(type, t1, t2, std::move(done));
}

void MatchGameLayer::applyStartItem(BoosterType type, int count) {
    if (!board) return;
    for (int i = 0; i < count; ++i) board->applyStartItem(type);
}

void MatchGameLayer::onFailedContinue() {
    if (board) board->onFailedContinue();
}

// The start items and their stock are the play scene's (its saved data); a field
// with no scene around it has none.
BoosterType MatchGameLayer::getStartItemType(int slot) const {
    return scene ? scene->getStartItemType(slot) : BoosterType::None;
}

bool MatchGameLayer::spendBooster(BoosterType type) { return scene && scene->spendBooster(type); }
