// Bombs and minibombs: their target lists, area blasts, shock waves and the
// bomb lines.
//
// Sections:
//   target lists
//   area blasts (shared)
//   BombCandySprite
//   MinibombCandySprite
#include "candies/BombCandySprite.h"

#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/Cell.h"
#include "candies/BlastSupport.h"
#include "candies/SpawnManager.h"
#include "candies/StripedCandySprite.h"
#include "engine/Actions.h"
#include "support/Math.h"
#include "support/SoundManager.h"

namespace {

// ---- target lists: (row offset, column offset) in hit order, and the wall mask
// passed on with each cell's hit.

struct Target {
    // Offsets count from the blast's centre, negative rows above it and negative columns to its
    // left.
    int dRow;
    int dCol;
    // Wall sides handed to the cell's hit: 15 has all four side bits set, 0 has none, so such a
    // hit names no wall.
    pro::TDirection walls;
};

constexpr Target kNeighbours8[] = {{-1, 0, 15}, {-1, -1, 15}, {0, -1, 15}, {1, -1, 15},
                                   {1, 0, 15},  {1, 1, 15},   {0, 1, 15},  {-1, 1, 15}};
// The offset is 2 in one direction and at most 1 in the other, which is the 5 x 5 border of 16
// cells without its 4 corners. With the 8 neighbours that makes 20 targets around the centre.
constexpr Target kRing12[] = {{-2, 0, 1}, {-2, -1, 0}, {-1, -2, 0}, {0, -2, 2}, {1, -2, 2}, {2, -1, 2},
                              {2, 0, 3},  {2, 1, 3},   {1, 2, 3},   {0, 2, 3},  {-1, 2, 1}, {-2, 1, 1}};
// The whole 5 x 5 border, corners such as (2, 2) included. It must not share a cell with
// kNeighbours8 or kFar12, as one big blast runs all three lists and a shared cell would be hit
// twice.
constexpr Target kSquare16[] = {{-2, 0, 0}, {-2, -1, 0}, {-2, -2, 0}, {-1, -2, 0}, {0, -2, 0}, {1, -2, 0},
                                {2, -2, 0}, {2, -1, 0},  {2, 0, 0},   {2, 1, 0},   {2, 2, 0},  {1, 2, 0},
                                {0, 2, 0},  {-1, 2, 0},  {-2, 2, 0},  {-2, 1, 0}};
// Reaches 3 cells out but at most 1 sideways: (3, 1) lies sqrt(10) = 3.16 cells away and is in,
// (3, 2) at 3.61 is out.
constexpr Target kFar12[] = {{-3, 0, 0}, {-3, -1, 0}, {-1, -3, 0}, {0, -3, 0}, {1, -3, 0}, {3, -1, 0},
                             {3, 0, 0},  {3, 1, 0},   {1, 3, 0},   {0, 3, 0},  {-1, 3, 0}, {-3, 1, 0}};
// Each side's mask names the wall of the target that faces the centre.
constexpr Target kOrthogonal4[] = {{-1, 0, 4}, {0, -1, 8}, {1, 0, 1}, {0, 1, 2}};
// Cells with |dRow| + |dCol| of 1 or 2: 4 sides, 4 diagonals and 4 tips. The sides keep the single
// facing wall of kOrthogonal4, the other eight carry all four bits.
constexpr Target kDiamond12[] = {{-1, 0, 4}, {0, -1, 8},  {1, 0, 1},   {0, 1, 2},   {-1, -1, 15}, {1, -1, 15},
                                 {1, 1, 15}, {-1, 1, 15}, {-2, 0, 15}, {0, -2, 15}, {2, 0, 15},   {0, 2, 15}};

constexpr int kScorePerHit = 500;
constexpr int kSoundBomb = 48;
constexpr int kSoundBigBomb = 47;
constexpr int kSoundLine = 49;
constexpr int kSoundMinibomb = 52;  // and the two after it
constexpr const char* kBigBlastFile = "match/effects/explode_bomb.csb";

// Seconds of the second and third rings after the first.
constexpr float kRingStep = 0.06f;
// The bomb lines: seconds until the first three lines, then until the other three.
constexpr float kBombLineFirst = 0.6f;
constexpr float kBombLineSecond = 0.4f;

// ---- area blasts (shared)

template <size_t N>
void hitTargets(Board* board, int row, int col, const Target (&targets)[N], float delay, int uid,
                bool grassFlag) {
    // Targets are resolved now and only the hits wait: the candy that gets the delayed destroy is
    // the one standing on the cell at launch, whatever has moved there by the time the delay ends.
    for (const Target& t : targets) {
        const int r = row + t.dRow;
        const int c = col + t.dCol;
        // The lists know nothing of the board's edge: a blast in row 0 asks for rows -1 and -2, so
        // a target without a usable cell is dropped here before getCandy is asked.
        Cell* cell = blast::usableCell(board, r, c);
        if (!cell) continue;
        CandySprite* candy = board->getCandy(r, c);
        if (candy)
            candy->destroyDelay(
                delay,
                {.uid = uid, .reason = ExplosionReason::Bomb, .score = kScorePerHit, .flag = grassFlag});
        // The cell takes its own hit beside the candy's, with this target's wall mask; the third
        // argument is true when no candy stood there at launch.
        cell->destroyDelay(delay, t.walls, candy == nullptr, uid, ExplosionReason::Bomb, grassFlag);
    }
}

// The centre is in no target list, so its walls need this separate hit. It strikes all sides at
// once, without the delay the rings have.
void hitCentreWalls(Board* board, int row, int col) {
    if (Cell* cell = blast::usableCell(board, row, col)) cell->destroyWalls(pro::kAllSides);
}

// Reads board->layer unchecked, so each blast tests board and layer for null before it shows
// anything.
engine::Vec2 centreOf(const Board* board, int row, int col) {
    return board->layer->getCellPos(board, static_cast<float>(row), static_cast<float>(col));
}

// A pooled blast effect at the cell, returned to its pool when it has played.
void showPooledBlast(Board* board, int row, int col, EffectType type) {
    if (engine::Node* effect = SpawnManager::getInstance()->spawnEffect(type, nullptr, nullptr))
        board->layer->showEffect(effect, centreOf(board, row, col), 0.0f, blast::effectScale(), nullptr, 0);
}

void showBigBlast(Board* board, int row, int col, float scale) {
    board->layer->showEffect(kBigBlastFile, nullptr, centreOf(board, row, col), 0.0f, scale, nullptr, 0);
}

// The six lines of a bomb combined with a striped candy: the first three go along
// `firstRows` (rows when true), the other three across, 0.4 s later.
float runBombLines(int row, int col, Board* board, int uid, ExplosionReason reason, bool countsForGoal,
                   bool grassFlag, bool firstRows) {
    if (!board || !board->layer) return BombCandySprite::kBombLineDelay;
    pro::SoundManager::playEffectSound(kSoundLine);
    showPooledBlast(board, row, col, EffectType::BombLine);
    // Raised here and lowered in the last step of the sequence below, so that sequence has to run
    // to its end; an early return added between the two would leave the count up.
    ++board->flyingCount;
    // Copies its values because it runs after this function has returned. The middle line goes
    // first: for row 4 the rows are hit in the order 4, 3, 5, and columns likewise.
    auto lines = [=](bool rows) {
        for (const int offset : {0, -1, 1}) {
            if (rows)
                HorizontalCandySprite::destroyHorizontally(row + offset, col, board, uid, reason,
                                                           countsForGoal, grassFlag);
            else
                VerticalCandySprite::destroyVertically(row, col + offset, board, uid, reason, countsForGoal,
                                                       grassFlag);
        }
    };
    // Runs on the field node and holds no bomb sprite, so the element that launched the lines may
    // be gone before they start. The board pointer is kept in the steps and has to outlive them.
    board->layer->getFieldNode()->runAction(engine::Sequence::create(
        engine::DelayTime::create(kBombLineFirst), engine::CallFunc::create([=] { lines(firstRows); }),
        engine::DelayTime::create(kBombLineSecond), engine::CallFunc::create([=] {
            lines(!firstRows);
            --board->flyingCount;
        })));
    // The second set starts at 0.6 + 0.4 = 1.0 s; the returned delay reaches 0.3 s beyond that.
    return BombCandySprite::kBombLineDelay;
}

}  // namespace

