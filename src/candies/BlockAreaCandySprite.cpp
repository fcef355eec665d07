#include "candies/BlockAreaCandySprite.h"

#include <string>

#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/Cell.h"
#include "candies/SpawnManager.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "level/TargetIcons.h"
#include "support/Util.h"

namespace {
// These two must agree with getCandySize, which states the same 3 x 4 on its own.
constexpr int kRows = 3;
constexpr int kCols = 4;
constexpr int kAreaZ = 1;
// The burst is drawn for a 100-unit cell.
constexpr float kBurstArtCell = 100.0f;
const char* const kBurstEffect = "match/effects/explode_blockarea.csb";
}  // namespace

BlockAreaCandySprite* BlockAreaCandySprite::create() { return engine::createObject<BlockAreaCandySprite>(); }

bool BlockAreaCandySprite::initWithKind(const CandyKind& k, Board* b) {
    if (!CandySprite::initWithKind(k, b)) return false;
    setLocalZOrder(kAreaZ);
    goal = LevelTarget{kind.level, kind.extra, kind.extra};
    icon = body ? pro::Util::getChildByName(body, "icon") : nullptr;
    countLabel = body ? pro::Util::getChildByName(body, "count") : nullptr;
    // The range test guards the index into the frame-name table; with an id outside it the icon
    // keeps the picture it was built with.
    if (auto* sprite = dynamic_cast<engine::Sprite*>(icon); sprite && goal.id >= 0 && goal.id <= kMaxTargetId)
        (void)sprite->setSpriteFrame(gszTargetSpriteFrameNames[goal.id]);  // a missing frame is logged
    showCount();
    return true;
}

void BlockAreaCandySprite::showCount() {
    if (auto* label = dynamic_cast<engine::Label*>(countLabel))
        label->setString(std::to_string(goal.remaining));
}

engine::Node* BlockAreaCandySprite::getGoalNode() const {
    // The cast lets a const query hand out the area as a flight target, so the result is never
    // null.
    return icon ? icon : const_cast<BlockAreaCandySprite*>(this);
}

void BlockAreaCandySprite::onEnterBoard(Board* b) {
    CandySprite::onEnterBoard(b);
    // Again here: the pool's spawn puts every element it hands out at z 0.
    setLocalZOrder(kAreaZ);
    if (board) board->blockAreas.add(this);
}

void BlockAreaCandySprite::onExitBoard() {
    if (board) (void)board->blockAreas.remove(this);
    CandySprite::onExitBoard();
}

// `delta` is +1 or -1. An area at row 2, column 1 changes rows 2 to 4 and columns 1 to 4;
// positions without a cell are skipped.
void BlockAreaCandySprite::addLocks(int delta) {
    if (!board) return;
    for (int r = row; r < row + kRows; ++r)
        for (int c = col; c < col + kCols; ++c) {
            Cell* cell = board->getCell(r, c);
            if (!cell) continue;
            cell->matchLocks += delta;
            cell->fallLocks += delta;
            cell->swapLocks += delta;
            cell->curtainLocks += delta;
            board->setBlocked(r, c, delta > 0);
        }
}

void BlockAreaCandySprite::onAttach() { addLocks(1); }

void BlockAreaCandySprite::onDetach() { addLocks(-1); }

bool BlockAreaCandySprite::isAcceptableTarget(const CandyKind& k) const {
    return goal.unreserved > 0 && goal.isAcceptable(k);
}

void BlockAreaCandySprite::accept(const CandyKind& k) {
    (void)goal.accept(k);
    // The last arrival's flight ends here, and the area's own flight to the goal bar
    // (a block-area goal) starts only after "explode": the play field is held in
    // between, or the game end would judge a level whose goal is about to land.
    BoardServices* held = goal.remaining == 0 && board ? board->layer : nullptr;
    if (held) ++held->turn().lockCount;
    playAnim("accept", false, [this, held] {
        showCount();
        if (goal.remaining == 0) playAnim("explode", false, [this, held] { burst(held); });
    });
}

void BlockAreaCandySprite::burst(BoardServices* held) {
    if (BoardServices* layer = board ? board->layer : nullptr)
        layer->showEffect(kBurstEffect, nullptr, getPosition(), gMatchDefCellSize.width / kBurstArtCell,
                          nullptr, 0);
    onDetach();
    if (board) (void)board->blockAreas.remove(this);
    destroyImmediately(false, false);  // its flight, if any, now holds the flying count
    if (held) --held->turn().lockCount;
}
