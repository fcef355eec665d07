// The move search, the hint that pulses the best move after the player has been
// idle, and the reshuffle of a board that has no move left.
//
// Sections:
//   move scores     getSwapPossibilities (and the answer it keeps for an unchanged board)
//   finding a hint  checkAndGetHints, checkTutorialHint
//   pulsing         showHints
//   reshuffle       shakeCandies, shakeCandiesFormer, shakeCandiesLatter
#include <algorithm>
#include <cassert>

#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/CandyList.h"
#include "board/Cell.h"
#include "board/MatchGrid.h"
#include "board/ScoreTables.h"
#include "candies/CandySprite.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "level/GameTrace.h"
#include "level/Level.h"
#include "level/TutorialInfo.h"
#include "support/Math.h"
#include "support/SoundManager.h"

namespace {

constexpr int kCellCount = kBoardRows * kBoardCols;
// Five moves per cell, in this order: swap right, swap down, tap, swap left, swap up.
constexpr int kMovesPerCell = 5;
constexpr int kMoveCount = kCellCount * kMovesPerCell;
constexpr int kTapMove = 2;
constexpr pro::Direction kMoveDirections[kMovesPerCell] = {pro::Direction::Right, pro::Direction::Down,
                                                           pro::Direction::None, pro::Direction::Left,
                                                           pro::Direction::Up};

// A tutorial step that makes the player swap.
constexpr int kTutorialMoveKind = 1;
constexpr int kColorCounters = 9;

// Pulse: three times up by 10 % and back, 0.2 s each way.
constexpr float kPulseStepSeconds = 0.2f;
constexpr float kPulseGrow = 1.1f;
constexpr float kPulseShrink = 0.9090909f;
constexpr unsigned kPulseTimes = 3;
constexpr float kPulseSeconds = 1.2f;

// Reshuffle: each stage lasts 1 s; a candy shrinks or grows in 0.25 s.
constexpr const char* kNoMovesEffect = "match/effects/no_moves.csb";
constexpr int kNoMovesSound = 14;
constexpr float kShakeStageSeconds = 1.0f;
constexpr float kShakeScaleSeconds = 0.25f;

// Keys, balloons and the specials of types 8..12 keep their cells in a reshuffle.
bool isShuffledType(CandyType type) {
    const int t = static_cast<int>(type);
    return type != CandyType::Key && type != CandyType::Balloon && (t < 8 || t > 12);
}

bool isShufflable(const Cell* cell, const CandySprite* e) {
    return cell->fallLocks <= 0 && cell->swapLocks <= 0 && e->kind.color != CandyColor::None &&
           e->isMovable() && isShuffledType(e->kind.type);
}

// Lowest rows (largest row number) first; equal rows keep board order.
void sortBottomFirst(pro::List<CandySprite*>& list) {
    list.sort([](CandySprite*& a, CandySprite*& b) { return a->row < b->row; });
}

void addCandyAt(const Board& board, pro::List<CandySprite*>& out, int row, int col) {
    if (CandySprite* e = board.getCandy(row, col)) out.add(e);
}

// The members of a group around its centre, described by a MatchInfo: left arm,
// right arm, upper arm, lower arm (each from the far end inwards or from the
// centre outwards as the board reads), then the corner of a square.
void addGroupAround(const Board& board, pro::List<CandySprite*>& out, int row, int col, const int* info) {
    for (int c = col - info[MatchInfo::left]; c < col; ++c) addCandyAt(board, out, row, c);
    for (int c = col + 1; c <= col + info[MatchInfo::right]; ++c) addCandyAt(board, out, row, c);
    for (int r = row - info[MatchInfo::up]; r < row; ++r) addCandyAt(board, out, r, col);
    for (int r = row + 1; r <= row + info[MatchInfo::down]; ++r) addCandyAt(board, out, r, col);
    switch (info[MatchInfo::diagonal]) {
        case 1:
            addCandyAt(board, out, row - 1, col - 1);
            break;
        case 2:
            addCandyAt(board, out, row - 1, col + 1);
            break;
        case 3:
            addCandyAt(board, out, row + 1, col - 1);
            break;
        case 4:
            addCandyAt(board, out, row + 1, col + 1);
            break;
        default:
            break;
    }
}

}  // namespace

// ---------------------------------------------------------------- move scores

namespace {

// Everything the move search reads of one cell. Two boards that agree on every
// cell score every move alike: a swap's judgement looks at cells (walls, locks)
// and at candies only through these fields and answers.
struct SeenCell {
    const Cell* cell = nullptr;
    bool exists = false;
    int walls = 0;
    int matchLocks = 0;
    int fallLocks = 0;
    int swapLocks = 0;
    const CandySprite* candy = nullptr;
    CandyKind kind;
    ElementState state = ElementState::Off;
    int row = 0;
    int col = 0;
    bool skipNextHit = false;
    bool movable = false;
    bool matchable = false;
    bool singlyExplodable = false;

