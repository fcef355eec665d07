// The board's side of a turn: the hooks the play layer calls from its frame loop
// once the board has settled, and what each element family is asked to do in them.
//
//   after a move        onAfterUserAction
//   every frame         onUpdate        (drops leave at exits, lit lamps are collected)
//   quiet board         onQuiet         (purple boxes, one charged lawnmower, trains)
//   before a new turn   onBeforeNewTurn (time bombs and belts, then colour changers)
//   new turn            onNewTurnStart  (every family's turn start), onFirstTurnStart
//   board change        onBeforeChange
//   goals of the board  hasNoTarget
//
// The families take part through one virtual hook, CandySprite::onTurnHook: each
// phase below asks them family by family in the order the game runs them, and
// each family's elements in board order.
//
// Every phase returns to the frame loop, so whatever it changes (a belt carrying
// candies into a line, a changer recolouring a candy) is exploded and refilled
// before the next phase runs.
#include <string>

#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/CandyList.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"
#include "candies/ObstacleCandySprite.h"
#include "candies/TelephoneCandySprite.h"
#include "engine/Actions.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "level/GameTrace.h"
#include "level/Level.h"
#include "level/LevelTarget.h"
#include "support/Math.h"

namespace {

// A belt step to the next piece takes 0.4 s; a wrap from the exit back to the
// entrance takes two halves of 0.2 s, so every element of a belt lands together.
constexpr float kBeltStepSeconds = 0.4f;
constexpr float kBeltHalfStepSeconds = 0.2f;
// A recoloured candy grows by this much while it fades out.
constexpr float kChangerSeconds = 0.5f;
constexpr float kChangerGrowth = 1.3f;
// Rising balloons appear every this many turns.
constexpr int kRisingBalloonTurns = 4;

bool isAtRest(const CandySprite* e) {
    return e->state == ElementState::Appearing || e->state == ElementState::Idle;
}

bool isAlive(const CandySprite* e) { return e && !e->isDestroying(); }

// The living elements of one type in the candy layer, in board order.
// Asked for three families on every quiet frame: walked here, without a predicate
// call per cell (Board::getAliveCandies with unique set gives the same list).
pro::List<CandySprite*> getFamily(const Board& board, CandyType type) {
    pro::List<CandySprite*> found;
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            CandySprite* e = board.candies[r][c];
            if (!e || e->kind.type != type) continue;
            const Cell* cell = board.cells[r][c];
            if (!cell || !cell->info.exists || e->isDestroying() || found.contains(e)) continue;
            found.add(e);
        }
    return found;
}

// Asks the family's elements (listed before the first is asked, so that elements
// the hook makes or moves are not asked too) to take their part in the hook; with
// firstOnly, only until one has acted. True when any acted.
bool runTurnHook(const Board& board, CandyType type, TurnHook hook, bool firstOnly) {
    bool acted = false;
    for (CandySprite* e : getFamily(board, type)) {
        if (!e->onTurnHook(hook)) continue;
        acted = true;
        if (firstOnly) break;
    }
    return acted;
}

bool isFree(const Cell* cell) {
    return cell->fallLocks < 1 && cell->matchLocks < 1 && cell->swapLocks < 1 && cell->curtainLocks < 1;
}

bool isOrthogonalNeighbour(const pro::IntVec2& a, const pro::IntVec2& b) {
    const int dr = a.row > b.row ? a.row - b.row : b.row - a.row;
    const int dc = a.col > b.col ? a.col - b.col : b.col - a.col;
    return dr + dc == 1;
}

// The element a goal makes a board wait for: the goal's own element, except that
// a mouse goal waits for mouse boxes; colour goals and the goals for marked
// candies, music and carpet never hold a board (None).
CandyType getBoardGoalType(int id) {
    switch (static_cast<TargetId>(id)) {
        case TargetId::Mark:
        case TargetId::Music:
        case TargetId::Carpet:
            return CandyType::None;
        case TargetId::Mouse:
            return CandyType::Mousebox;
        default:
            return getTargetCandyType(static_cast<TargetId>(id));
    }
}

}  // namespace

// ---- after a move

void Board::onAfterUserAction() {
    preTurnPhase = 0;
    clearCandiesReserved();
}

// ---- every frame

bool Board::onUpdate() {
    bool collected = false;
    // The drop exits are the cells built as such (a cell's layout does not change
    // in play), in board order.
    for (const pro::IntVec2& p : dropExits_) {
        const Cell* cell = cells[p.row][p.col];
        if (!cell || !cell->info.exists || !cell->info.dropExit || cell->fallLocks > 0) continue;
        CandySprite* e = candies[p.row][p.col];
        if (!isAlive(e) || e->kind.type != CandyType::Drop || !isAtRest(e)) continue;
        e->destroyImmediately(false, false);
        collected = true;
    }

    // Lamps go together, and only once every one of them is lit.
    // Walked here every frame, so without a predicate call per cell, and only on a
    // board where a lamp was ever placed.
    if (!lampsPlaced_) return collected;
    pro::List<CandySprite*> lamps;
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            CandySprite* e = candies[r][c];
            if (!e || e->kind.type != CandyType::Lamp) continue;
            const Cell* cell = cells[r][c];
            if (!cell || !cell->info.exists || !isAlive(e)) continue;
            if (!lamps.contains(e)) lamps.add(e);
        }
    bool allLit = !lamps.empty();
    for (const CandySprite* lamp : lamps)
        if (lamp->kind.level == 0) allLit = false;
    if (allLit)
        for (CandySprite* lamp : lamps)
            lamp->destroy(
                {.uid = CandyList::getLastUid(), .reason = ExplosionReason::Delivery, .score = 500});
    return collected;
}

