// The destroy pipeline of every element: overlays take a hit first, then the
// element's own reaction, the floor and the neighbours, the score label, and the
// end of life with goal accounting and the flight of collected elements to the
// goal bar; delayed destroys, the slide into a new special candy and the bonus
// coins of bonus time.
//
// Sections:
//   hits
//   steps of a hit
//   slide-in and delayed destroys
//   end of life and goal flights
//   bonus coins
#include <algorithm>
#include <cmath>

#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/Cell.h"
#include "candies/BlockAreaCandySprite.h"
#include "candies/CandySprite.h"
#include "candies/SpawnManager.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/ParticleSystem.h"
#include "engine/Timeline.h"
#include "level/GameTrace.h"
#include "level/Level.h"
#include "support/MotionActions.h"
#include "support/SoundManager.h"
#include "support/Util.h"

namespace {

// Points shown for an obstacle hit by a neighbouring match.
constexpr int kNeighborHitScore = 500;
// The shortest wait before a destroyed element frees its cell (seconds).
constexpr float kFreeCellDelay = 0.13f;
// Seconds a candy takes to glide into a new special candy.
constexpr float kSlideSeconds = 0.25f;
// Draw order of an element on its way out.
constexpr int kLeavingZ = 3;
constexpr int kSoundDoorOpen = 18;
// Seconds of the goal flight's parabola.
constexpr float kGoalFlightSeconds = 0.9f;

// A Neighbor hit is not in this list, so an element broken by a neighbouring match does not pass
// the hit on to its own neighbours.
bool hitsNeighbours(ExplosionReason r) {
    return r == ExplosionReason::Match || r == ExplosionReason::Line || r == ExplosionReason::Rainbow;
}

// The last entry of the list is the overlay that takes the next hit. The result is null without a
// board or without overlays, so hasTop() is false in both cases.
CandySprite* outermostTop(Board* board, int row, int col) {
    if (!board) return nullptr;
    pro::List<CandySprite*>& tops = board->getTopCandies(row, col);
    return tops.empty() ? nullptr : tops.last();
}

}  // namespace

// ---- hits

void CandySprite::destroy(int uid, ExplosionReason reason, int score, bool flag, ExplosionReason reason2,
                          CandyColor color) {
    // A lifted element ignores the hit, but a delayed destroy still gives back the count that
    // destroyDelay() raised for it. A Rainbow hit goes through even now.
    if (state == ElementState::Lifted && reason != ExplosionReason::Rainbow) {
        if (pendingDestroys > 0) --pendingDestroys;
        return;
    }
    if (!detached && board && isCandyLayer()) {
        if (kind.type != CandyType::Padlock) {
            const bool hitTop = destroyTop(uid, reason, score, flag, reason2, color);
            // Both tests are needed. hitTop covers an overlay that this hit has just removed,
            // hasTop() one that refused the hit and still shields the element. Only a lawnmower
            // goes on to the element in the same hit.
            if (reason != ExplosionReason::Lawnmower && (hitTop || hasTop())) {
                processDelayedDestroy();
                return;
            }
        }
        // For a Neighbor hit, reason2 carries the reason of the blast next door, as
        // destroyNeighbors() passes it, and the element decides by that and the colour.
        if (reason == ExplosionReason::Neighbor && !isExplodableByNeighbor(reason2, color)) return;
    }
    if (!isExplodable()) {
        processDelayedDestroy();
        return;
    }
    // This tests the flag and not the state: destroyDelay() sets the state to Destroying while it
    // waits, and its hit must still get through here.
    if (destroying) return;
    destroySelf(uid, reason, score, flag, reason2, color);
}

