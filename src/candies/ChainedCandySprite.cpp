// Sections:
//   chain: queries, locks on the cell, network and links
//   chain: padlock ids and opening
//   padlock
#include "candies/ChainedCandySprite.h"

#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/CandyList.h"
#include "board/Cell.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"
#include "engine/Timeline.h"
#include "support/SoundManager.h"
#include "support/Util.h"

namespace {

constexpr int kSoundBreak = 34;
// Seconds between two chains of a network opening one after the other.
constexpr float kOpenStepSeconds = 0.06f;
// Artwork of the links is drawn for a 90-unit cell.
constexpr float kLinkArtCell = 90.0f;
constexpr int kLinkZ = 1;
const char* const kLinkH = "match/elems/chain_link_h.csb";
const char* const kLinkV = "match/elems/chain_link_v.csb";

// Direction bits of a fellow mask: a chain with fellows above and to its right has 1 + 8 = 9.
constexpr int kUp = 1;
constexpr int kLeft = 2;
constexpr int kDown = 4;
constexpr int kRight = 8;

// Shared by all padlocks and never set back, so a padlock taken again from a pool gets an id that
// no chain can still hold from its earlier use.
int nextLockId = 0;

// Only the last entry of the cell's overlay list counts, so a chain with another overlay on top of
// it is not found, neither as a fellow nor by a padlock.
CandySprite* outermostTop(const Board* board, int row, int col) {
    if (!board) return nullptr;
    const pro::List<CandySprite*>& tops = board->getTopCandies(row, col);
    return tops.empty() ? nullptr : tops[tops.count() - 1];
}

bool holdsPadlock(const Board* board, int row, int col) {
    const CandySprite* candy = board->getCandy(row, col);
    return candy && candy->kind.type == CandyType::Padlock;
}

BoardServices* layerOf(const CandySprite* e) { return e->board ? e->board->layer : nullptr; }

}  // namespace

// ---- chain: queries, locks on the cell, network and links

ChainedCandySprite* ChainedCandySprite::create() { return engine::createObject<ChainedCandySprite>(); }

bool ChainedCandySprite::initWithKind(const CandyKind& k, Board* b) {
    // The links are children of the chain's parent, not of the chain, so they would stay in the
    // scene when a pooled chain is set up anew; they are taken out here before the pointers are
    // dropped.
    for (engine::RefPtr<engine::Node>* link : {&linkH, &linkV}) {
        if (*link) (*link)->removeFromParentAndCleanup(true);
        *link = nullptr;
    }
    fellowMask = 0;
    locks.clear();
    return CandySprite::initWithKind(k, b);
}

// Being empty, this swallows every ordinary hit; openUp() gets past it by naming
// CandySprite::destroy explicitly.
void ChainedCandySprite::destroy(int, ExplosionReason, int, bool, ExplosionReason, CandyColor) {}

void ChainedCandySprite::onAttach() {
    if (Cell* cell = getCell()) {
        // These are counters, not flags, so locks that something else puts on the same cell add up
        // with the chain's own.
        cell->matchLocks += kind.level;
        cell->fallLocks += kind.level;
        cell->swapLocks += kind.level;
    }
}

void ChainedCandySprite::onDetach() {
    if (Cell* cell = getCell()) {
        cell->matchLocks -= kind.level;
        cell->fallLocks -= kind.level;
        cell->swapLocks -= kind.level;
    }
}

int ChainedCandySprite::getFellows(pro::List<ChainedCandySprite*>* out) const {
    if (!board) return 0;
    static constexpr struct {
        int bit, dRow, dCol;
    } kSides[4] = {{kUp, -1, 0}, {kLeft, 0, -1}, {kDown, 1, 0}, {kRight, 0, 1}};
    int mask = 0;
    for (const auto& side : kSides) {
        auto* other =
            dynamic_cast<ChainedCandySprite*>(outermostTop(board, row + side.dRow, col + side.dCol));
        if (!other || other->kind.extra != kind.extra) continue;
        // A chain that is already opening no longer counts as a fellow, so links towards it break
        // and no id travels back into it.
        if (other->state == ElementState::Destroying || other->destroying) continue;
        mask |= side.bit;
        if (out) out->add(other);
    }
    return mask;
}

