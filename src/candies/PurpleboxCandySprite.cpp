/*
 * Explosion waves charge the box level by level, and emit() spends a full charge on three throws.
 * Each throw picks a random settled candy, lists its cell in gPurpleTargets so that no box aims
 * there twice, and flies a new candy over to replace it. The board's busyCount is raised for all
 * three throws at once, and each of them pays back one, whether it lands, finds no target or fails
 * to get a candy.
 */
#include "candies/PurpleboxCandySprite.h"

#include <algorithm>
#include <string>

#include "board/Cell.h"
#include "candies/MechanismSupport.h"
#include "candies/SpawnManager.h"
#include "engine/Actions.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "support/Math.h"
#include "support/MotionActions.h"
#include "support/SoundManager.h"

// Emitting boxes read this list when choosing targets, so an entry left behind would shut its cell
// out of later throws.
pro::List<pro::IntVec2> gPurpleTargets;

namespace {
constexpr int kSoundBox = 54;
constexpr float kFlightTime = 0.8f;  // seconds
constexpr float kTurnTime = 0.5f;    // seconds to turn upright
constexpr int kZEmitting = 4;
}  // namespace

PurpleboxCandySprite* PurpleboxCandySprite::create() { return engine::createObject<PurpleboxCandySprite>(); }

bool PurpleboxCandySprite::initWithKind(const CandyKind& k, Board* b) {
    // A reused box must forget its last wave, or a new wave with the same number would not charge
    // it.
    lastUid = -1;
    if (!CandySprite::initWithKind(k, b)) return false;
    for (int i = 0; i < 3; ++i)
        purples[i] = body ? pro::Util::getChildByName(body, "purple" + std::to_string(i + 1)) : nullptr;
    return true;
}

bool PurpleboxCandySprite::isExplodableByNeighbor(ExplosionReason reason, CandyColor) const {
    return mechanism::hitByMatchOrRainbow(reason);
}

float PurpleboxCandySprite::destroyByFunction(int uid, ExplosionReason, bool, bool, ExplosionReason,
                                              CandyColor) {
    // One wave can reach the box from several cells, and only its first hit counts.
    if (uid == lastUid) return -1;
    lastUid = uid;
    pro::SoundManager::playEffectSound(kSoundBox);
    // The animation is named after the level before the charge. Three waves play "hit0", "hit1"
    // and "hit2" and fill the box; a further wave plays "hit3" and leaves the level at 3.
    playAnim("hit" + std::to_string(kind.level), false, nullptr);
    if (kind.level <= 2) ++kind.level;
    return -1;
}

void PurpleboxCandySprite::emit() {
    if (!board) return;
    pro::SoundManager::playEffectSound(kSoundBox);
    // The count goes up before the animation starts, so the board stays busy through the animation
    // as well as the flights.
    board->busyCount += 3;
    setLocalZOrder(kZEmitting);
    playAnim("emit", false, [this] {
        pro::List<CandySprite*> candidates;
        board->getAliveCandies(
            [](Cell*, CandySprite* c) {
                // Targets are plain candies of another colour that are at rest or still appearing,
                // and at which no purple candy is already flying.
                return c && c->kind.type == CandyType::Color && c->kind.color != kThrownColor &&
                       (c->state == ElementState::Appearing || c->state == ElementState::Idle) &&
                       !gPurpleTargets.contains({c->row, c->col});
            },
            candidates, false);
        for (int i = 0; i < 3; ++i) {
            if (candidates.empty()) {
                // With two candidates, two candies fly and the third slot gives back its share
                // here at once.
                --board->busyCount;
                continue;
            }
            const int pick = pro::Math::random(candidates.count());
            const pro::IntVec2 target{candidates[pick]->row, candidates[pick]->col};
            // The chosen candy leaves the list so that this box's next throw cannot pick it again.
            candidates.removeAt(pick);
            gPurpleTargets.add(target);
            throwCandy(i, target);
        }
        // The charge is dropped only when the animation ends, so hits taken while it plays do not
        // count towards the next one.
        kind.level = 0;
        setLocalZOrder(0);
    });
}

void PurpleboxCandySprite::throwCandy(int i, const pro::IntVec2& target) {
    Board* b = board;
    BoardServices* layer = b->layer;
    // Both ways out of a throw go through this, so the target entry and the busy count are
    // released together. It captures the board and not the box.
    const auto landed = [b, target] {
        gPurpleTargets.remove(target);
        --b->busyCount;
    };
    // Without a play layer no candy is spawned, so the early return below also covers the later
    // uses of `layer`.
    CandySprite* candy = layer ? SpawnManager::getInstance()->spawnCandySprite(
                                     CandyKind(CandyType::Color, kThrownColor, 0, 0), b)
                               : nullptr;
    if (!candy) {
        landed();
        return;
    }
    engine::Node* from = purples[i] ? purples[i] : this;
    const engine::Vec2 start = pro::Util::getLocalPosition(getParent(), pro::Util::getWorldPosition(from));
    candy->setPosition(start);
    candy->setRotation(from == this ? 0.0f : from->getRotation());
    if (engine::Node* candyBody = candy->getChildByName("body"); candyBody && from != this) {
        const engine::Size want = pro::Util::getRealSize(from);
        const engine::Size have = pro::Util::getRealSize(candyBody);
        // The thrown candy starts at the drawn size of the box's picture. A picture without size
        // would mean dividing by zero, so the scale is then left alone.
        if (have.width > 0 && have.height > 0)
            candy->setScale(want.width / have.width, want.height / have.height);
    }
    layer->getLayer(BoardServices::kZEffects)->addChild(candy, 0);
    const engine::Vec2 end =
        layer->getCellPos(b, static_cast<float>(target.row), static_cast<float>(target.col));
    // The arc peaks one cell height above the higher of its two ends.
    const float apex = std::max(start.y, end.y) + layer->getCellSize().height;
    candy->runAction(engine::Sequence::create(
        engine::Spawn::create(pro::ParabolicSpline1To::create(kFlightTime, start, end, apex),
                              engine::ScaleTo::create(kFlightTime, layer->getElementScale()),
                              engine::RotateTo::create(kTurnTime, 0.0f)),
        engine::CallFunc::create([candy, b, layer, target, landed] {
            // The candy standing there now is removed, which need not be the one aimed at 0.8 s
            // earlier; the cell may also be empty.
            if (CandySprite* old = b->getCandy(target)) old->destroyImmediately(true, true);
            // The reference keeps the candy alive between leaving the effects layer and joining
            // the candy layer.
            engine::RefPtr<CandySprite> keep = candy;
            candy->removeFromParentAndCleanup(false);
            layer->addChildCandy(target.row, target.col, candy, b);
            candy->row = target.row;
            candy->col = target.col;
            b->setCandy(target.row, target.col, candy);
            // This comes last, so the cell is filled before the board can count as quiet again.
            landed();
        })));
}