    bool operator==(const SeenCell&) const = default;
};

SeenCell seenAt(const Board& board, int row, int col) {
    SeenCell seen;
    if (const Cell* cell = board.cells[row][col]) {
        seen.cell = cell;
        seen.exists = cell->exists();
        seen.walls = cell->info.walls;
        seen.matchLocks = cell->matchLocks;
        seen.fallLocks = cell->fallLocks;
        seen.swapLocks = cell->swapLocks;
    }
    if (const CandySprite* e = board.candies[row][col]) {
        seen.candy = e;
        seen.kind = e->kind;
        seen.state = e->state;
        seen.row = e->row;
        seen.col = e->col;
        seen.skipNextHit = e->skipNextHit;
        seen.movable = e->isMovable();
        seen.matchable = e->isMatchable();
        seen.singlyExplodable = e->isSinglyExplodable();
    }
    return seen;
}

}  // namespace

struct Board::MoveSearchCache {
    SeenCell seen[kBoardRows][kBoardCols];
    int scores[kMoveCount] = {};
    int ranks[kMoveCount] = {};
    bool valid = false;
};

void Board::MoveSearchCacheDeleter::operator()(MoveSearchCache* cache) const { delete cache; }

void Board::forgetMoveSearch() {
    if (moveSearch_) moveSearch_->valid = false;
}

int Board::getSwapPossibilities(int* scores, int* ranks) {
    if (!moveSearch_) moveSearch_.reset(new MoveSearchCache());
    MoveSearchCache& kept = *moveSearch_;
    bool same = kept.valid;
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            const SeenCell now = seenAt(*this, r, c);
            if (now == kept.seen[r][c]) continue;
            kept.seen[r][c] = now;
            same = false;
        }
    if (!same) {
        scoreMoves(kept.scores);
        // Equal scores are never exchanged: among equal moves the lowest index wins.
        rankByScore(kept.scores, kept.ranks, kMoveCount);
        kept.valid = true;
    }
#ifndef NDEBUG
    if (same) {
        // Development builds make sure the snapshot holds everything the search reads.
        int fresh[kMoveCount];
        scoreMoves(fresh);
        assert(std::equal(fresh, fresh + kMoveCount, kept.scores));
    }
#endif
    std::copy(kept.scores, kept.scores + kMoveCount, scores);
    std::copy(kept.ranks, kept.ranks + kMoveCount, ranks);
    return kMoveCount;
}

void Board::scoreMoves(int* scores) {
    MatchGrid grid;
    grid.read(*this);
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            const pro::IntVec2 pos{r, c};
            int* cellScores = scores + (r * kBoardCols + c) * kMovesPerCell;
            for (int k = 0; k < kMovesPerCell; ++k) {
                if (k != kTapMove) {
                    cellScores[k] = judgeSwap(pos, kMoveDirections[k], nullptr, false, false, nullptr, &grid);
                    continue;
                }
                const Cell* cell = getCell(pos);
                const CandySprite* e = getCandy(pos);
                const bool tappable = cell && cell->exists() && cell->fallLocks <= 0 &&
                                      cell->swapLocks <= 0 && e && e->isSinglyExplodable();
                cellScores[k] = tappable ? 1 : -1;
            }
        }
}

// ---------------------------------------------------------------- finding a hint

bool Board::checkAndGetHints() {
    // Nothing is decided while anything moves or is being destroyed.
    if (!checkQuiet()) return true;
    hintCandies.clear();
    if (checkTutorialHint()) return true;

    getSwapPossibilities(g_scoreList, g_rankList);
    const int best = g_rankList[0];
    if (g_scoreList[best] < 1) return false;

    const int cell = best / kMovesPerCell;
    const pro::Direction dir = kMoveDirections[best % kMovesPerCell];
    const pro::IntVec2 pos{cell / kBoardCols, cell % kBoardCols};
    int info[MatchInfo::kSize] = {};
    canSwapCandies(pos, dir, nullptr, false, false, info);

    const pro::IntVec2 next = pos + pro::directionStep(dir);
    switch (info[MatchInfo::source]) {
        case 0:  // the neighbour moves in and completes the group at the first cell
            addCandyAt(*this, hintCandies, next.row, next.col);
            addGroupAround(*this, hintCandies, pos.row, pos.col, info);
            break;
        case 1:  // the first candy moves over and completes the group at the neighbour
            addCandyAt(*this, hintCandies, pos.row, pos.col);
            addGroupAround(*this, hintCandies, next.row, next.col, info);
            break;
        case 2:  // two specials
            addCandyAt(*this, hintCandies, pos.row, pos.col);
            addCandyAt(*this, hintCandies, next.row, next.col);
            break;
        case 3:  // one special goes off
            addCandyAt(*this, hintCandies, pos.row, pos.col);
            break;
        default:
            break;
    }
    return true;
}

