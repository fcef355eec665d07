/*
 * Breaks floor layers one hit at a time: a tile or ice layer of level 2 or more loses a level and
 * is redrawn, while a hit at level 1 goes on to CandySprite::destroy. For each earlier layer a
 * tile sends off a spawned copy of itself, and ice reports its last break to the envelope that
 * cover points to. Both ignore hits once destroying is set. Carpet adds nothing here but its
 * creation.
 */
#include "candies/BottomCandySprite.h"

#include "board/Board.h"
#include "board/BoardServices.h"
#include "candies/GroundCandySprite.h"
#include "candies/SpawnManager.h"
#include "support/SoundManager.h"

namespace {
constexpr int kSoundTile = 65;
constexpr int kSoundIce = 34;
}  // namespace

// ---- tile

TileCandySprite* TileCandySprite::create() { return engine::createObject<TileCandySprite>(); }

void TileCandySprite::destroy(int uid, ExplosionReason reason, int score, bool flag, ExplosionReason reason2,
                              CandyColor color) {
    if (destroying) return;
    if (kind.level < 2) {
        pro::SoundManager::playEffectSound(kSoundTile);
        CandySprite::destroy(uid, reason, score, flag, reason2, color);
        return;
    }
    // The collected layer: a copy that owns no board slot and leaves at once, so
    // that it counts for a tile goal and flies like any destroyed element.
    BoardServices* layer = board ? board->layer : nullptr;
    if (layer) {
        // Spawned before the level drops, so the copy carries the old kind: a tile of level 3
        // sends a level 3 copy and is left at 2.
        if (CandySprite* copy = SpawnManager::getInstance()->spawnCandySprite(kind, board)) {
            layer->addChildCandy(row, col, copy, board);
            copy->setPosition(getPosition());
            copy->setRotation(getRotation());
            copy->setScale(getScaleX(), getScaleY());
            copy->row = -1;
            copy->col = -1;
            copy->destroyImmediately(false, false);
        }
    }
    --kind.level;
    updateImage();
    processDelayedDestroy();
    pro::SoundManager::playEffectSound(kSoundTile);
}

// ---- ice layer

IceCookieCandySprite* IceCookieCandySprite::create() { return engine::createObject<IceCookieCandySprite>(); }

bool IceCookieCandySprite::initWithKind(const CandyKind& k, Board* b) {
    if (!CandySprite::initWithKind(k, b)) return false;
    // Sprites come from a pool, so a link from an earlier use must not survive.
    cover = nullptr;
    return true;
}

void IceCookieCandySprite::updateImage() {
    CandySprite::updateImage();
    fitBodyToCell();
}

void IceCookieCandySprite::fitBodyToCell() {
    if (!body) return;
    const engine::Size size = body->getContentSize();
    // Keeps the divisions below from a zero size; a body half as wide as the cell gets a
    // horizontal scale of 2.
    if (size.width <= 0.0f || size.height <= 0.0f) return;
    body->setScale(gMatchDefCellSize.width / size.width, gMatchDefCellSize.height / size.height);
}

void IceCookieCandySprite::destroy(int uid, ExplosionReason reason, int score, bool flag,
                                   ExplosionReason reason2, CandyColor color) {
    if (destroying) return;
    pro::SoundManager::playEffectSound(kSoundIce);
    BoardServices* layer = board ? board->layer : nullptr;
    if (kind.level < 2) {
        // The link is cleared before the call, so the envelope hears of this layer once and the
        // link is already gone while it reacts.
        if (GroundCandySprite* envelope = cover) {
            cover = nullptr;
            envelope->notifyCoverDeath(this);
        }
        if (layer) layer->showParticle(kind, getPosition(), 0.0f, 1.0f, 1.0f, 0);
        updateImage();
        CandySprite::destroy(uid, reason, score, flag, reason2, color);
        return;
    }
    if (layer) layer->showParticle(kind, getPosition(), 0.0f, 1.0f, 1.0f, 0);
    --kind.level;
    updateImage();
    processDelayedDestroy();
}

// ---- carpet

CarpetCandySprite* CarpetCandySprite::create() { return engine::createObject<CarpetCandySprite>(); }
