/*
 * Gives the collectible elements their pictures and their reactions to hits. Books, boxes and cups
 * come in layers counted by kind.level: a hit that leaves something lowers the level, changes the
 * picture and returns -1, which tells the destroy pipeline that the element stays. The hit on the
 * last layer returns a short delay, after which the element leaves. An extra move goes at its
 * first hit, and so does a ticket, which first tries to send a flying copy of itself to a train on
 * the board. The two ticket hooks have to be set from outside for that delivery to work.
 */
#include "candies/CollectibleCandySprite.h"

#include <string>

#include "board/Board.h"
#include "candies/CollectibleCopy.h"
#include "candies/CollectibleSupport.h"
#include "candies/DeliveryFlight.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "support/List.h"
#include "support/Math.h"
#include "support/SoundManager.h"
#include "support/Util.h"

namespace {
// Seconds an element stays on its cell after its final hit, handed to the pipeline as the result
// of destroyByFunction.
constexpr float kLeaveDelay = 0.13f;
constexpr int kSoundBook = 30;
constexpr int kSoundBoxLayer = 31;
constexpr int kSoundBoxOpen = 55;
constexpr int kSoundCup = 40;
constexpr int kSoundExtraMove = 32;
constexpr float kBookScale = 0.8f;
// The book animation of a pile of n books is "go" + (7 - n).
constexpr int kBookPileBase = 7;
}  // namespace

// ---------------------------------------------------------------- book

BookCandySprite* BookCandySprite::create() { return engine::createObject<BookCandySprite>(); }

// The colour is not passed on, so the answer is the same for a match of any colour.
bool BookCandySprite::isExplodableByNeighbor(ExplosionReason reason, CandyColor) const {
    return collectible::byMatchOrRainbow(reason);
}

// A single book plays "normal"; a pile of 5 plays "go2" and a pile of 2 plays "go5".
void BookCandySprite::updateImage() {
    CandySprite::updateImage();
    if (kind.level == 1)
        playAnim("normal", true, nullptr);
    else
        playAnim("go" + std::to_string(kBookPileBase - kind.level), true, nullptr);
    // Multiplies the scale the body has at this point, so it relies on the base call having set
    // that scale afresh; otherwise the pile would shrink further with each hit.
    if (body) body->setScale(body->getScaleX() * kBookScale, body->getScaleY() * kBookScale);
}

// A pile of 3 takes three hits: the first two leave 2 and 1 books and return -1, the third plays
// "explode" on the element itself and lets it go.
float BookCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, ExplosionReason, CandyColor) {
    pro::SoundManager::playEffectSound(kSoundBook);
    if (kind.level < 2) {
        playAnim("explode", false, nullptr);
        return kLeaveDelay;
    }
    (void)collectible::emitCopy(this, CandyKind(CandyType::Book, CandyColor::None, 1), [](CandySprite* copy) {
        // The book that comes off is a separate copy of level 1, so its explosion can play while
        // the remaining pile stays on the cell with its own animation.
        copy->setLocalZOrder(3);
        copy->playAnim("explode", false, nullptr);
    });
    // Lowered before the redraw, because updateImage picks the animation from the level.
    --kind.level;
    updateImage();
    return -1.0f;
}

// ---------------------------------------------------------------- paper and bear boxes

PaperboxCandySprite* PaperboxCandySprite::create() { return engine::createObject<PaperboxCandySprite>(); }

// Derived anew at every initialisation, so a box reused from the pool as the other type does not
// keep the old flag.
bool PaperboxCandySprite::initWithKind(const CandyKind& k, Board* b) {
    withBear = k.type == CandyType::Paperbox2;
    return CandySprite::initWithKind(k, b);
}

bool PaperboxCandySprite::isExplodableByNeighbor(ExplosionReason reason, CandyColor) const {
    return collectible::byMatchOrRainbow(reason);
}

// A box of level 4 takes four hits: "extra3", then "extra2", then "open_tap" at level 1, and the
// last one removes it. Only the last returns a delay; the others return -1 and the box stays.
float PaperboxCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, ExplosionReason, CandyColor) {
    engine::Node* bear = body ? pro::Util::getChildByName(body, "bear") : nullptr;
    if (kind.level >= 3) {
        pro::SoundManager::playEffectSound(kSoundBoxLayer);
        collectible::showParticle(this);
        --kind.level;
        playAnim("extra" + std::to_string(kind.level), true, nullptr);
        return -1.0f;
    }
    if (kind.level == 2) {
        kind.level = 1;
        pro::SoundManager::playEffectSound(kSoundBoxOpen);
        playAnim("open_tap", false, nullptr);
        // The bear comes into view with the opening, one hit before the box goes.
        if (withBear && bear) bear->setVisible(true);
        return -1.0f;
    }
    collectible::showParticle(this);
    pro::SoundManager::playEffectSound(kSoundBoxOpen);
    if (withBear && body) {
        if (!bear) {
            // Without a bear node there is nothing to keep, so all direct children of the body are
            // hidden.
            for (engine::Node* child : body->getChildren()) child->setVisible(false);
        } else {
            // Only the bear stays: on the way from it up to the body, every node is
            // the one shown among its siblings.
            for (engine::Node* n = bear; n && n != body && n->getParent(); n = n->getParent())
                for (engine::Node* sibling : n->getParent()->getChildren()) sibling->setVisible(sibling == n);
        }
    }
    return kLeaveDelay;
}