// ---- BombCandySprite

BombCandySprite* BombCandySprite::create() { return engine::createObject<BombCandySprite>(); }

void BombCandySprite::updateImage() {
    CandySprite::updateImage();
    blast::showOwnLook(this);
}

// The result is the delay in seconds that the chosen blast reports, 0 when absorbed. A function
// without a case of its own, Cross for example, falls to the plain blast here, whereas the
// minibomb handles Cross itself.
float BombCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                                         ExplosionReason /*reason2*/, CandyColor /*color*/) {
    switch (function) {
        case CandyFunction::Absorbed:
            return 0.0f;
        case CandyFunction::DoubleBomb:
            return destroyBigBomb(row, col, board, uid, reason, countsForGoal, flag);
        case CandyFunction::BombLineH:
        case CandyFunction::BombLineV:
            return destroyBombLines(function, row, col, board, uid, reason, countsForGoal, flag);
        default:
            return destroyBomb(row, col, board, uid, reason, countsForGoal, flag);
    }
}

float BombCandySprite::destroyBomb(int row, int col, Board* board, int uid, ExplosionReason /*reason*/,
                                   bool /*countsForGoal*/, bool grassFlag) {
    if (!board || !board->layer) return kBombDelay;
    pro::SoundManager::playEffectSound(kSoundBomb);
    showPooledBlast(board, row, col, EffectType::Bomb);
    hitCentreWalls(board, row, col);
    hitTargets(board, row, col, kNeighbours8, kBombDelay, uid, grassFlag);
    hitTargets(board, row, col, kRing12, kBombDelay + kRingStep, uid, grassFlag);
    blast::shockWave(board, row, col, 13, 2.8f, kBombDelay);
    return kBombDelay;
}