// ---- quiet board

bool Board::onQuiet() {
    bool acted = runTurnHook(*this, CandyType::Purplebox, TurnHook::Quiet, false);
    // One lawnmower per quiet frame: the next one waits until the board is quiet again.
    if (runTurnHook(*this, CandyType::Lawnmower, TurnHook::Quiet, true)) acted = true;
    if (runTurnHook(*this, CandyType::Train, TurnHook::Quiet, false)) acted = true;
    return acted;
}

// ---- before a new turn

bool Board::onBeforeNewTurn() {
    const int phase = preTurnPhase++;
    if (phase == 0) {
        (void)runTurnHook(*this, CandyType::Timebomb, TurnHook::BeforeNewTurn, false);
        moveConveyers();
        return false;
    }
    if (phase == 1) {
        applyColorChangers();
        return false;
    }
    preTurnPhase = 0;
    return true;
}

bool Board::canRideConveyer(const ConveyerCycle& cycle) const {
    for (const pro::IntVec2& p : cycle) {
        const CandySprite* e = getCandy(p);
        if (e && !e->isConveyable()) return false;
        const Cell* cell = getCell(p);
        const CandySprite* top = cell ? cell->getTopmostCandy() : nullptr;
        if (top && !top->isConveyable()) return false;
    }
    return true;
}

void Board::moveConveyers() {
    ConveyerList belts = info.getConveyerList();
    // Everything riding is taken off first, so that no element lands on a slot
    // that the one leaving it still holds.
    struct Rider {
        CandySprite* element;
        pro::IntVec2 from;
        pro::IntVec2 to;
    };
    pro::List<Rider> riders;
    for (const ConveyerCycle& cycle : belts) {
        if (cycle.empty() || !canRideConveyer(cycle)) continue;
        for (const pro::IntVec2& p : cycle) {
            const Cell* cell = getCell(p);
            if (!cell || !cell->info.exists || !isOnGrid(cell->info.nextConveyer)) continue;
            const pro::IntVec2 to = cell->info.nextConveyer;
            CandySprite* layers[3] = {candies[p.row][p.col], bottoms[p.row][p.col],
                                      tops[p.row][p.col].empty() ? nullptr : tops[p.row][p.col][0]};
            for (CandySprite* e : layers)
                if (e) riders.add({e, p, to});
        }
    }
    for (Rider& rider : riders) rider.element->putOffBoard();
    for (Rider& rider : riders) rideConveyer(rider.element, rider.from, rider.to);
}

void Board::rideConveyer(CandySprite* e, const pro::IntVec2& from, const pro::IntVec2& to) {
    ++busyCount;
    auto cellPos = [this](const pro::IntVec2& p) {
        return getCellPos(static_cast<float>(p.row), static_cast<float>(p.col));
    };
    engine::FiniteTimeAction* ride = nullptr;
    if (isOrthogonalNeighbour(from, to)) {
        ride = engine::MoveTo::create(kBeltStepSeconds, cellPos(to));
    } else {
        const CellInfo& start = cells[from.row][from.col]->info;
        const CellInfo& target = cells[to.row][to.col]->info;
        ride = engine::Sequence::create(
            engine::MoveTo::create(kBeltHalfStepSeconds, cellPos(BoardInfo::getNextConveyerPos(start))),
            engine::Place::create(cellPos(BoardInfo::getPrevConveyerPos(target))),
            engine::MoveTo::create(kBeltHalfStepSeconds, cellPos(to)));
    }
    e->runAction(engine::Sequence::create(ride, engine::CallFunc::create([this, e, to] {
                                              e->putOnBoard(to.row, to.col);
                                              --busyCount;
                                          })));
}

