/*
 * Implements a candy that switches between closed and open, with kind.level as the only state.
 * updateState flips the level, destroyByFunction reads it to absorb or accept a hit, and
 * updateImage restores the matching picture.
 */
#include "candies/AlternatorCandySprite.h"

#include "candies/MechanismSupport.h"
#include "engine/Timeline.h"
#include "support/SoundManager.h"

namespace {
constexpr int kSoundExplode = 57;
constexpr int kSoundClose = 68;
constexpr int kSoundOpen = 69;
}  // namespace

AlternatorCandySprite* AlternatorCandySprite::create() {
    return engine::createObject<AlternatorCandySprite>();
}

bool AlternatorCandySprite::isExplodableByNeighbor(ExplosionReason reason, CandyColor) const {
    return mechanism::hitByMatchOrRainbow(reason);
}

void AlternatorCandySprite::updateImage() {
    CandySprite::updateImage();
    // Runs after the base class has set the image, so the closed pose wins. Without a "close"
    // animation the base image stays.
    if (isClosed() && timeline && timeline->hasAnimation("close"))
        timeline->gotoFrameAndPause(timeline->getAnimationInfo("close").endIndex);
}

float AlternatorCandySprite::destroyByFunction(int, ExplosionReason reason, bool, bool, ExplosionReason,
                                               CandyColor) {
    if (reason != ExplosionReason::Lawnmower && isClosed()) return -1;
    pro::SoundManager::playEffectSound(kSoundExplode);
    playAnim("explode", false, nullptr);
    return mechanism::animLength(this, "explode");
}

void AlternatorCandySprite::updateState() {
    if (isClosed()) {
        pro::SoundManager::playEffectSound(kSoundOpen);
        // The level changes before the animation starts, so a hit during the opening already finds
        // the alternator open.
        kind.level = 0;
        mechanism::playThen(this, "open", "normal");
    } else {
        pro::SoundManager::playEffectSound(kSoundClose);
        kind.level = 1;
        playAnim("close", false, nullptr);
    }
}