void CandySprite::destroySelf(int uid, ExplosionReason reason, int score, bool flag, ExplosionReason reason2,
                              CandyColor color) {
    if (reason == ExplosionReason::BonusTime && isSpecialType(kind.type)) showBonusCoinEffect();
    const bool countsForGoal = needsTargetAction();
    const float delay = destroyByFunction(uid, reason, countsForGoal, flag, reason2, color);
    // A negative delay means the element survives the hit. Neither the flag nor the state has been
    // set yet, so it stays on the board and can be hit again.
    if (delay < 0.0f) {
        processDelayedDestroy();
        return;
    }
    // Set before finish runs, because destroyLatter() hits the neighbours, and a hit that comes
    // back from them must find this element already taken.
    destroying = true;
    state = ElementState::Destroying;
    GameTrace::destroyed(row, col, kind, reason);
    // Everything is captured by value since the cup and the door run this after destroySelf() has
    // returned. Until it runs, the element keeps its cell and neither the floor nor the neighbours
    // are hit.
    auto finish = [this, uid, reason, score, flag, reason2, color, delay] {
        destroyLatter(uid, reason, score, flag, reason2, color, delay);
    };
    if (kind.type == CandyType::Cup) {
        if (timeline) timeline->setTimeSpeed(2.0f);
        playAnim("explode", false, nullptr);
        runAction(
            engine::Sequence::create(engine::DelayTime::create(0.3f), engine::CallFunc::create(finish)));
    } else if (kind.type == CandyType::Door) {
        pro::SoundManager::playEffectSound(kSoundDoorOpen);
        playAnim("explode", false, finish);
    } else {
        finish();
    }
}

// The default reaction lets any hit destroy the element. A candy-layer element keeps its cell for
// 0.13 seconds; for other layers the 0 makes destroyLatter() end the element in the same call.
float CandySprite::destroyByFunction(int, ExplosionReason, bool, bool, ExplosionReason, CandyColor) {
    return isCandyLayer() ? kFreeCellDelay : 0.0f;
}

// ---- steps of a hit

void CandySprite::destroyLatter(int uid, ExplosionReason reason, int score, bool flag,
                                ExplosionReason /*reason2*/, CandyColor /*color*/, float delay) {
    // Must come before removeFromBoard(), as the floor and the neighbours are found through this
    // element's cell, row and column.
    if (!detached && board && isCandyLayer()) destroyOthers(uid, reason, flag);
    if (score > 0 && board && board->layer) board->layer->showScoreLabel(score, getPosition(), kind.color);
    if (delay <= 0.0f) {
        removeFromBoard();
        setLocalZOrder(kLeavingZ);
        onDestroy(false, false);
        return;
    }
    // The cell is free for the refill before the element's own animation has ended.
    const float first = std::min(delay, std::max(delay / 3.0f, kFreeCellDelay));
    // The delay is split in two: a third of it, but at least 0.13 seconds, until the cell is
    // freed, and the rest until onDestroy(). A delay of 0.6 gives 0.2 and 0.4; 0.3 gives 0.13 and
    // 0.17; 0.1 is below the minimum, so it gives 0.1 and 0.
    runAction(engine::Sequence::create(engine::DelayTime::create(first), engine::CallFunc::create([this] {
                                           removeFromBoard();
                                           setLocalZOrder(kLeavingZ);
                                       }),
                                       engine::DelayTime::create(delay - first),
                                       engine::CallFunc::create([this] { onDestroy(false, false); })));
}

void CandySprite::destroyOthers(int uid, ExplosionReason reason, bool flag) {
    // A Neighbor hit stays on the element and does not reach the floor; nor does any hit on an
    // element that is bottom coverable.
    if (reason != ExplosionReason::Neighbor && !isBottomCoverable()) {
        Cell* cell = getCell();
        if (cell && cell->getBottomCandy()) cell->destroyBottom(uid, reason, flag);
    }
    if (isEffectiveToNeighbors() && hitsNeighbours(reason)) destroyNeighbors(uid, reason, kind.color);
}

