/*
 * Makes the cells of a 2 x 2 element act as one and runs the table of dishes on top of that.
 * placeOnBoard creates the anchor first and then the parts that point to it; a hit on a table's
 * part travels through forwardToMaster to the master, the only one whose level changes. When the
 * master is destroyed, onAfterDestroy clears the parts. For the table, level is both the number of
 * dishes left and the number of the next dish to fall, so it must stay in step with the node names
 * in the artwork.
 */
#include "candies/BigCandySprite.h"

#include <string>

#include "board/Board.h"
#include "board/BoardServices.h"
#include "candies/CollectibleSupport.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "support/SoundManager.h"
#include "support/Util.h"

namespace {
constexpr int kSoundDishOff = 59;
constexpr int kSoundTableBreaks = 60;
constexpr int kMaxDishes = 8;
// Seconds a fallen dish takes to drop ten cells and fade out.
constexpr float kDishFall = 0.5f;
}  // namespace

// ---------------------------------------------------------------- master and parts

bool BigCandySprite::initWithKind(const CandyKind& k, Board* b) {
    if (!CandySprite::initWithKind(k, b)) return false;
    // Elements are pooled, so a reused one must not keep the master of its last life. Until
    // setMaster is called it counts as neither master nor part.
    master = nullptr;
    return true;
}

void BigCandySprite::onAfterDestroy() {
    if (!isMaster() || !board) return;
    const pro::IntVec2 size = getCandySize();
    for (int dr = 0; dr < size.row; ++dr)
        for (int dc = 0; dc < size.col; ++dc) {
            if (!dr && !dc) continue;
            auto* part = dynamic_cast<BigCandySprite*>(board->getCandy(row + dr, col + dc));
            // The cell may hold something else, since placeOnBoard skips occupied cells; only a
            // part that names this master is removed.
            if (part && part != this && part->master == this) part->destroyImmediately(true, true);
        }
}

void BigCandySprite::forwardToMaster(int uid, ExplosionReason reason, bool flag, ExplosionReason reason2,
                                     CandyColor color) {
    // An element that is its own master stops here, or it would keep hitting itself; one without a
    // master drops the hit.
    if (master && master != this) master->destroy(uid, reason, 0, flag, reason2, color);
}

CandySprite* BigCandySprite::placeOnBoard(Board* b, int r, int c, const CandyKind& k) {
    BoardServices* layer = b ? b->layer : nullptr;
    if (!layer) return nullptr;
    CandySprite* anchor = layer->addNewCandy(r, c, k, b);
    auto* big = dynamic_cast<BigCandySprite*>(anchor);
    if (!anchor) return nullptr;
    // Without this the anchor would fail isMaster() and treat its own hits as those of a part.
    if (big) big->setMaster(big);
    const pro::IntVec2 size = anchor->getCandySize();
    CandyKind partKind = k;
    partKind.level = 0;
    for (int dr = 0; dr < size.row; ++dr)
        for (int dc = 0; dc < size.col; ++dc) {
            // The grid limits are tested before the cell is read. An anchor in the last column,
            // for example, gets only the part below it.
            if ((!dr && !dc) || r + dr >= kBoardRows || c + dc >= kBoardCols || b->getCandy(r + dr, c + dc))
                continue;
            CandySprite* part = layer->addNewCandy(r + dr, c + dc, partKind, b);
            if (auto* bigPart = dynamic_cast<BigCandySprite*>(part); bigPart && big) bigPart->setMaster(big);
        }
    return anchor;
}

// ---------------------------------------------------------------- table

TableCandySprite* TableCandySprite::create() { return engine::createObject<TableCandySprite>(); }

bool TableCandySprite::initWithKind(const CandyKind& k, Board* b) {
    if (!BigCandySprite::initWithKind(k, b)) return false;
    if (kind.level >= 1 && body) {
        // A table of level 5 hides dish6 to dish8 and keeps dish1 to dish5.
        for (int n = kind.level + 1; n <= kMaxDishes; ++n)
            if (engine::Node* dish = pro::Util::getChildByName(body, "dish" + std::to_string(n)))
                dish->setVisible(false);
        // The falling copies wait hidden until their dish goes.
        for (int n = 1; n <= kMaxDishes; ++n)
            if (engine::Node* drop = pro::Util::getChildByName(body, "dish" + std::to_string(n) + "_drop"))
                drop->setVisible(false);
    }
    lastUid = -1;
    return true;
}

bool TableCandySprite::isExplodableByNeighbor(ExplosionReason reason, CandyColor) const {
    return collectible::byMatchOrRainbow(reason);
}

float TableCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool, bool flag,
                                          ExplosionReason reason2, CandyColor color) {
    if (!isMaster()) {
        forwardToMaster(uid, reason, flag, reason2, color);
        return -1.0f;
    }
    // The last dish has already gone, so hits arriving while "explode" plays change nothing.
    if (kind.level < 1) return -1.0f;
    // One wave of neighbouring matches takes one dish; direct hits always do.
    if (reason == ExplosionReason::Neighbor && uid == lastUid) return -1.0f;
    // Direct hits are recorded too, so the order matters: a direct hit of wave 7 followed by a
    // neighbour hit of wave 7 takes one dish, the reverse order takes two.
    lastUid = uid;
    // Must run before level goes down: at level 3 it is dish3 that falls, leaving 2.
    dropDish(kind.level);
    const bool last = kind.level == 1;
    --kind.level;
    if (last) {
        pro::SoundManager::playEffectSound(kSoundTableBreaks);
        playAnim("explode", false, nullptr);
        return collectible::animSeconds(this, "explode");
    }
    playAnim("hit", false, nullptr);
    pro::SoundManager::playEffectSound(kSoundDishOff);
    return -1.0f;
}

void TableCandySprite::dropDish(int n) {
    if (!body) return;
    if (engine::Node* dish = pro::Util::getChildByName(body, "dish" + std::to_string(n)))
        dish->setVisible(false);
    BoardServices* layer = collectible::playLayer(this);
    engine::Node* drop = pro::Util::getChildByName(body, "dish" + std::to_string(n) + "_drop");
    if (!layer || !drop) return;
    engine::Node* effects = layer->getLayer(BoardServices::kZEffects);
    // Position and rotation are read while the copy still hangs in the body; once detached, its
    // place on the screen is lost.
    const engine::Vec2 at = pro::Util::getLocalPosition(effects, pro::Util::getWorldPosition(drop));
    const float rotation = drop->getRotation();
    // Holds a reference across the removal, which could otherwise free the node before showEffect
    // receives it.
    engine::RefPtr<engine::Node> keep = drop;
    drop->removeFromParentAndCleanup(false);
    drop->setVisible(true);
    const float fall = 10.0f * layer->getCellSize().height;
    // The layer scales by its element scale; artwork is drawn for a 100-unit cell.
    layer->showEffect(drop, at, rotation, layer->getCellSize().width / 100.0f / layer->getElementScale(),
                      engine::Sequence::create(
                          engine::Spawn::create(
                              engine::EaseSineIn::create(engine::MoveBy::create(kDishFall, {0.0f, -fall})),
                              engine::FadeOut::create(kDishFall)),
                          engine::RemoveSelf::create()),
                      0);
}
