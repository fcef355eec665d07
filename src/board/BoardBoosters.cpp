// The board's side of what the player brings into a level or uses in it: the
// start items placed as specials before the first move, the specials a continue
// grants, the spoon that smashes one cell, time bombs revived after a continue,
// and the check that keeps the player to the move a tutorial step shows.
//
// Sections:
//   replacing a candy by a special   (shared by start items and granted pieces)
//   start items                      applyStartItems, applyStartItem
//   in-game booster                  useBooster
//   continues                        onFailedContinue
//   tutorial moves                   checkTutorial
#include <algorithm>

#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/CandyList.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"
#include "candies/ColorFamilyCandySprite.h"
#include "engine/Actions.h"
#include "engine/Ref.h"
#include "level/GameTrace.h"
#include "level/Level.h"
#include "level/TutorialInfo.h"
#include "support/Math.h"

namespace {

constexpr int kStartItemSlots = 3;
// Start items land one after another, this many seconds apart.
constexpr float kStartItemInterval = 0.5f;
// A granted piece lands this long after it was chosen.
constexpr float kGrantedItemDelay = 0.5f;
constexpr const char* kSpawnEffect = "match/effects/spawn_start_item.csb";
constexpr const char* kSpawnAnimation = "spawn";
constexpr const char* kHammerEffect = "match/effects/booster_hammer.csb";
// Effects are drawn for cells 90 points wide; the hammer is half as big again.
constexpr float kEffectCellWidth = 90.0f;
constexpr float kHammerScale = 1.5f;
// The spoon's blow lands this long after the hammer starts.
constexpr float kSpoonDelay = 0.5f;
constexpr int kTimebombReviveMoves = 5;
constexpr int kTutorialMoveKind = 1;

// A plain candy with no overlay, chain or curtain over it.
bool isStartItemCandidate(const Cell* cell, const CandySprite* e) {
    return e->kind.type == CandyType::Color && cell->matchLocks <= 0 && cell->fallLocks <= 0 &&
           cell->swapLocks <= 0 && cell->curtainLocks <= 0;
}

// The special a start item becomes; a line item picks its direction by a draw.
ConvertType startItemConversion(BoosterType type) {
    switch (type) {
        case BoosterType::Rainbow:
            return ConvertType::Rainbow;
        case BoosterType::Bomb:
            return ConvertType::Bomb;
        case BoosterType::Linear:
            // Math::random() is true on an even draw.
            return pro::Math::random() ? ConvertType::Horizontal : ConvertType::Vertical;
        default:
            return ConvertType::None;
    }
}

bool isBoardItem(BoosterType type) {
    return type == BoosterType::Linear || type == BoosterType::Bomb || type == BoosterType::Rainbow;
}

// Runs the callback once when an effect ends, or at once when the effect could
// not be shown (so that nobody waits for an effect that never plays).
void showEffectThen(BoardServices* layer, const char* file, const char* anim, const engine::Vec2& pos,
                    float scale, int z, const std::function<void()>& onEnd) {
    engine::Node* node = layer->showEffect(
        file, anim, pos, scale,
        [onEnd](engine::Node*) {
            if (onEnd) onEnd();
        },
        z);
    if (!node && onEnd) onEnd();
}

// The elements on a tutorial step's cells.
bool standsOn(const CandySprite* e, const pro::IntVec2& cell) {
    return e && e->row == cell.row && e->col == cell.col;
}

bool standsOnAny(const CandySprite* e, const pro::List<pro::IntVec2>& cells) {
    for (const pro::IntVec2& cell : cells)
        if (standsOn(e, cell)) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- replacing a candy by a special

namespace {

// Removes the candy as lost, converts its cell and plays the spawn effect there;
// `onEnd` runs when the effect ends. A candy that has left its cell meanwhile
// is not replaced, and `onEnd` runs at once.
void replaceBySpecial(Board* board, CandySprite* candy, ConvertType type,
                      const std::function<void()>& onEnd) {
    BoardServices* layer = board->layer;
    const pro::IntVec2 pos{candy->row, candy->col};
    if (!layer || board->getCandy(pos) != candy || candy->isDestroying()) {
        if (onEnd) onEnd();
        return;
    }
    const engine::Vec2 at =
        layer->getCellPos(board, static_cast<float>(pos.row), static_cast<float>(pos.col));
    GameTrace::Scope item(GameTrace::CreatedBy::Item);
    GameTrace::replaced(pos.row, pos.col, candy->kind);
    candy->destroyImmediately(true, true);
    board->convertCandy(pos, type, 0, false);
    showEffectThen(layer, kSpawnEffect, kSpawnAnimation, at, layer->getCellSize().width / kEffectCellWidth, 0,
                   onEnd);
}

// Runs `action` after `seconds` on the play layer, keeping the candy alive meanwhile.
void afterDelay(BoardServices* layer, float seconds, CandySprite* candy,
                const std::function<void()>& action) {
    engine::RefPtr<CandySprite> keep(candy);
    layer->getFieldNode()->runAction(engine::Sequence::create(
        engine::DelayTime::create(seconds), engine::CallFunc::create([keep, action] { action(); })));
}

}  // namespace

// ---------------------------------------------------------------- start items

bool Board::applyStartItems(const std::function<void()>& done) {
    BoosterType items[kStartItemSlots] = {};
    int itemCount = 0;
    // The items chosen before the level, each taken from the player's stock (an
    // item whose stock is gone is not placed).
    for (int i = 0; i < kStartItemSlots; ++i) {
        if (!level || !layer || !level->startItems[i]) continue;
        const BoosterType type = layer->getStartItemType(i);
        if (!layer->spendBooster(type)) continue;
        items[itemCount++] = type;
    }
    if (level) level->clearItemFlags();

    pro::List<CandySprite*> candidates;
    if (itemCount > 0 && layer) getAliveCandies(isStartItemCandidate, candidates, false);
    if (candidates.empty()) {
        // The pieces stay spent: there was nowhere to put them.
        if (done) done();
        return false;
    }

    // Items for which no candidate is left are not placed.
    const int placed = std::min(itemCount, candidates.count());
    for (int i = 0; i < placed; ++i) {
        const int pick = pro::Math::random(candidates.count());
        CandySprite* candy = candidates[pick];
        candidates.removeAt(pick);
        const ConvertType type = startItemConversion(items[i]);
        const bool last = i == placed - 1;
        afterDelay(layer, static_cast<float>(i + 1) * kStartItemInterval, candy,
                   [this, candy, type, last, done] {
                       replaceBySpecial(this, candy, type, [last, done] {
                           if (last && done) done();
                       });
                   });
    }
    return true;
}

void Board::applyStartItem(BoosterType type) {
    if (!isBoardItem(type) || !layer) return;
    pro::List<CandySprite*> candidates;
    getAliveCandies(
        [](Cell* cell, CandySprite* e) { return isStartItemCandidate(cell, e) && !e->skipNextHit; },
        candidates, false);
    // Candies a colour goal still needs are never used up.
    if (level)
        for (const LevelTarget& target : level->targets) {
            const CandyColor color = target.getColor();
            if (color == CandyColor::None || target.remaining <= 0) continue;
            for (int i = candidates.count() - 1; i >= 0; --i)
                if (candidates[i]->kind.color == color) candidates.removeAt(i);
        }
    if (candidates.empty()) return;

    CandySprite* candy = candidates[pro::Math::random(candidates.count())];
    // Reserved, so that no explosion takes it before it turns.
    candy->skipNextHit = true;
    const ConvertType conversion = startItemConversion(type);
    ++busyCount;
    afterDelay(layer, kGrantedItemDelay, candy, [this, candy, conversion] {
        replaceBySpecial(this, candy, conversion, [this] { --busyCount; });
    });
}

// ---------------------------------------------------------------- in-game booster

bool Board::useBooster(BoosterType type, CandySprite* target, CandySprite* /*target2*/,
                       std::function<void()> done) {
    clearCandiesReserved();
    hintCandies.clear();
    hintsShown = false;
    if (type != BoosterType::Spoon || !layer) return true;
    if (!target) {
        // Nothing to smash: the booster is over at once.
        level->turn.boosterActive = false;
        if (done) done();
        return true;
    }

    BoardServices* field = layer;
    TurnState* turn = &level->turn;
    const engine::Vec2 at =
        field->getCellPos(this, static_cast<float>(target->row), static_cast<float>(target->col));
    // The booster stays at work (no second booster, no turn score) until the hammer is done.
    showEffectThen(field, kHammerEffect, nullptr, at,
                   field->getCellSize().width / kEffectCellWidth * kHammerScale, 0, [turn, done] {
                       turn->boosterActive = false;
                       if (done) done();
                   });
    target->destroyDelay(kSpoonDelay, {.uid = CandyList::generateUid(),
                                       .reason = ExplosionReason::Booster,
                                       .reason2 = ExplosionReason::Booster});
    return true;
}

// ---------------------------------------------------------------- continues

void Board::onFailedContinue() {
    pro::List<CandySprite*> bombs;
    getCandies(
        [](Cell*, CandySprite* e) { return e->kind.type == CandyType::Timebomb && e->kind.level == 0; },
        bombs, false);
    for (CandySprite* e : bombs)
        if (auto* bomb = dynamic_cast<TimebombCandySprite*>(e)) bomb->revive(kTimebombReviveMoves);
}

// ---------------------------------------------------------------- tutorial moves

void Board::checkTutorial(int& result, CandySprite* a, CandySprite* b) {
    if (!level || !layer || level->turn.tutorialDroppedTurn == level->turn.turnCount) return;
    const TutorialInfo* step = level->info.getTutorialInfo(level->turn.turnCount);
    if (!step || step->kind != kTutorialMoveKind || step->cells.empty() || pendingLists.empty()) return;

    const pro::List<pro::IntVec2>& shown = step->cells;
    const int n = shown.count();
    bool accepted = false;
    if (n == 1) {
        accepted = !b && standsOn(a, shown[0]);
    } else if (n == 2) {
        // Either way round: the reverse swap of the same two candies is the same move.
        accepted = b && ((standsOn(a, shown[0]) && standsOn(b, shown[1])) ||
                         (standsOn(a, shown[1]) && standsOn(b, shown[0])));
    } else {
        for (const CandyList* group : pendingLists) {
            if (group->candies.count() < n - 1) continue;
            bool inside = true;
            for (const CandySprite* e : group->candies) inside = inside && standsOnAny(e, shown);
            if (inside) {
                accepted = true;
                break;
            }
        }
    }
    if (accepted && result > 0) return;
    for (int i = pendingLists.count() - 1; i >= 0; --i) {
        delete pendingLists[i];
        pendingLists.removeAt(i);
    }
    if (!accepted) result = 0;
}