void CandySprite::destroyNeighbors(int uid, ExplosionReason reason, CandyColor color) {
    if (!board) return;
    static constexpr int kSides[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};  // left, up, right, down
    for (const auto& side : kSides) {
        const int r = row + side[0];
        const int c = col + side[1];
        // There is no range check here: an element at the edge asks for a position beyond it, so
        // getCandy() has to cope with that.
        CandySprite* neighbour = board->getCandy(r, c);
        if (!neighbour) continue;
        const CandySprite* top = outermostTop(board, r, c);
        // It is enough that either the element or its outermost overlay reacts. The hit always
        // goes to the element, whose destroy() offers it to the overlay first; the original reason
        // travels along as reason2 so that the same question can be asked again there.
        if (neighbour->isExplodableByNeighbor(reason, color) ||
            (top && top->isExplodableByNeighbor(reason, color)))
            neighbour->destroy(uid, ExplosionReason::Neighbor, kNeighborHitScore, false, reason, color);
    }
}

// Returns true when an overlay was hit, even if it survives, and false when there is none or when
// it refuses a Neighbor hit. The callers need hasTop() to tell the last two apart.
bool CandySprite::destroyTop(int uid, ExplosionReason reason, int score, bool /*flag*/,
                             ExplosionReason reason2, CandyColor color) {
    CandySprite* top = outermostTop(board, row, col);
    if (!top) return false;
    if (reason != ExplosionReason::Lawnmower) {
        if (reason == ExplosionReason::Neighbor && !top->isExplodableByNeighbor(reason2, color)) return false;
        top->destroy(uid, reason, score, false, reason2, color);
        return true;
    }
    // A lawnmower strips the overlays from the outside in: a layered overlay is hit
    // again while it keeps losing levels; one that ignores the hit ends the pass.
    while (top) {
        // Copied because the hit can change the overlay's kind in place; the copy is what shows
        // whether a level was lost.
        const CandyKind before = top->kind;
        top->destroy(uid, ExplosionReason::Lawnmower, score, false, reason2, color);
        CandySprite* now = outermostTop(board, row, col);
        // An overlay that went from level 2 to level 1 has a changed kind and is hit again. One
        // that is still listed while on its way out ends the loop, since destroy() would ignore
        // every further hit and the loop would not finish.
        if (now == top && (top->kind == before || top->destroying)) break;
        top = now;
    }
    return true;
}

void CandySprite::destroyBottom(int uid, ExplosionReason reason, bool flag) {
    if (isBottomCoverable()) return;
    Cell* cell = getCell();
    if (cell && cell->getBottomCandy()) cell->destroyBottom(uid, reason, flag);
}

bool CandySprite::hasTop() const { return outermostTop(board, row, col) != nullptr; }

// Asks the same question as destroyNeighbors() does before it hits an element, without hitting
// anything.
bool CandySprite::queryExplodableByNeighbor(ExplosionReason reason, CandyColor color) const {
    if (isExplodableByNeighbor(reason, color)) return true;
    const CandySprite* top = outermostTop(board, row, col);
    return top && top->isExplodableByNeighbor(reason, color);
}

// Settles one delayed destroy that did not end the element. With two waiting, the first refused
// hit leaves the count at 1 and the state at Destroying; the second brings it to 0 and the state
// back to Idle. A direct hit with none waiting changes nothing.
void CandySprite::processDelayedDestroy() {
    if (pendingDestroys <= 0) return;
    --pendingDestroys;
    if (pendingDestroys == 0 && state == ElementState::Destroying && !destroying) state = ElementState::Idle;
}

// ---- slide-in and delayed destroys

