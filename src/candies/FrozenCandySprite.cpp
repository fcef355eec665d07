/*
 * Turns the layers of an ice block into swap locks on its cell and takes them away one hit at a
 * time. Attaching adds the whole level, and detaching subtracts whatever level is left.
 */
#include "candies/FrozenCandySprite.h"

#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/Cell.h"
#include "support/SoundManager.h"

namespace {
constexpr int kSoundIceBreak = 34;
}  // namespace

FrozenCandySprite* FrozenCandySprite::create() { return engine::createObject<FrozenCandySprite>(); }

void FrozenCandySprite::onAttach() {
    if (Cell* cell = getCell()) cell->swapLocks += kind.level;
}

void FrozenCandySprite::onDetach() {
    if (Cell* cell = getCell()) cell->swapLocks -= kind.level;
}

void FrozenCandySprite::destroy(int uid, ExplosionReason reason, int score, bool flag,
                                ExplosionReason reason2, CandyColor color) {
    if (destroying) return;
    // Pairs with the level decrement below: a block of 3 adds 3 locks, one hit leaves 2 locks and
    // level 2, and a detach then removes exactly those 2.
    if (Cell* cell = getCell()) --cell->swapLocks;
    BoardServices* layer = board ? board->layer : nullptr;
    if (kind.level < 2) {
        pro::SoundManager::playEffectSound(kSoundIceBreak);
        if (layer) layer->showParticle(kind, getPosition(), 0.0f, 1.0f, 1.0f, 0);
        CandySprite::destroy(uid, reason, score, flag, reason2, color);
        return;
    }
    if (layer) layer->showParticle(kind, getPosition(), 0.0f, 1.0f, 1.0f, 0);
    --kind.level;
    updateImage();
    pro::SoundManager::playEffectSound(kSoundIceBreak);
}