float BombCandySprite::destroyBigBomb(int row, int col, Board* board, int uid, ExplosionReason /*reason*/,
                                      bool /*countsForGoal*/, bool grassFlag) {
    if (!board || !board->layer) return kBigBombDelay;
    pro::SoundManager::playEffectSound(kSoundBigBomb);
    showBigBlast(board, row, col, blast::effectScale());
    hitCentreWalls(board, row, col);
    hitTargets(board, row, col, kNeighbours8, kBigBombDelay, uid, grassFlag);
    hitTargets(board, row, col, kSquare16, kBigBombDelay + kRingStep, uid, grassFlag);
    // 8 + 16 + 12 = 36 targets in all, none of them listed twice. This last ring lands at 0.62 s,
    // just before the shock wave's 0.625 s.
    hitTargets(board, row, col, kFar12, kBigBombDelay + 2.0f * kRingStep, uid, grassFlag);
    // The doubled blast shakes as late as the single one, over a wider circle.
    blast::shockWave(board, row, col, 20, 2.66f, kBombDelay);
    return kBigBombDelay;
}

float BombCandySprite::destroyBombLinearH(int row, int col, Board* board, int uid, ExplosionReason reason,
                                          bool countsForGoal, bool grassFlag) {
    return runBombLines(row, col, board, uid, reason, countsForGoal, grassFlag, true);
}

float BombCandySprite::destroyBombLinearV(int row, int col, Board* board, int uid, ExplosionReason reason,
                                          bool countsForGoal, bool grassFlag) {
    return runBombLines(row, col, board, uid, reason, countsForGoal, grassFlag, false);
}

float BombCandySprite::destroyBombLines(CandyFunction function, int row, int col, Board* board, int uid,
                                        ExplosionReason reason, bool countsForGoal, bool grassFlag) {
    // Stops every other function, so the comparison below can take anything that is not BombLineH
    // as BombLineV.
    if (function != CandyFunction::BombLineH && function != CandyFunction::BombLineV) return -1.0f;
    return runBombLines(row, col, board, uid, reason, countsForGoal, grassFlag,
                        function == CandyFunction::BombLineH);
}

// ---- MinibombCandySprite

MinibombCandySprite* MinibombCandySprite::create() { return engine::createObject<MinibombCandySprite>(); }

void MinibombCandySprite::updateImage() {
    CandySprite::updateImage();
    blast::showOwnLook(this);
}

float MinibombCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool countsForGoal, bool flag,
                                             ExplosionReason /*reason2*/, CandyColor /*color*/) {
    switch (function) {
        case CandyFunction::Absorbed:
            return 0.0f;
        case CandyFunction::DoubleMinibomb:
            return destroyBigMinibomb(row, col, board, uid, reason, countsForGoal, flag);
        case CandyFunction::Cross:
            // Two lines through the own cell are started together, one along the row and one along
            // the column. Only the vertical line's delay is returned; the horizontal one's is
            // dropped.
            pro::SoundManager::playEffectSound(kSoundMinibomb);
            HorizontalCandySprite::destroyHorizontally(row, col, board, uid, reason, countsForGoal, flag);
            return VerticalCandySprite::destroyVertically(row, col, board, uid, reason, countsForGoal, flag);
        case CandyFunction::BombLineH:
        case CandyFunction::BombLineV:
            return BombCandySprite::destroyBombLines(function, row, col, board, uid, reason, countsForGoal,
                                                     flag);
        default:
            return destroyMinibomb(row, col, board, uid, reason, countsForGoal, flag);
    }
}

float MinibombCandySprite::destroyMinibomb(int row, int col, Board* board, int uid,
                                           ExplosionReason /*reason*/, bool /*countsForGoal*/,
                                           bool grassFlag) {
    if (!board || !board->layer) return kMinibombDelay;
    pro::SoundManager::playEffectSound(kSoundMinibomb + pro::Math::random(3));
    showPooledBlast(board, row, col, EffectType::Minibomb);
    hitCentreWalls(board, row, col);
    // Each side is hit with the one wall that faces the centre, the cell above with mask 4 for
    // example, where the bomb hits its neighbours with 15.
    hitTargets(board, row, col, kOrthogonal4, kMinibombDelay, uid, grassFlag);
    blast::shockWave(board, row, col, 2, 5.6f, kMinibombDelay);
    return kMinibombDelay;
}

float MinibombCandySprite::destroyBigMinibomb(int row, int col, Board* board, int uid,
                                              ExplosionReason /*reason*/, bool /*countsForGoal*/,
                                              bool grassFlag) {
    if (!board || !board->layer) return kBigMinibombDelay;
    pro::SoundManager::playEffectSound(kSoundBomb);
    showBigBlast(board, row, col, blast::effectScale() * 0.75f);
    hitCentreWalls(board, row, col);
    // A single list with a single delay: sides, diagonals and tips are all hit at 0.625 s, with no
    // second ring.
    hitTargets(board, row, col, kDiamond12, kBigMinibombDelay, uid, grassFlag);
    return kBigMinibombDelay;
}