bool Board::checkTutorialHint() {
    // A step given up for this turn shows nothing: the board's own best move does.
    if (!level || !layer || level->turn.tutorialDroppedTurn == level->turn.turnCount) return false;
    const TutorialInfo* step = level->info.getTutorialInfo(level->turn.turnCount);
    if (!step || step->kind != kTutorialMoveKind || step->cells.empty()) return false;

    const pro::List<pro::IntVec2>& cellsOfStep = step->cells;
    if (cellsOfStep.count() <= 2) {
        for (const pro::IntVec2& p : cellsOfStep) addCandyAt(*this, hintCandies, p.row, p.col);
        return !hintCandies.empty();
    }
    // A step over a whole group shows only the candies of its main colour.
    int counts[kColorCounters] = {};
    for (const pro::IntVec2& p : cellsOfStep) {
        const CandySprite* e = getCandy(p);
        const int color = e ? static_cast<int>(e->kind.color) : -1;
        if (color >= 0 && color < kColorCounters) ++counts[color];
    }
    const int mainColor = pro::Math::getMaxIndex(counts, kColorCounters);
    for (const pro::IntVec2& p : cellsOfStep) {
        CandySprite* e = getCandy(p);
        if (e && static_cast<int>(e->kind.color) == mainColor) hintCandies.add(e);
    }
    return !hintCandies.empty();
}

// ---------------------------------------------------------------- pulsing

void Board::showHints() {
    if (hintsShown || hintCandies.empty()) return;
    hintsShown = true;
    for (CandySprite* e : hintCandies) {
        auto* pulse = engine::Sequence::create(
            engine::EaseSineOut::create(engine::ScaleBy::create(kPulseStepSeconds, kPulseGrow)),
            engine::EaseSineIn::create(engine::ScaleBy::create(kPulseStepSeconds, kPulseShrink)));
        e->runAction(engine::Repeat::create(pulse, kPulseTimes));
    }
    // The next call may pulse again once this pulse is over.
    if (layer)
        layer->getFieldNode()->runAction(
            engine::Sequence::create(engine::DelayTime::create(kPulseSeconds),
                                     engine::CallFunc::create([this] { hintsShown = false; })));
    else
        hintsShown = false;
}

// ---------------------------------------------------------------- reshuffle

namespace {

pro::List<CandySprite*> collectShufflable(const Board& board) {
    pro::List<CandySprite*> list;
    board.getAliveCandies(isShufflable, list, false);
    return list;
}

// The bottom row goes first: each row waits its share of the stage.
float rowDelay(const Board& board, int row) {
    return static_cast<float>(board.info.maxRow - row) /
           static_cast<float>(board.info.maxRow - board.info.minRow + 2);
}

}  // namespace

void Board::shakeCandies(bool /*flag*/, const std::function<void()>& done) {
    GameTrace::shuffled();
    if (layer) layer->showStaticEffect(kNoMovesEffect, nullptr, nullptr);
    pro::SoundManager::playEffectSound(kNoMovesSound);
    ++busyCount;
    shakeCandiesFormer(done);
}

void Board::shakeCandiesFormer(const std::function<void()>& done) {
    pro::List<CandySprite*> list = collectShufflable(*this);
    if (list.count() < 2 || !layer) {
        // Nothing left to shuffle: the level is lost, unless a booster is at work.
        if (list.count() < 2 && level && !(layer && level->turn.boosterActive)) level->failed = true;
        --busyCount;
        if (done) done();
        return;
    }
    sortBottomFirst(list);
    for (CandySprite* e : list)
        e->runAction(engine::Sequence::create(engine::DelayTime::create(rowDelay(*this, e->row)),
                                              engine::ScaleTo::create(kShakeScaleSeconds, 0.0f)));
    layer->getFieldNode()->runAction(
        engine::Sequence::create(engine::DelayTime::create(kShakeStageSeconds),
                                 engine::CallFunc::create([this, done] { shakeCandiesLatter(done); })));
}

void Board::shakeCandiesLatter(const std::function<void()>& done) {
    pro::List<CandySprite*> list = collectShufflable(*this);
    const int count = list.count();
    if (count >= 2) {
        for (int n = 0; n < count - 1; ++n) {
            const int i = pro::Math::random(count);
            int j = pro::Math::random(count);
            while (j == i) j = pro::Math::random(count);
            swapCandiesInternal(list[i], list[j]);
        }
    }
    sortBottomFirst(list);
    const float elementScale = layer ? layer->getElementScale() : 1.0f;
    for (CandySprite* e : list) {
        const engine::Vec2 at =
            layer ? layer->getCellPos(this, static_cast<float>(e->row), static_cast<float>(e->col))
                  : e->getPosition();
        e->runAction(engine::Sequence::create(engine::DelayTime::create(rowDelay(*this, e->row)),
                                              engine::Place::create(at),
                                              engine::ScaleTo::create(kShakeScaleSeconds, elementScale)));
    }
    auto finish = [this, done] {
        --busyCount;
        if (done) done();
    };
    if (!layer) {
        finish();
        return;
    }
    layer->getFieldNode()->runAction(engine::Sequence::create(engine::DelayTime::create(kShakeStageSeconds),
                                                              engine::CallFunc::create(finish)));
}
