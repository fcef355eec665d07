/*
 * Runs the clock as a small state machine kept in kind.level. destroyByFunction moves it from
 * closed to just opened, or ends it, and updateState, called once a turn, walks it back to closed.
 */
#include "candies/CuckooCandySprite.h"

#include "candies/MechanismSupport.h"
#include "support/SoundManager.h"

namespace {
constexpr int kSoundExplode = 4;
constexpr int kSoundClose = 5;
constexpr int kSoundOpen = 6;
constexpr int kClosed = 0;
constexpr int kOpen = 1;
constexpr int kJustOpened = 2;
}  // namespace

CuckooCandySprite* CuckooCandySprite::create() { return engine::createObject<CuckooCandySprite>(); }

bool CuckooCandySprite::initWithKind(const CandyKind& k, Board* b) {
    CandyKind closed = k;
    closed.level = kClosed;
    return CandySprite::initWithKind(closed, b);
}

bool CuckooCandySprite::isExplodableByNeighbor(ExplosionReason reason, CandyColor) const {
    return mechanism::hitByMatchOrRainbow(reason);
}

float CuckooCandySprite::destroyByFunction(int, ExplosionReason reason, bool, bool, ExplosionReason,
                                           CandyColor) {
    // isOpen is true for just opened as well, so a second hit in the same turn already breaks the
    // clock.
    if (reason == ExplosionReason::Lawnmower || isOpen()) {
        pro::SoundManager::playEffectSound(kSoundExplode);
        playAnim("explode", false, nullptr);
        return mechanism::animLength(this, "explode");
    }
    pro::SoundManager::playEffectSound(kSoundOpen);
    kind.level = kJustOpened;
    playAnim("open", false, nullptr);
    return -1;
}

// One step per call: 2 becomes 1, and the next call makes it 0. The else keeps a clock from
// opening and closing in one call.
void CuckooCandySprite::updateState() {
    if (kind.level == kOpen) {
        pro::SoundManager::playEffectSound(kSoundClose);
        kind.level = kClosed;
        playAnim("close", false, nullptr);
    } else if (kind.level == kJustOpened) {
        kind.level = kOpen;
    }
}