void CandySprite::destroy(int uid, ExplosionReason reason, int score, bool flag, const pro::IntVec2& target) {
    if (state == ElementState::Lifted) {
        if (pendingDestroys > 0) --pendingDestroys;
        return;
    }
    // An overlay that is hit or still present keeps the candy from sliding. The order matters:
    // destroyTop() strikes first, and hasTop() then sees what is left.
    const bool reachesElement =
        detached || !isCandyLayer() ||
        (!destroyTop(uid, reason, score, false, ExplosionReason::Match, CandyColor::None) && !hasTop());
    if (!reachesElement || !isExplodable() || destroying) {
        processDelayedDestroy();
        return;
    }
    const float delay = destroyByFunction(uid, reason, true, flag, ExplosionReason::Match, CandyColor::None);
    if (delay < 0.0f) {
        processDelayedDestroy();
        return;
    }
    destroying = true;
    state = ElementState::Destroying;
    if (!detached && board && isCandyLayer()) destroyOthers(uid, reason, flag);
    if (score > 0 && board && board->layer) board->layer->showScoreLabel(score, getPosition(), kind.color);
    ++pendingDestroys;
    const engine::Size cell = getBoardCellSize();
    // Rows count downwards while y grows upwards, hence the minus sign. From row 3, column 4 to
    // row 4, column 2 the move is two cell widths left and one cell height down.
    const engine::Vec2 delta{cell.width * static_cast<float>(target.col - col),
                             -cell.height * static_cast<float>(target.row - row)};
    // Unlike in destroyLatter(), the cell is given up only when the slide has ended.
    runAction(
        engine::Sequence::create(engine::EaseSineIn::create(engine::MoveBy::create(kSlideSeconds, delta)),
                                 engine::CallFunc::create([this] {
                                     removeFromBoard();
                                     setLocalZOrder(kLeavingZ);
                                     onDestroy(false, false);
                                 })));
}

void CandySprite::destroyDelay(float delay, int uid, ExplosionReason reason, int score, bool flag,
                               ExplosionReason reason2, CandyColor color) {
    if (destroying) return;
    // Swallows exactly one delayed hit; the flag is cleared, so the next one counts.
    if (skipNextHit) {
        skipNextHit = false;
        return;
    }
    // Marks the element as doomed while it waits, but leaves `destroying` false so that destroy()
    // accepts the hit. If the hit does not end the element, processDelayedDestroy() undoes the
    // state.
    state = ElementState::Destroying;
    ++pendingDestroys;
    runAction(
        engine::Sequence::create(engine::DelayTime::create(delay),
                                 engine::CallFunc::create([this, uid, reason, score, flag, reason2, color] {
                                     destroy(uid, reason, score, flag, reason2, color);
                                 })));
}

// ---- end of life and goal flights

void CandySprite::onDestroy(bool lost, bool acquired) {
    if (returned_) return;  // already back in its pool
    lifeOver_ = true;
    state = ElementState::Destroying;
    destroying = true;
    if (!detached) {
        if (board) board->lastBlastPos = pro::Util::getWorldPosition(this);
        if (kind.type == CandyType::Carpet || kind.type == CandyType::Bubble) refresh(true);
        onAfterDestroy();
        if (Level* lv = board ? board->level : nullptr) {
            if (lost) {
                lv->onLossCandy(kind);
            } else if (acquired || isSpecialType(kind.type)) {
                lv->onCandyAcquired(kind);
            } else {
                const int goal = lv->getAcceptableTarget(kind, true);
                const bool flies = goal != -1 || kind.type == CandyType::ExtraMove;
                // Once the flight has started, its landing does the accounting and returns the
                // element to the pool. Going on here would do both twice.
                if (flies && flyToTarget(goal)) return;
                // Not a level goal: a block area that still wants the kind takes it.
                BlockAreaCandySprite* area = goal == -1 && kind.type != CandyType::ExtraMove
                                                 ? board->getAcceptableBlockArea(kind)
                                                 : nullptr;
                if (area && flyToTarget(-1, area)) return;
                // Reached when no flight could start: the goal or the extra moves are credited at
                // once, as the landing would have done.
                if (goal != -1) lv->onCandyAcquired(kind);
                if (goal == -1 && kind.type == CandyType::ExtraMove) lv->incRemainMove(kind.level);
                lv->onDestroyCandy(kind);
            }
        }
    }
    returned_ = true;
    // Leaving the parent may drop the last reference, and the element is still needed for the pool
    // on the next lines.
    engine::RefPtr<CandySprite> keep = this;
    removeFromParentAndCleanup(true);
    SpawnManager::getInstance()->returnCandySprite(this);
}

