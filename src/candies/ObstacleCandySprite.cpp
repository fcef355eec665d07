/*
 * These obstacles share one contract: destroyByFunction answers a hit with -1 when the element
 * stays, or with the seconds it needs before it leaves. Stones and sculptures count down layers
 * through loseLayer, lamps change state and wait for a delivery, and mirrors and bubbles go at the
 * first hit. A mirror works in two steps, since the colour stored by destroyByFunction is used
 * later by onAfterDestroy, when its cell is empty. isExplodableByNeighbor decides separately which
 * hits from beside an element count.
 */
#include "candies/ObstacleCandySprite.h"

#include "board/Board.h"
#include "board/BoardServices.h"
#include "candies/CollectibleSupport.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Timeline.h"
#include "support/SoundManager.h"
#include "support/Util.h"

namespace {
constexpr float kLeaveDelay = 0.13f;
constexpr int kSoundStoneLayer = 57;
constexpr int kSoundStoneBreaks = 56;
constexpr int kSoundSculptureLayer = 56;
constexpr int kSoundMirror = 35;
constexpr int kSoundLamp = 20;
constexpr int kSoundBubble = 35;
// Seconds a collected lamp needs to leave.
constexpr float kLampLeave = 0.45f;
// Seconds the candy a mirror leaves stays Appearing.
constexpr float kAppearing = 0.3f;
// Mask pixels with an alpha no higher than this let nothing of the spectrum through.
constexpr float kMirrorClipThreshold = 0.05f;

// One layer less and the next frame, or the last layer's delay.
float loseLayer(CandySprite* e, int layerSound, int lastSound) {
    collectible::showParticle(e);
    // The last layer is not counted down, so the level still reads 1 while the element leaves. A
    // stone of level 3 answers -1, -1 and then 0.13.
    if (e->kind.level <= 1) {
        // A negative sound number means silence, which is what sculptures pass for their last
        // layer.
        if (lastSound >= 0) pro::SoundManager::playEffectSound(lastSound);
        return kLeaveDelay;
    }
    // The level has to drop before updateImage, which redraws the element for the layers that are
    // left.
    --e->kind.level;
    e->updateImage();
    pro::SoundManager::playEffectSound(layerSound);
    return -1.0f;
}
}  // namespace

// ---------------------------------------------------------------- stone and sculpture

StoneCandySprite* StoneCandySprite::create() { return engine::createObject<StoneCandySprite>(); }

bool StoneCandySprite::isExplodableByNeighbor(ExplosionReason reason, CandyColor) const {
    // A stone with two or more layers ignores matches beside it; other hits must bring it down to
    // one layer first.
    return kind.level == 1 && collectible::byMatchOrRainbow(reason);
}

float StoneCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, ExplosionReason, CandyColor) {
    return loseLayer(this, kSoundStoneLayer, kSoundStoneBreaks);
}

SculptureCandySprite* SculptureCandySprite::create() { return engine::createObject<SculptureCandySprite>(); }

float SculptureCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, ExplosionReason, CandyColor) {
    return loseLayer(this, kSoundSculptureLayer, -1);
}

// ---------------------------------------------------------------- mirror

MirrorCandySprite* MirrorCandySprite::create() { return engine::createObject<MirrorCandySprite>(); }

bool MirrorCandySprite::initWithKind(const CandyKind& k, Board* b) {
    // A reused mirror would otherwise keep the colour of its last use and leave a candy after a
    // hit that gave it none.
    copyColor = CandyColor::None;
    return CandySprite::initWithKind(k, b);
}

bool MirrorCandySprite::isExplodableByNeighbor(ExplosionReason, CandyColor color) const {
    // The reason does not matter here: a hit without a colour gives the mirror nothing to copy, so
    // it is refused.
    return color != CandyColor::None;
}