// ---------------------------------------------------------------- cup

CupCandySprite* CupCandySprite::create() { return engine::createObject<CupCandySprite>(); }

bool CupCandySprite::isExplodableByNeighbor(ExplosionReason reason, CandyColor) const {
    return collectible::byMatchOrRainbow(reason);
}

// The level decides which parts are visible: both from level 3 up, only the cream at level 2,
// neither at level 1. The parts are set in both directions, so the picture is also right when a
// reused cup starts at a higher level.
void CupCandySprite::updateImage() {
    CandySprite::updateImage();
    if (!body) return;
    if (engine::Node* mark = pro::Util::getChildByName(body, "mark")) mark->setVisible(kind.level > 2);
    if (engine::Node* cream = pro::Util::getChildByName(body, "cream")) cream->setVisible(kind.level > 1);
}

float CupCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, ExplosionReason, CandyColor) {
    pro::SoundManager::playEffectSound(kSoundCup);
    if (kind.level <= 1) return kLeaveDelay;  // the pipeline plays the cup's "explode"
    // Named from the level before it is lowered: a cup of level 3 plays "explode1", then at level
    // 2 "explode2".
    playAnim("explode" + std::to_string(4 - kind.level), false, nullptr);
    --kind.level;
    updateImage();
    return -1.0f;
}

// ---------------------------------------------------------------- drop

DropCandySprite* DropCandySprite::create() { return engine::createObject<DropCandySprite>(); }

// Three children of the body have layouts of their own, so each needs its own timeline to loop
// "normal". A child or animation that is not found is skipped and the others still run.
void DropCandySprite::updateImage() {
    CandySprite::updateImage();
    if (!body) return;
    static const char* const kGlints[3][2] = {{"a", "match/elems/chandelier_a.csb"},
                                              {"b", "match/elems/chandelier_b.csb"},
                                              {"c", "match/elems/chandelier_c.csb"}};
    for (const auto& glint : kGlints) {
        engine::Node* node = pro::Util::getChildByName(body, glint[0]);
        if (!node) continue;
        engine::Timeline* t = engine::LayoutLoader::createTimeline(glint[1]);
        if (!t || !t->hasAnimation("normal")) continue;
        // updateImage can run more than once on the same body; without this the earlier timeline
        // would go on beside the new one.
        node->stopAllActions();
        node->runAction(t);
        t->play("normal", true);
    }
}

// ---------------------------------------------------------------- extra moves

ExtraMoveCandySprite* ExtraMoveCandySprite::create() { return engine::createObject<ExtraMoveCandySprite>(); }

bool ExtraMoveCandySprite::isExplodableByNeighbor(ExplosionReason reason, CandyColor) const {
    return collectible::byMatchOrRainbow(reason);
}

// The level is not read here, so one hit is enough whatever its value.
float ExtraMoveCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, ExplosionReason, CandyColor) {
    pro::SoundManager::playEffectSound(kSoundExtraMove);
    return kLeaveDelay;
}

// ---------------------------------------------------------------- ticket

bool (*TicketCandySprite::isLocomotive)(const CandySprite* e) = nullptr;
// Both hooks start as null. Without isLocomotive no train is looked for, and without giveTicket a
// copy still flies but its landing has no effect.
void (*TicketCandySprite::giveTicket)(CandySprite* train) = nullptr;

TicketCandySprite* TicketCandySprite::create() { return engine::createObject<TicketCandySprite>(); }

bool TicketCandySprite::isExplodableByNeighbor(ExplosionReason reason, CandyColor) const {
    return collectible::byMatchOrRainbow(reason);
}

// A ticket is used up whether or not it finds a train, as no path returns a negative value.
float TicketCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, ExplosionReason, CandyColor) {
    pro::List<CandySprite*> trains;
    if (board && isLocomotive)
        (void)board->getAliveCandies(
            [](Cell*, CandySprite* e) { return e->kind.type == CandyType::Train && isLocomotive(e); }, trains,
            true);
    // Must come before the random pick, which needs at least one train to choose from.
    if (trains.empty()) return kLeaveDelay;
    CandySprite* train = trains[pro::Math::random(trains.count())];
    delivery::FlightDef def;
    def.seconds = kFlight;
    def.shrinkBy = kShrink;
    const bool flying = delivery::flyCopy(this, kind, train, def, [](CandySprite* to) {
        if (giveTicket) giveTicket(to);
    });
    // With the copy in the air the ticket itself can go at once; 0 still means that it leaves,
    // since only a negative value keeps an element. If no flight started, it leaves after the
    // usual delay.
    return flying ? 0.0f : kLeaveDelay;
}

// ---------------------------------------------------------------- goal tokens

MusicCandySprite* MusicCandySprite::create() { return engine::createObject<MusicCandySprite>(); }

MarkCandySprite* MarkCandySprite::create() { return engine::createObject<MarkCandySprite>(); }