// Index -1 without an area means the moves counter. Every false return comes before anything is
// changed, so onDestroy() can then do the accounting itself.
bool CandySprite::flyToTarget(int targetIndex, BlockAreaCandySprite* area) {
    BoardServices* layer = board ? board->layer : nullptr;
    if (!layer) return false;
    engine::Node* flightLayer = layer->getFlightLayer();
    engine::Node* dest = targetIndex >= 0 ? layer->getTargetIconNode(targetIndex) : layer->getMovesNode();
    if (area) dest = area->getGoalNode();
    if (!flightLayer || !dest) return false;
    // The area is held until the element has landed in it.
    engine::RefPtr<BlockAreaCandySprite> keepArea = area;
    if (area) (void)area->goal.reserve(kind);

    Board* b = board;
    Level* lv = b->level;
    const engine::Size cell = layer->getCellSize();
    const float s = layer->getElementScale();
    const pro::IntVec2 size = getCandySize();
    const engine::Vec2 worldStart = pro::Util::getWorldPosition(this);
    const engine::Size destSize = pro::Util::getRealSize(dest);
    // Scale at which the whole element fits into the destination. With 80 by 80 cells, a 60 by 60
    // icon and an element two columns wide and one row high, the smaller of 0.375 and 0.75 is
    // used. The lower bound of 1 avoids a division by zero.
    const float factor = std::min(destSize.width / cell.width / static_cast<float>(std::max(size.col, 1)),
                                  destSize.height / cell.height / static_cast<float>(std::max(size.row, 1)));

    // The world position was read above because it depends on the old parent; it is converted into
    // the flight layer's space after the move.
    pro::Util::changeParent(this, flightLayer);
    const engine::Vec2 start = flightLayer->convertToNodeSpace(worldStart);
    const engine::Vec2 end = flightLayer->convertToNodeSpace(pro::Util::getWorldPosition(dest));
    setPosition(start);
    // Raised only after the last early return; the landing callback lowers it again.
    ++b->flyingCount;

    std::vector<engine::FiniteTimeAction*> steps;
    engine::Vec2 from = start;
    if (kind.type == CandyType::BlockArea) {
        // `from` must end up where the two moves end, as the parabola starts there. From 0.8
        // widths right and 0.1 heights up, the moves go 0.8 left, then 1.6 right and 0.1 up: 1.6
        // widths and 0.2 heights from the start.
        from = start + engine::Vec2{0.8f * cell.width, 0.1f * cell.height};
        setPosition(from);
        steps.push_back(engine::Spawn::create(
            engine::EaseSineIn::create(engine::MoveBy::create(0.2f, {-0.8f * cell.width, 0.0f})),
            engine::EaseSineIn::create(engine::ScaleBy::create(0.2f, 0.95f))));
        steps.push_back(
            engine::Spawn::create(engine::EaseSineOut::create(
                                      engine::MoveBy::create(0.2f, {1.6f * cell.width, 0.1f * cell.height})),
                                  engine::EaseSineOut::create(engine::ScaleBy::create(0.2f, 1.3f))));
        from = from + engine::Vec2{0.8f * cell.width, 0.1f * cell.height};
    } else if (kind.type != CandyType::Book && kind.type != CandyType::Cup) {
        from = start + engine::Vec2{0.0f, 0.3f * cell.height};
        steps.push_back(engine::Spawn::create(engine::MoveBy::create(0.2f, {0.0f, 0.3f * cell.height}),
                                              engine::ScaleTo::create(0.2f, 1.4f * s)));
        // The wiggle adds up to 15 degrees (15 - 10 + 10), which the last step turns back to 0.
        // With the rise it takes 0.75 seconds before the parabola begins.
        steps.push_back(engine::RotateBy::create(0.1f, 15.0f));
        steps.push_back(engine::RotateBy::create(0.2f, -10.0f));
        steps.push_back(engine::RotateBy::create(0.15f, 10.0f));
        steps.push_back(engine::RotateTo::create(0.1f, 0.0f));
    }
    // One cell from the start, on the destination's side: with a cell height of 80, from y 100 to
    // 500 it is 180, and from 100 to 50 it is 20.
    const float apex = from.y < end.y ? from.y + cell.height : from.y - cell.height;
    steps.push_back(engine::Spawn::create(
        engine::EaseSineIn::create(pro::ParabolicSpline1To::create(kGoalFlightSeconds, from, end, apex)),
        engine::EaseSineIn::create(engine::ScaleTo::create(kGoalFlightSeconds, factor))));
    const CandyKind k = kind;
    steps.push_back(engine::CallFunc::create([this, b, lv, k, targetIndex, keepArea] {
        if (keepArea) {
            keepArea->accept(k);
        } else if (lv) {
            // Without an area, onDestroy() passes a negative index only for an extra move, so that
            // branch adds moves.
            if (targetIndex >= 0)
                lv->onCandyAcquired(k);
            else
                lv->incRemainMove(k.level);
        }
        --b->flyingCount;
        if (lv) lv->onDestroyCandy(k);
        returned_ = true;
        engine::RefPtr<CandySprite> keep = this;
        removeFromParentAndCleanup(true);
        SpawnManager::getInstance()->returnCandySprite(this);
    }));
    runAction(engine::Sequence::create(steps));
    return true;
}

