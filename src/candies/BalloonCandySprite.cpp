/*
 * Moves a balloon one step up by exchanging it with the candy that getClimbCandy finds, or lets it
 * escape when it is at the top with nothing to exchange. The board is updated at once and the
 * sprites catch up by actions, either as a straight move or through a portal. The board's
 * busyCount stays raised until the balloon's own action ends.
 */
#include <vector>

#include "board/Board.h"
#include "board/Cell.h"
#include "candies/ColorFamilyCandySprite.h"
#include "engine/Actions.h"
#include "support/SoundManager.h"

namespace {
constexpr int kSoundEscape = 1;
}  // namespace

BalloonCandySprite* BalloonCandySprite::create() { return engine::createObject<BalloonCandySprite>(); }

void BalloonCandySprite::climbUp() {
    Board* b = board;
    if (!b || isDestroying()) return;
    bool diagonal = false;
    bool viaHole = false;
    bool atTop = false;
    // Other balloons are refused as partners, so two balloons never trade places, and so are
    // candies already being destroyed.
    CandySprite* other = b->getClimbCandy(row, col, diagonal, viaHole, atTop, [](CandySprite* e) {
        return !e->isDestroying() && e->kind.type != CandyType::Balloon;
    });
    if (!other) {
        if (!atTop) return;
        // Out of the top of the board: the balloon is lost.
        pro::SoundManager::playEffectSound(kSoundEscape);
        destroying = true;
        playAnim("explode", false, [this] { destroyImmediately(true, true); });
        return;
    }
    // Both cells are read before swapCandiesInternal, so the targets below do not depend on what
    // the swap does to row and col.
    const int myRow = row;
    const int myCol = col;
    const int otherRow = other->row;
    const int otherCol = other->col;
    ++b->busyCount;
    // Pairs with the increment above and must run exactly once. Only the balloon's sequence
    // carries it; the other candy's move is not counted.
    auto arrived = engine::CallFunc::create([b] { --b->busyCount; });
    if (!viaHole) {
        b->swapCandiesInternal(this, other);
        runAction(engine::Sequence::create(
            engine::MoveTo::create(kClimbTime,
                                   b->getCellPos(static_cast<float>(otherRow), static_cast<float>(otherCol))),
            arrived));
        other->runAction(engine::MoveTo::create(
            kClimbTime, b->getCellPos(static_cast<float>(myRow), static_cast<float>(myCol))));
        return;
    }
    // Through the portal: each goes in at its own cell and comes out at the other.
    const Cell* mine = b->getCell(myRow, myCol);
    const Cell* theirs = b->getCell(otherRow, otherCol);
    const auto gravityOf = [](const Cell* c) {
        return c ? static_cast<pro::Direction>(c->info.gravity) : pro::Direction::None;
    };
    path.clear();
    path.addHoleIn(myRow, myCol, gravityOf(mine));
    path.addHoleOut(otherRow, otherCol, gravityOf(theirs));
    other->path.clear();
    other->path.addHoleIn(otherRow, otherCol, gravityOf(theirs));
    other->path.addHoleOut(myRow, myCol, gravityOf(mine));
    b->swapCandiesInternal(this, other);
    // Both action lists are built before the paths are cleared, since the steps come from them.
    // The balloon's list holds at least the arrived callback, while the other list can be empty
    // and is tested before it runs.
    std::vector<engine::FiniteTimeAction*> mineSteps;
    path.makeAction(mineSteps, b, kPortalUnit);
    mineSteps.push_back(arrived);
    std::vector<engine::FiniteTimeAction*> theirSteps;
    other->path.makeAction(theirSteps, b, kPortalUnit);
    path.clear();
    other->path.clear();
    runAction(engine::Sequence::create(mineSteps));
    if (!theirSteps.empty()) other->runAction(engine::Sequence::create(theirSteps));
}
