/*
 * Decides how a plain candy leaves the board. The sound comes first, then a lawnmower may take the
 * candy, which ends the reaction with no delay and no burst. Otherwise a rainbow hit adds a
 * coloured ring and bursts the candy, while other hits burst it only when it does not count for a
 * goal. The caller gets the seconds until the candy leaves.
 */
#include "candies/ColorCandySprite.h"

#include "board/Board.h"
#include "board/BoardServices.h"
#include "candies/SpawnManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/ParticleSystem.h"
#include "engine/Timeline.h"
#include "support/SoundManager.h"
#include "support/Util.h"

namespace {

constexpr int kSoundBreak = 39;
// Seconds the candy needs to leave its cell.
constexpr float kLeaveDelay = 0.13f;

engine::Color4F toColor4F(const engine::Color3B& c, float alpha) {
    return {static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
            static_cast<float>(c.b) / 255.0f, alpha};
}

}  // namespace

ColorCandySprite* ColorCandySprite::create() { return engine::createObject<ColorCandySprite>(); }

float ColorCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool /*flag*/,
                                          ExplosionReason /*reason2*/, CandyColor /*color*/) {
    pro::SoundManager::playEffectSound(kSoundBreak);
    if (feedLawnmower(uid, countsForGoal)) return 0.0f;
    BoardServices* layer = board ? board->layer : nullptr;
    if (reason == ExplosionReason::Rainbow) {
        // The ring is only a picture: nothing hears its end, so it is left out while
        // nothing is drawn.
        if (layer && !engine::Director::getInstance()->isNothingDrawn()) {
            // A ring of the candy's colour under it, with sparks that fade out in that colour.
            const int c = toInt(kind.color);
            // A colour number outside 0 to 8 falls back to entry 0, which keeps the table index in
            // range.
            const engine::Color3B tint = gCandyColors[c >= 0 && c <= 8 ? c : 0];
            engine::Timeline* timeline = nullptr;
            engine::Node* ring = engine::LayoutLoader::createNodeWithTimeline(
                "match/effects/explode_rainbow_simple.csb", &timeline);
            if (ring) {
                if (engine::Node* circle = pro::Util::getChildByName(ring, "circle")) circle->setColor(tint);
                if (auto* sparks =
                        dynamic_cast<engine::ParticleSystem*>(pro::Util::getChildByName(ring, "particle"))) {
                    sparks->setStartColor(toColor4F(tint, 1.0f));
                    // Same colour with alpha 0, so the sparks fade out without changing hue.
                    sparks->setEndColor(toColor4F(tint, 0.0f));
                }
                layer->showBelowEffect(ring, getPosition(), 0.0f, gMatchDefCellSize.width / 90.0f, nullptr,
                                       0);
                if (timeline) {
                    ring->runAction(timeline);
                    // The ring is given no other end here, so it removes itself after the last
                    // frame.
                    timeline->setLastFrameCallFunc([ring] { ring->removeFromParentAndCleanup(true); });
                    timeline->gotoFrameAndPlay(0, false);
                } else {
                    // Without a timeline no last frame would ever come, so the ring is removed by
                    // an action instead.
                    ring->runAction(engine::RemoveSelf::create());
                }
            }
        }
        // Under a rainbow the burst does not depend on `countsForGoal`.
        showBurst();
    } else if (!countsForGoal) {
        showBurst();
    }
    return kLeaveDelay;
}

void ColorCandySprite::showBurst() {
    if (BoardServices* layer = board ? board->layer : nullptr)
        layer->showParticle(kind, getPosition(), 0.0f, 1.0f, 1.0f, 0);
    // The two steps take 0.026 + 0.104 = 0.13 s, the same as kLeaveDelay, so the shrink ends as
    // the candy leaves. The factors multiply: 1.05 * 0.15 leaves about 0.16 of the starting scale.
    runAction(engine::Sequence::create(engine::ScaleBy::create(0.026f, 1.05f),
                                       engine::ScaleBy::create(0.104f, 0.15f)));
}