void MirrorCandySprite::updateImage() {
    // Rebuilt from the document each time: the clip takes the mask out of it.
    if (body) {
        body->removeFromParentAndCleanup(true);
        body = nullptr;
    }
    // The timeline belonged to the body just removed and must go with it before the base class
    // builds a new one.
    timeline = nullptr;
    CandySprite::updateImage();
    if (!body) return;
    engine::Node* mask = body->getChildByName("mask");
    engine::Node* oldClip = body->getChildByName("clip");
    engine::Node* spectrum = oldClip ? oldClip->getChildByName("spectrum") : nullptr;
    if (!mask) return;
    // Taking the mask out of the body drops the parent's reference. This one keeps it alive until
    // the clipping node holds it.
    engine::RefPtr<engine::Node> keepMask = mask;
    mask->removeFromParentAndCleanup(false);
    mask->setLocalZOrder(-2);
    engine::ClippingNode* clip = engine::ClippingNode::create(mask);
    clip->setAlphaThreshold(kMirrorClipThreshold);
    if (spectrum) {
        engine::RefPtr<engine::Node> keepSpectrum = spectrum;
        // The spectrum must move to the new clip before the old one is removed with cleanup below.
        // It too is held by a reference while it has no parent.
        spectrum->removeFromParentAndCleanup(false);
        clip->addChild(spectrum);
        // The two moves cancel out, 220 units one way in 4 s and the same back, so the 8 s loop
        // does not drift.
        spectrum->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::MoveBy::create(kSpectrumTime, {0.0f, kSpectrumTravel}),
                                     engine::MoveBy::create(kSpectrumTime, {0.0f, -kSpectrumTravel}))));
    }
    if (oldClip) oldClip->removeFromParentAndCleanup(true);
    // At -1 the clip lies behind the body's children of order 0 and above.
    body->addChild(clip, -1, "clip");
}

float MirrorCandySprite::destroyByFunction(int, ExplosionReason reason, bool, bool, ExplosionReason,
                                           CandyColor color) {
    // Only a hit from a neighbour carries a colour to copy. After other hits copyColor keeps its
    // value, which is None on a fresh mirror, and then no candy follows.
    if (reason == ExplosionReason::Neighbor) copyColor = color;
    collectible::showParticle(this);
    pro::SoundManager::playEffectSound(kSoundMirror);
    return kLeaveDelay;
}

void MirrorCandySprite::onAfterDestroy() {
    BoardServices* layer = collectible::playLayer(this);
    const int c = toInt(copyColor);
    // A candy is made only for colours 1 to 7, and only if nothing else has taken the cell since
    // the mirror left.
    if (!layer || c < 1 || c > 7 || board->getCandy(row, col)) return;
    CandySprite* candy = layer->addNewCandy(row, col, CandyKind(CandyType::Color, copyColor, 0), board);
    if (!candy) return;
    candy->state = ElementState::Appearing;
    candy->runAction(
        engine::Sequence::create(engine::DelayTime::create(kAppearing), engine::CallFunc::create([candy] {
                                     // If something else changed the candy's state within the 0.3
                                     // s, that state is kept.
                                     if (candy->state == ElementState::Appearing)
                                         candy->state = ElementState::Idle;
                                 })));
}

// ---------------------------------------------------------------- lamp

LampCandySprite* LampCandySprite::create() { return engine::createObject<LampCandySprite>(); }

bool LampCandySprite::initWithKind(const CandyKind& k, Board* b) {
    if (!CandySprite::initWithKind(k, b)) return false;
    // A lamp that starts lit shows the end of its "turn_on".
    if (kind.level >= 1 && timeline && timeline->hasAnimation("turn_on"))
        timeline->gotoFrameAndPause(timeline->getAnimationInfo("turn_on").endIndex);
    return true;
}

bool LampCandySprite::isExplodableByNeighbor(ExplosionReason reason, CandyColor) const {
    return collectible::byMatchOrRainbow(reason);
}

float LampCandySprite::destroyByFunction(int, ExplosionReason reason, bool, bool, ExplosionReason,
                                         CandyColor) {
    // A delivery is tested first and collects the lamp whatever its level.
    if (reason == ExplosionReason::Delivery) {
        pro::SoundManager::playEffectSound(kSoundLamp);
        return kLampLeave;
    }
    // Only the first hit lights the lamp. Later hits change nothing and play no sound, and the
    // lamp stays either way.
    if (kind.level < 1) {
        kind.level = 1;
        playAnim("turn_on", false, nullptr);
        pro::SoundManager::playEffectSound(kSoundLamp);
    }
    return -1.0f;
}

// ---------------------------------------------------------------- bubble

int BubbleCandySprite::_explodedCount = 0;

BubbleCandySprite* BubbleCandySprite::create() { return engine::createObject<BubbleCandySprite>(); }

bool BubbleCandySprite::isExplodableByNeighbor(ExplosionReason reason, CandyColor) const {
    return collectible::byMatchOrRainbow(reason);
}

float BubbleCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, ExplosionReason, CandyColor) {
    pro::SoundManager::playEffectSound(kSoundBubble);
    collectible::showParticle(this);
    // The count is shared by all bubbles and rises once for each call.
    ++_explodedCount;
    return kLeaveDelay;
}
