/*
 * Swings a curtain between open and closed and keeps the lock counters of the cells beneath it in
 * step with its state. Each new turn goes through onNewTurn to open or close and then to swing,
 * whose end callback changes the level and the locks together. A curtain that is closed on
 * entering takes its locks at once.
 */
#include "candies/CurtainCandySprite.h"

#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/Cell.h"
#include "engine/Timeline.h"
#include "support/SoundManager.h"

namespace {
constexpr int kSoundClose = 68;
constexpr int kSoundOpen = 69;
constexpr int kSide = 3;  // cells per side of the covered area
}  // namespace

CurtainCandySprite* CurtainCandySprite::create() { return engine::createObject<CurtainCandySprite>(); }

bool CurtainCandySprite::initWithKind(const CandyKind& k, Board* b) {
    if (!CandySprite::initWithKind(k, b)) return false;
    const char* pose = kind.level == 1 ? "open" : "close";
    if (timeline && timeline->hasAnimation(pose))
        timeline->gotoFrameAndPause(timeline->getAnimationInfo(pose).endIndex);
    return true;
}

void CurtainCandySprite::onEnterBoard(Board* b) {
    CandySprite::onEnterBoard(b);
    if (board) board->curtains.add(this);
    if (!isOpen()) onAttach();
}

void CurtainCandySprite::onExitBoard() {
    // Must run while board is still set: addLocks does nothing without one, and the cells would
    // stay locked after the curtain has gone.
    if (!isOpen()) onDetach();
    if (board) (void)board->curtains.remove(this);
    CandySprite::onExitBoard();
}

void CurtainCandySprite::addLocks(int delta) {
    if (!board) return;
    // At row 2, col 4 this covers rows 2 to 4 and columns 4 to 6; positions without a cell are
    // skipped.
    for (int r = row; r < row + kSide; ++r)
        for (int c = col; c < col + kSide; ++c)
            if (Cell* cell = board->getCell(r, c)) {
                cell->fallLocks += delta;
                cell->swapLocks += delta;
                cell->curtainLocks += delta;
            }
}

void CurtainCandySprite::onAttach() { addLocks(1); }

void CurtainCandySprite::onDetach() { addLocks(-1); }

void CurtainCandySprite::onNewTurn() {
    if (isOpen())
        close();
    else
        open();
}

void CurtainCandySprite::close() { swing("close", kSoundClose, 0); }

void CurtainCandySprite::open() { swing("open", kSoundOpen, 1); }

void CurtainCandySprite::swing(const char* anim, int sound, int endLevel) {
    pro::SoundManager::playEffectSound(sound);
    BoardServices* layer = board ? board->layer : nullptr;
    if (layer) ++layer->turn().lockCount;
    // isOpen keeps its old answer until this callback runs, so the cells stay covered while the
    // curtain opens.
    playAnim(anim, false, [this, layer, endLevel] {
        kind.level = endLevel;
        if (endLevel == 0)
            onAttach();
        else
            onDetach();
        if (layer) --layer->turn().lockCount;
    });
}