void ChainedCandySprite::onEnterBoard(Board* b) {
    CandySprite::onEnterBoard(b);
    fellowMask = getFellows(nullptr);
    const bool up = (fellowMask & kUp) != 0;
    const bool down = (fellowMask & kDown) != 0;
    const bool left = (fellowMask & kLeft) != 0;
    const bool right = (fellowMask & kRight) != 0;
    const bool vertical = up || down;
    // Links across dominate unless the chain runs through vertically; a corner
    // alternates like a checkerboard.
    const bool across =
        !(up && down) && ((left && right) || ((left || right) && (!vertical || (row + col) % 2 == 0)));
    if (body) {
        if (engine::Node* x = pro::Util::getChildByName(body, "x")) x->setVisible(across);
        if (engine::Node* y = pro::Util::getChildByName(body, "y")) y->setVisible(!across);
    }
    // Each chain draws only its left and upper link; the links to the right and below belong to
    // the fellows there, so no link is drawn twice.
    showLink(linkH, left, kLinkH, 0.0f, -0.5f);
    showLink(linkV, up, kLinkV, -0.5f, 0.0f);
}

void ChainedCandySprite::showLink(engine::RefPtr<engine::Node>& link, bool shown, const char* file,
                                  float dRow, float dCol) {
    if (!shown) {
        if (link) link->setVisible(false);
        return;
    }
    if (!link) {
        engine::Node* parent = getParent();
        BoardServices* layer = layerOf(this);
        // Without a parent or layer no link is made, and the pointer stays null so that a later
        // call can still create it.
        if (!parent || !layer) return;
        engine::Node* node = engine::LayoutLoader::createNodeOrPlaceholder(file);
        // The half-cell offset puts the link on the border between the two cells.
        node->setPosition(board->getCellPos(static_cast<float>(row) + dRow, static_cast<float>(col) + dCol));
        node->setScale(layer->getCellSize().width / kLinkArtCell);
        parent->addChild(node, kLinkZ);
        link = node;
    }
    link->setVisible(true);
}

// ---- chain: padlock ids and opening

void ChainedCandySprite::registerLock(int lockId) {
    // This check ends the recursion: the fellows call each other back, and a chain that already
    // has the id must not pass it on again.
    if (locks.contains(lockId)) return;
    locks.add(lockId);
    pro::List<ChainedCandySprite*> fellows;
    (void)getFellows(&fellows);
    // Take four chains A B C D in a row with padlock 1 under A and padlock 2 under D. Id 1 reaches
    // A, B and C, id 2 reaches D, C and B, so A holds {1}, B and C hold {1, 2} and D holds {2}.
    for (ChainedCandySprite* fellow : fellows)
        if (!holdsPadlock(board, fellow->row, fellow->col)) fellow->registerLock(lockId);
}

void ChainedCandySprite::releaseLink(engine::RefPtr<engine::Node>& link, const char* file, bool holds) {
    if (!link || !link->isVisible()) return;
    engine::Timeline* fresh = engine::LayoutLoader::createTimeline(file);
    engine::Node* node = link.get();
    const bool breaks = !holds;
    // The link leaves on the next step: its own timeline is still running the call.
    auto forget = [node, &link] {
        node->setVisible(false);
        node->runAction(engine::RemoveSelf::create());
        // The pointer is cleared only if it still names this node; by now the chain may have been
        // set up again with a new link.
        if (link.get() == node) link = nullptr;
    };
    const char* anim = holds ? "hit" : "explode";
    if (!fresh || !fresh->hasAnimation(anim)) {
        if (breaks) forget();
        return;
    }
    // A "hit" still running from an earlier release would otherwise go on driving the node against
    // the new timeline.
    node->stopAllActions();
    node->runAction(fresh);
    if (breaks) fresh->setAnimationEndCallFunc(anim, forget);
    fresh->play(anim, false);
}