// ---- bonus coins

void CandySprite::showBonusCoinEffect() {
    BoardServices* layer = board ? board->layer : nullptr;
    engine::Node* effects = layer ? layer->getFlightLayer() : nullptr;
    engine::Node* coinNode = layer ? layer->getCoinNode() : nullptr;
    if (!effects || !coinNode) return;
    const CandyKind coinKind{toCandyType(kCandyTypeCount), CandyColor::None, 0, 0};
    engine::Node* coin = pro::Util::loadCsb(SpawnManager::getOneShowEffectFile(coinKind), "", true, nullptr);
    // Without its picture (the loader has said so) the coins still fly and count.
    if (!coin) coin = engine::Node::create();
    // Free particles stay where they were emitted, so they trail behind the flying coin.
    if (auto* sparks = dynamic_cast<engine::ParticleSystem*>(pro::Util::getChildByName(coin, "par")))
        sparks->setPositionType(engine::ParticleSystem::PositionType::Free);
    const engine::Vec2 from = effects->convertToNodeSpace(pro::Util::getWorldPosition(this));
    const engine::Vec2 to = effects->convertToNodeSpace(pro::Util::getWorldPosition(coinNode));
    coin->setPosition(from);
    effects->addChild(coin);

    const engine::Vec2 d = to - from;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    const float angle = std::atan2(d.y, d.x) * 180.0f / 3.14159265f;
    const bool toRight = to.x > from.x;
    auto unit = [](float degrees) {
        const float rad = degrees * 3.14159265f / 180.0f;
        return engine::Vec2{std::cos(rad), std::sin(rad)};
    };
    engine::BezierConfig curve;
    // The side flips with the direction so that a level flight bows upwards both ways. From (0, 0)
    // to (100, 0) the control points are about (39, 7) and (71, 8); to (-100, 0) they are the
    // mirror image.
    curve.controlPoint1 = from + unit(angle + (toRight ? 10.0f : -10.0f)) * (0.4f * distance);
    curve.controlPoint2 = to + unit(angle - 180.0f + (toRight ? -15.0f : 15.0f)) * (0.3f * distance);
    curve.endPosition = to;
    int coins = 1;
    if (kind.type == CandyType::Rainbow) coins = 5;
    if (kind.type == CandyType::Bomb) coins = 3;
    // Runs on the coin node and not on the candy, so the flight goes on after the candy has
    // returned to its pool. The coins are credited on arrival, after 1.5 seconds.
    coin->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.75f), engine::BezierTo::create(0.75f, curve),
                                 engine::CallFunc::create([layer, coins] { layer->onAddBonusCoin(coins); }),
                                 engine::RemoveSelf::create()));
}
