// The play field's touch input: a touch picks a movable candy; moving half a cell
// away swaps it at once with the neighbour on that side (the finger need not
// lift); a short touch is a tap, and a special goes off on its second tap.
// While the scene waits for a booster target, touches pick the target instead.
#include "board/Board.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"
#include "engine/Event.h"
#include "level/GameState.h"
#include "level/GameTrace.h"
#include "play/MatchGameLayer.h"
#include "play/PlaySceneInterface.h"
#include "support/SoundManager.h"
#include "support/Util.h"

namespace {

constexpr int kSoundSwapFour = 43;
constexpr int kSoundSwapThree = 44;
constexpr int kSoundSwapOther = 45;
constexpr int kSoundSpecialTap = 44;
constexpr int kSoundRefused = 58;

}  // namespace

bool MatchGameLayer::touchesRefused() const {
    return GameState::_isPaused || GameState::_isEnded || state != PlayState::Playing || turn().lockCount > 0;
}

void MatchGameLayer::clearSelection() {
    selected = nullptr;
    lastTapped = nullptr;
}

void MatchGameLayer::registerMove() {
    board->onAfterUserAction();
    turn().boosterActive = false;
    turnPending = true;
    preTurnDone = false;
    if (scene) scene->closeTutorial();
}

bool MatchGameLayer::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (touchesRefused() || !board || board->busyCount != 0 || !board->checkQuiet()) return false;
    touchStart = container_->convertToNodeSpace(touch->getLocation());
    startCell = fromPointToBoardPos(touchStart);
    Cell* cell = board->getCell(startCell);
    if (!cell || !cell->exists()) return false;
    CandySprite* candy = board->getCandy(startCell);
    if (boosterMode) {
        if (candy && candy->isExplodable() && scene) scene->onSelectBoosterCandy(candy);
        return false;
    }
    if (cell->fallLocks <= 0 && cell->swapLocks <= 0 && candy && candy->isMovable()) {
        selected = candy;
        return true;
    }
    selected = nullptr;
    return false;
}

void MatchGameLayer::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (touchesRefused() || !board || board->busyCount != 0 || !selected) return;
    const engine::Vec2 p = container_->convertToNodeSpace(touch->getLocation());
    // A swipe acts as soon as it is long enough.
    if (p.distance(touchStart) >= scaledCellSize.width * 0.5f) onTouchEnded(touch, event);
}

void MatchGameLayer::onTouchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    if (touchesRefused() || !board || board->busyCount != 0 || !selected) return;
    const engine::Vec2 d = container_->convertToNodeSpace(touch->getLocation()) - touchStart;
    auto done = [this] { clearSelection(); };
    if (d.length() >= scaledCellSize.width * 0.5f) {
        const auto dir = static_cast<pro::Direction>(pro::Util::getDirection(d));
        int r = board->canSwapCandies(startCell, dir, &target, true, true, nullptr);
        board->checkTutorial(r, selected, board->getCandy(target));
        GameTrace::swapJudged(r);
        if (r > 0) {
            pro::SoundManager::playEffectSound(r == 4   ? kSoundSwapFour
                                               : r == 3 ? kSoundSwapThree
                                                        : kSoundSwapOther);
            board->playSwapAnimation(selected, target, done);
            registerMove();
        } else if (r == 0) {
            pro::SoundManager::playEffectSound(kSoundRefused);
            board->playNoSwapAnimation(selected, target, done);
        } else {
            pro::SoundManager::playEffectSound(kSoundRefused);
            clearSelection();
        }
        return;
    }
    if (selected->isSinglyExplodable()) {
        if (selected != lastTapped) {  // the first tap only marks the special
            lastTapped = selected;
            selected = nullptr;
            return;
        }
        pro::SoundManager::playEffectSound(kSoundSpecialTap);
        board->registerSingleSelection(selected, nullptr);
        int v = 1;
        board->checkTutorial(v, selected, nullptr);
        GameTrace::swapJudged(v);
        if (v > 0) registerMove();
    }
    clearSelection();
}
