/*
 * Runs a grouped obstacle that takes several hits and passes its final one on. On entering the
 * board a button looks at its four neighbours, records those of its group in fellowMask and shows
 * a link picture towards the left and upper ones. Later hits either lower kind.level or, on the
 * final one, blow up these links and give each neighbour of the group a delayed hit, whose reason
 * makes that neighbour go off whatever its level.
 */
#include "candies/ButtonCandySprite.h"

#include <string>

#include "board/Board.h"
#include "candies/MechanismSupport.h"
#include "candies/SpawnManager.h"
#include "engine/ActionsInstant.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "support/List.h"
#include "support/SoundManager.h"

namespace {
constexpr int kSoundHit = 34;
constexpr const char* kLinkFile = "match/elems/button_line.csb";
constexpr int kUp = 1;
constexpr int kLeft = 2;
constexpr int kDown = 4;
constexpr int kRight = 8;
}  // namespace

ButtonCandySprite* ButtonCandySprite::create() { return engine::createObject<ButtonCandySprite>(); }

bool ButtonCandySprite::initWithKind(const CandyKind& k, Board* b) {
    fellowMask = 0;
    dropLinks();
    return CandySprite::initWithKind(k, b);
}

void ButtonCandySprite::dropLinks() {
    // Handles both links alike; setting the reference to null after the removal makes showLink
    // build a new one at the next place.
    for (engine::RefPtr<engine::Node>* link : {&linkH, &linkV}) {
        if (*link && (*link)->getParent()) (*link)->removeFromParentAndCleanup(true);
        *link = nullptr;
    }
}

bool ButtonCandySprite::isExplodableByNeighbor(ExplosionReason reason, CandyColor) const {
    return mechanism::hitByMatchOrRainbow(reason);
}

bool ButtonCandySprite::isFellow(const CandySprite* other) const {
    return other && other != this && other->kind.type == CandyType::Button && other->kind.extra == kind.extra;
}

void ButtonCandySprite::updateImage() {
    CandySprite::updateImage();
    if (!body) return;
    for (int i = 0; i < 4; ++i)
        if (engine::Node* part = pro::Util::getChildByName(body, "part" + std::to_string(i + 1)))
            part->setVisible(i < kind.level);
}

void ButtonCandySprite::onEnterBoard(Board* b) {
    CandySprite::onEnterBoard(b);
    fellowMask = 0;
    if (!board) return;
    const struct {
        int bit, dRow, dCol;
    } sides[] = {{kUp, -1, 0}, {kLeft, 0, -1}, {kDown, 1, 0}, {kRight, 0, 1}};
    for (const auto& s : sides)
        if (isFellow(board->getCandy(row + s.dRow, col + s.dCol))) fellowMask |= s.bit;
    // Only left and up: the link to a right or lower neighbour belongs to that neighbour, so no
    // pair gets two pictures. The half cell puts a link between the two centres, for column 4 at
    // 3.5.
    showLink(linkH, (fellowMask & kLeft) != 0, 0.0f, -0.5f, 0.0f);
    showLink(linkV, (fellowMask & kUp) != 0, -0.5f, 0.0f, 90.0f);
}

void ButtonCandySprite::showLink(engine::RefPtr<engine::Node>& link, bool show, float dRow, float dCol,
                                 float rotation) {
    if (!show) {
        if (link) link->setVisible(false);
        return;
    }
    if (!link && getParent()) {
        engine::Node* made = pro::Util::loadCsb(kLinkFile, nullptr);
        if (!made) return;
        made->setPosition(board->getCellPos(static_cast<float>(row) + dRow, static_cast<float>(col) + dCol));
        made->setRotation(rotation);
        made->setScale(gMatchDefCellSize.width / 90.0f);
        getParent()->addChild(made, -1);
        link = made;
    }
    if (link) link->setVisible(true);
}

void ButtonCandySprite::explodeLink(engine::RefPtr<engine::Node>& link, bool odd) {
    if (!link || !link->isVisible()) return;
    engine::Node* node = link.get();
    const char* anim = odd ? "explode2" : "explode1";
    engine::Timeline* fresh = engine::LayoutLoader::createTimeline(kLinkFile);
    // Let go of first, so a later dropLinks or showLink cannot touch the exploding picture; its
    // parent keeps it until RemoveSelf.
    link = nullptr;
    // The link leaves on the next step: its own timeline is still running the call.
    const auto leave = [node] {
        node->setVisible(false);
        node->runAction(engine::RemoveSelf::create());
    };
    if (!fresh || !fresh->hasAnimation(anim)) {
        leave();
        return;
    }
    node->stopAllActions();
    node->runAction(fresh);
    fresh->setAnimationEndCallFunc(anim, leave);
    fresh->play(anim, false);
}

float ButtonCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool, bool flag, ExplosionReason,
                                           CandyColor) {
    pro::SoundManager::playEffectSound(kSoundHit);
    mechanism::showHitParticle(this);
    if (kind.level < 2 || reason == ExplosionReason::Lawnmower || reason == ExplosionReason::Button) {
        explodeLink(linkH, (row & 1) != 0);
        explodeLink(linkV, (col & 1) != 0);
        if (board) {
            pro::List<CandySprite*> fellows;
            board->getNeighborCandies(
                this, [this](Cell*, CandySprite* c) { return isFellow(c); }, fellows, false);
            // The Button reason skips the level count in the fellow, and each fellow does the same
            // in turn: in a row of three hit for the last time at its left end, the buttons go off
            // at 0, 0.06 and 0.12 s.
            for (CandySprite* fellow : fellows)
                fellow->destroyDelay(
                    kChainStep, {.uid = uid, .reason = ExplosionReason::Button, .score = 500, .flag = flag});
        }
        playAnim("explode", false, nullptr);
        return mechanism::animLength(this, "explode");
    }
    // The name is built before the level drops: a hit at level 3 plays "off3" and leaves 2. The -1
    // below means the button stays.
    playAnim("off" + std::to_string(kind.level), false, nullptr);
    --kind.level;
    return -1;
}