void Board::applyColorChangers() {
    for (int r = 0; r < kBoardRows; ++r) {
        for (int c = 0; c < kBoardCols; ++c) {
            const Cell* cell = cells[r][c];
            if (!cell || !cell->info.exists || cell->info.changerColor == 0) continue;
            CandySprite* e = candies[r][c];
            if (!e || e->kind.type != CandyType::Color) continue;
            const int color = cell->info.changerColor;
            ++busyCount;
            auto recolour = engine::CallFunc::create([this, e, r, c, color] {
                GameTrace::Scope changer(GameTrace::CreatedBy::Changer);
                if (!e->isDestroying()) GameTrace::replaced(r, c, e->kind);
                e->destroyImmediately(true, true);
                if (layer) {
                    CandySprite* made = layer->addNewCandy(
                        r, c, CandyKind(CandyType::Color, static_cast<CandyColor>(color)), this);
                    if (made) {
                        const std::string file =
                            "match/effects/changer_effect_" + std::to_string(color) + ".csb";
                        layer->showEffect(file.c_str(), nullptr, made->getPosition(),
                                          layer->getCellSize().width / 90.0f, nullptr, 0);
                    }
                }
                --busyCount;
            });
            e->runAction(engine::Sequence::create(
                engine::Spawn::create(
                    engine::ScaleTo::create(kChangerSeconds, e->getScaleX() * kChangerGrowth),
                    engine::FadeOut::create(kChangerSeconds)),
                recolour));
        }
    }
}

// ---- new turn

void Board::onNewTurnStart() {
    (void)runTurnHook(*this, CandyType::Alternator, TurnHook::NewTurnStart, false);
    (void)runTurnHook(*this, CandyType::Cuckoo, TurnHook::NewTurnStart, false);
    if (BubbleCandySprite::_explodedCount < 1) growBubbles();
    BubbleCandySprite::_explodedCount = 0;
    (void)runTurnHook(*this, CandyType::Balloon, TurnHook::NewTurnStart, false);
    if (level && level->hasBalloonGoal && layer && level->turn.turnCount % kRisingBalloonTurns == 0)
        raiseBalloons();
    TelephoneCandySprite::onNewTurn(this);
    // Curtains remove themselves from the list when they open.
    const pro::List<CandySprite*> open = curtains;  // NOLINT(performance-unnecessary-copy-initialization)
    for (CandySprite* e : open)
        if (e && e->kind.type == CandyType::Curtain) (void)e->onTurnHook(TurnHook::NewTurnStart);
}

// One candy beside a bubble becomes a bubble, a plain candy where the draw allows.
void Board::growBubbles() {
    pro::List<CandySprite*> reach;
    for (CandySprite* bubble : getFamily(*this, CandyType::Bubble))
        getNeighborCandies(
            bubble,
            [](Cell* cell, CandySprite* e) { return isFree(cell) && e->isExplodable() && e->isMatchable(); },
            reach, true);
    if (reach.empty()) return;
    CandySprite* chosen = reach[pro::Math::random(reach.count())];
    if (chosen->kind.type != CandyType::Color)
        for (CandySprite* e : reach)
            if (e->kind.type == CandyType::Color) {
                chosen = e;
                break;
            }
    GameTrace::Scope bubble(GameTrace::CreatedBy::Bubble);
    (void)convertCandy({chosen->row, chosen->col}, ConvertType::Bubble, 0, true);
    if (level) level->addTarget(CandyKind(CandyType::Bubble), 1);
}

void Board::raiseBalloons() {
    pro::List<Cell*> lowest;
    getLowestCells(lowest);
    GameTrace::Scope balloon(GameTrace::CreatedBy::Balloon);
    for (const Cell* cell : lowest) {
        const CandySprite* e = getCandy(cell->getPos());
        if (isAlive(e) && e->kind.type == CandyType::Color && isAtRest(e))
            (void)convertCandy(cell->getPos(), ConvertType::Balloon, 0, true);
    }
}

void Board::onFirstTurnStart() { TelephoneCandySprite::onNewTurn(this); }

void Board::onBeforeChange() { BubbleCandySprite::_explodedCount = 0; }

// ---- goals of the board

bool Board::hasNoTarget() const {
    if (!level) return false;
    bool considered = false;
    for (const LevelTarget& goal : level->targets) {
        const CandyType type = getBoardGoalType(goal.id);
        if (type == CandyType::None) continue;
        considered = true;
        if (goal.remaining <= 0) continue;
        if (type == CandyType::Drop && nextBoard && !hasDropExit()) continue;
        if (holdsGoalElement(type)) return false;
    }
    return considered;
}

bool Board::holdsGoalElement(CandyType type) const {
    const int t = toInt(type);
    for (int r = 0; r < kBoardRows; ++r) {
        for (int c = 0; c < kBoardCols; ++c) {
            const Cell* cell = cells[r][c];
            if (!cell || !cell->info.exists) continue;
            if (t >= 48 && t <= 50) {
                for (const CandySprite* e : tops[r][c])
                    if (isAlive(e) && e->kind.type == type) return true;
                continue;
            }
            const CandySprite* e = t >= 45 && t <= 47 ? bottoms[r][c]
                                   : t == 44          ? grounds[r][c]
                                                      : candies[r][c];
            if (isAlive(e) && e->kind.type == type) return true;
        }
    }
    return false;
}

bool Board::hasDropExit() const {
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c)
            if (cells[r][c] && cells[r][c]->info.exists && cells[r][c]->info.dropExit) return true;
    return false;
}
