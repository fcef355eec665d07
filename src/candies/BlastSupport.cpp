/*
 * Decides which cells and candies a blast may touch and shakes the candies around it. The checks
 * build on each other: shockWave asks pushableCandy about each offset within reach, and that asks
 * usableCell first. Candies that pass go to pushAndReturn with their own offset and wait. The
 * board is read when the wave is set up, not when a push starts, so the choice of candies is fixed
 * before any wait runs out.
 */
#include "candies/BlastSupport.h"

#include <cmath>
#include <string>

#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"
#include "candies/SpawnManager.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "support/Util.h"

namespace blast {

namespace {

// Seconds of each half of a push.
constexpr float kPushTime = 0.24f;
// Seconds between the waves of neighbouring rings.
constexpr float kRingStep = 0.06f;

}  // namespace

float effectScale() { return gMatchDefCellSize.width / 90.0f; }

Cell* usableCell(const Board* board, int row, int col) {
    if (!board) return nullptr;
    Cell* cell = board->getCell(row, col);
    if (!cell || !cell->exists() || !cell->isEnabled()) return nullptr;
    return cell;
}

void showOwnLook(CandySprite* candy) {
    engine::Node* body = candy ? candy->body : nullptr;
    if (!body) return;
    // Colour 3 gives brick3_0.png; a value outside 1 to 7 falls back to brick0_0.png.
    const int c = toInt(candy->kind.color);
    const std::string gem = "match/images/candy/brick" + std::to_string(c >= 1 && c <= 7 ? c : 0) + "_0.png";
    for (const char* group : {"normal", "rainbow"}) {
        engine::Node* node = pro::Util::getChildByName(body, group);
        if (!node) continue;
        node->setVisible(group[0] == 'n');
        if (auto* brick = dynamic_cast<engine::Sprite*>(pro::Util::getChildByName(node, "brick")))
            (void)brick->setSpriteFrame(gem);
    }
}

bool hasOverlay(const Board* board, int row, int col) {
    if (!board) return false;
    const pro::List<CandySprite*>& tops = board->getTopCandies(row, col);
    return !tops.empty() && tops[tops.count() - 1] != nullptr;
}

CandySprite* pushableCandy(const Board* board, int row, int col) {
    const Cell* cell = usableCell(board, row, col);
    if (!cell || cell->fallLocks > 0) return nullptr;
    CandySprite* candy = board->getCandy(row, col);
    return candy && candy->isMovable() ? candy : nullptr;
}

// Both moves are relative and opposite, so a completed push adds no net shift.
void pushAndReturn(CandySprite* candy, const engine::Vec2& offset, float wait) {
    if (!candy) return;
    candy->runAction(engine::Sequence::create(
        engine::DelayTime::create(wait > 0.0f ? wait : 0.0f),
        engine::EaseSineIn::create(engine::MoveBy::create(kPushTime, offset)),
        engine::EaseSineOut::create(engine::MoveBy::create(kPushTime, offset * -1.0f))));
}

void shockWave(Board* board, int row, int col, int r2, float k, float t0) {
    if (!board || !board->layer) return;
    const engine::Size& cell = board->layer->getCellSize();
    const float diagonal = std::sqrt(cell.width * cell.width + cell.height * cell.height);
    // The loops span the whole grid in both directions, so r2 alone limits the reach; positions
    // off the grid drop out in usableCell.
    for (int i = -kBoardRows; i <= kBoardRows; ++i) {
        for (int j = -kBoardCols; j <= kBoardCols; ++j) {
            // Skipping the centre also keeps length above zero for the divisions below.
            if ((i == 0 && j == 0) || i * i + j * j > r2) continue;
            CandySprite* candy = pushableCandy(board, row + i, col + j);
            if (!candy) continue;
            // Rows count downwards while y grows upwards, hence -i: a candy one row below gets a
            // negative y and is pushed away from the centre.
            const engine::Vec2 v(static_cast<float>(j) * cell.width, static_cast<float>(-i) * cell.height);
            const float length = std::sqrt(v.x * v.x + v.y * v.y);
            // With 100 x 100 cells and t0 = 0.1, a candy one cell away waits about 0.02 s and one
            // two cells away about 0.06 s.
            const float wait = (length / diagonal - 2.0f) * kRingStep + t0;
            // k must not be zero. With 100 x 100 cells and k = 10, one cell away moves 20 points
            // and two cells away 10.
            const float distance = diagonal * diagonal / k / length;
            pushAndReturn(candy, v * (distance / length), wait);
        }
    }
}

}  // namespace blast
