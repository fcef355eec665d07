/*
 * Keeps the two lock counters of a cell in step with the loops left in kind.level: attaching adds
 * the level, each hit lowers both counters by one, and detaching takes off what remains.
 */
#include "candies/TiedCandySprite.h"

#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/Cell.h"
#include "support/SoundManager.h"

namespace {
constexpr int kSoundTieBreak = 65;
}  // namespace

TiedCandySprite* TiedCandySprite::create() { return engine::createObject<TiedCandySprite>(); }

void TiedCandySprite::onAttach() {
    if (Cell* cell = getCell()) {
        cell->fallLocks += kind.level;
        cell->swapLocks += kind.level;
    }
}

void TiedCandySprite::onDetach() {
    if (Cell* cell = getCell()) {
        cell->fallLocks -= kind.level;
        cell->swapLocks -= kind.level;
    }
}

void TiedCandySprite::destroy(int uid, ExplosionReason reason, int score, bool flag, ExplosionReason reason2,
                              CandyColor color) {
    if (destroying) return;
    pro::SoundManager::playEffectSound(kSoundTieBreak);
    if (Cell* cell = getCell()) {
        // A tie of level 3 adds 3; after one hit the counters have 2 of it left and the level is
        // 2, matching what onDetach would subtract.
        --cell->fallLocks;
        --cell->swapLocks;
    }
    if (BoardServices* layer = board ? board->layer : nullptr)
        layer->showParticle(kind, getPosition(), 0.0f, 1.0f, 1.0f, 0);
    if (kind.level < 2) {
        CandySprite::destroy(uid, reason, score, flag, reason2, color);
        return;
    }
    --kind.level;
    updateImage();
}
