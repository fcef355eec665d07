/*
 * Adds a payload to the plain candy's break. The marked candy and the key send theirs off first
 * and then run the base reaction with countsForGoal false, so the candy itself doesn't count. The
 * time bomb replaces that reaction with its own animation and keeps its count in kind.level, which
 * the label follows once the step animation is done.
 */
#include "candies/ColorFamilyCandySprite.h"

#include <string>

#include "board/Board.h"
#include "candies/BigCandySprite.h"
#include "candies/CollectibleCopy.h"
#include "candies/CollectibleSupport.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "level/Level.h"
#include "support/SoundManager.h"
#include "support/Util.h"

namespace {
constexpr int kSoundStep = 39;

// False off board or without a level; otherwise -1 from the level means that it has no target of
// this type.
bool levelCollects(const CandySprite* e, CandyType type) {
    const Level* lv = e->board ? e->board->level : nullptr;
    return lv && lv->getAcceptableTarget(CandyKind(type, CandyColor::None, 0), true) != -1;
}
}  // namespace

// ---------------------------------------------------------------- marked candy

MarkedCandySprite* MarkedCandySprite::create() { return engine::createObject<MarkedCandySprite>(); }

bool MarkedCandySprite::initWithKind(const CandyKind& k, Board* b) {
    if (!ColorCandySprite::initWithKind(k, b)) return false;
    // The frame name is built from the colour's number, so colour 3 shows brick3_0.png. A body
    // without a "brick" sprite is left as it is.
    if (auto* brick =
            dynamic_cast<engine::Sprite*>(body ? pro::Util::getChildByName(body, "brick") : nullptr))
        (void)brick->setSpriteFrame("match/images/candy/brick" + std::to_string(toInt(kind.color)) +
                                    "_0.png");
    return true;
}

float MarkedCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool, bool flag,
                                           ExplosionReason reason2, CandyColor color) {
    if (levelCollects(this, CandyType::Mark)) {
        playAnim("unmark", false, nullptr);
        engine::Node* mark = body ? pro::Util::getChildByName(body, "mark") : nullptr;
        engine::Node* parent = getParent();
        if (mark && parent) {
            // The mark is nested inside the body, so its world position is converted to the space
            // of this candy's parent, where the copy is placed. Without a mark or parent the copy
            // starts at the candy's own position.
            const engine::Vec2 at = pro::Util::getLocalPosition(parent, pro::Util::getWorldPosition(mark));
            (void)collectible::emitCopyAt(this, CandyKind(CandyType::Mark, CandyColor::None, 0), at,
                                          getRotation() + mark->getRotation());
        } else {
            (void)collectible::emitCopy(this, CandyKind(CandyType::Mark, CandyColor::None, 0));
        }
    }
    // The incoming countsForGoal is dropped: with false the base class always bursts the candy on
    // the spot, unless a lawnmower takes it.
    return ColorCandySprite::destroyByFunction(uid, reason, false, flag, reason2, color);
}

void MarkedCandySprite::onEndMove() {
    CandySprite::onEndMove();
    playAnim("bounce", false, nullptr);
}

// ---------------------------------------------------------------- key

KeyCandySprite* KeyCandySprite::create() { return engine::createObject<KeyCandySprite>(); }

float KeyCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool, bool flag,
                                        ExplosionReason reason2, CandyColor color) {
    // The key leaves while the candy is still whole; whether a door takes it makes no difference
    // to the break.
    destroyKey(uid);
    return ColorCandySprite::destroyByFunction(uid, reason, false, flag, reason2, color);
}

void KeyCandySprite::destroyKey(int uid) { (void)DoorCandySprite::deliverKey(this, uid); }

// ---------------------------------------------------------------- time bomb

TimebombCandySprite* TimebombCandySprite::create() { return engine::createObject<TimebombCandySprite>(); }

bool TimebombCandySprite::initWithKind(const CandyKind& k, Board* b) {
    // Cleared before the base init, so a failed init can't leave a pointer to an old label.
    timeLabel = nullptr;
    if (!ColorCandySprite::initWithKind(k, b)) return false;
    engine::Node* root = body ? pro::Util::getChildByName(body, "root") : nullptr;
    timeLabel = dynamic_cast<engine::Label*>(root ? pro::Util::getChildByName(root, "time") : nullptr);
    if (timeLabel) timeLabel->setString(std::to_string(kind.level));
    return true;
}

// The base reaction is not called, so a bomb never feeds a lawnmower.
float TimebombCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, ExplosionReason, CandyColor) {
    playAnim("explode", false, nullptr);
    return collectible::animSeconds(this, "explode");
}

// A bomb at 1 drops to 0 and returns false at once, while the level fails only when the step
// animation has ended. At 0 a further call changes nothing and replays nothing.
bool TimebombCandySprite::updateTime() {
    if (kind.level > 0) {
        --kind.level;
        updateText();
    }
    return kind.level > 0;
}

void TimebombCandySprite::updateText() {
    pro::SoundManager::playEffectSound(kSoundStep);
    // The callback reads kind.level when it runs, so it shows and judges the count as it is by
    // then.
    playAnim("step", false, [this] {
        if (timeLabel) timeLabel->setString(std::to_string(kind.level));
        if (kind.level != 0) return;
        playAnim("alarm", true, nullptr);
        if (board && board->level) board->level->failed = true;
    });
}

// Goes through updateText, so a value of 0 would set off the alarm and fail the level again.
void TimebombCandySprite::revive(int moves) {
    kind.level = moves;
    updateText();
}