void ChainedCandySprite::destroyChain(int lockId) {
    // Removing the id first also stops the wave: a chain that never had the id, or has already
    // released it, returns here and passes nothing on.
    if (!locks.remove(lockId)) return;
    const int left = locks.count();
    const int mask = getFellows(nullptr);
    // A link survives with a "hit" only if the fellow at its other end is still there and this
    // chain keeps an id. In the row A B C D, releasing id 1 opens A; B keeps id 2, but its left
    // link breaks because A is already opening, while C's left link only plays "hit".
    releaseLink(linkH, kLinkH, (mask & kLeft) != 0 && left > 0);
    releaseLink(linkV, kLinkV, (mask & kUp) != 0 && left > 0);
    pro::List<ChainedCandySprite*> fellows;
    (void)getFellows(&fellows);
    for (ChainedCandySprite* fellow : fellows) fellow->destroyChain(kOpenStepSeconds, lockId);
    if (left == 0) openUp();
}

void ChainedCandySprite::destroyChain(float delay, int lockId) {
    BoardServices* layer = layerOf(this);
    // Raised at once, not when the delay ends, so the wait itself is covered by the count.
    if (layer) ++layer->turn().lockCount;
    runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                       engine::CallFunc::create([this, layer, lockId] {
                                           // The step runs before the count is lowered: it raises
                                           // the count for the next fellows or for the opening, so
                                           // the count does not drop to zero between two steps of
                                           // one wave.
                                           destroyChain(lockId);
                                           if (layer) --layer->turn().lockCount;
                                       })));
}

void ChainedCandySprite::openUp() {
    BoardServices* layer = layerOf(this);
    if (layer) ++layer->turn().lockCount;
    // Set before the animation starts, so that getFellows() leaves this chain out from now on.
    state = ElementState::Destroying;
    pro::SoundManager::playEffectSound(kSoundBreak);
    playAnim("explode", false, [this, layer] {
        if (Cell* cell = getCell()) {
            --cell->matchLocks;
            --cell->fallLocks;
            --cell->swapLocks;
        }
        CandySprite::destroy(CandyList::getLastUid(), ExplosionReason::Match, 0, false,
                             ExplosionReason::Match, CandyColor::None);
        if (layer) --layer->turn().lockCount;
    });
}

// ---- padlock

PadlockCandySprite* PadlockCandySprite::create() { return engine::createObject<PadlockCandySprite>(); }

bool PadlockCandySprite::initWithKind(const CandyKind& k, Board* b) {
    if (!CandySprite::initWithKind(k, b)) return false;
    lockId = ++nextLockId;
    return true;
}

// The colour must fit for a rainbow as well as for a match.
bool PadlockCandySprite::isExplodableByNeighbor(ExplosionReason reason, CandyColor color) const {
    return (reason == ExplosionReason::Match || reason == ExplosionReason::Rainbow) && color == kind.color;
}

void PadlockCandySprite::updateImage() {
    CandySprite::updateImage();
    if (!body) return;
    if (auto* lock = dynamic_cast<engine::Sprite*>(pro::Util::getChildByName(body, "lock"))) {
        const std::string frame =
            "match/images/candy/padlock/ColorLock_" + std::to_string(toInt(kind.color)) + ".png";
        (void)lock->setSpriteFrame(frame);  // a missing frame shows the placeholder, logged
    }
}

// The chains and padlocks must already be in their cells: the id spreads only through the fellows
// found during this call, and stops only at padlocks already placed.
void PadlockCandySprite::linkWithChains() {
    if (auto* chain = dynamic_cast<ChainedCandySprite*>(outermostTop(board, row, col)))
        chain->registerLock(lockId);
}

float PadlockCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, ExplosionReason, CandyColor) {
    // The chain over the padlock releases the id immediately; its fellows follow step by step.
    if (auto* chain = dynamic_cast<ChainedCandySprite*>(outermostTop(board, row, col)))
        chain->destroyChain(lockId);
    pro::SoundManager::playEffectSound(kSoundBreak);
    playAnim("explode", false, nullptr);
    return pro::Util::getAnimLength(timeline.get(), "explode");
}
