// Swaps and matches: which candies a centre cell gathers into a group and what
// shape they make, whether the player may swap two neighbours and which groups
// that swap queues, the two swap animations, taps on specials, and the reserved
// marks that keep one candy out of two groups.
//
// Sections:
//   helpers
//   groups around a centre     canBeBroken
//   swap judgement             canSwapCandies
//   exchanges                  swapCandiesInternal
//   animations                 playSwapAnimation, playNoSwapAnimation
//   taps, reservations, hints
#include <algorithm>
#include <cassert>

#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/CandyList.h"
#include "board/Cell.h"
#include "board/MatchGrid.h"
#include "board/MatchShape.h"
#include "candies/CandySprite.h"
#include "candies/SpawnManager.h"
#include "engine/Actions.h"
#include "level/CellInfo.h"

// ---------------------------------------------------------------- helpers

namespace {

constexpr float kSwapSeconds = 0.12f;
// A refused swap nudges the candy this share of the way towards its neighbour.
constexpr float kRefusedReach = 0.3f;
// The neighbour of a refused swap squashes by this factor and back by its reciprocal.
constexpr float kSquash = 0.82f;
constexpr float kStretch = 1.2195122f;

CandyType typeOf(const CandySprite* candy) { return candy->kind.type; }

// Only candies at rest (or just created) take part in a match.
bool isResting(const CandySprite* candy) {
    return candy->state == ElementState::Appearing || candy->state == ElementState::Idle;
}

// Swapped together these two are resolved as one combined blast: anything
// coloured (plain candies, keys, balloons, fireworks ...) with a rainbow, or two
// specials.
bool isSpecialPair(CandyType moved, CandyType partner) {
    if (isColoredType(moved) && partner == CandyType::Rainbow) return true;
    if (moved == CandyType::Rainbow && (isColoredType(partner) || partner == CandyType::Rainbow)) return true;
    return isSpecialType(moved) && isSpecialType(partner);
}

bool isSide(pro::Direction dir) {
    return dir == pro::Direction::Up || dir == pro::Direction::Left || dir == pro::Direction::Down ||
           dir == pro::Direction::Right;
}

// A cell that can give or take a candy in a swap.
bool isSwappableCell(const Cell* cell) {
    return cell && cell->exists() && cell->fallLocks <= 0 && cell->swapLocks <= 0;
}

void writeSingleInfo(int* info, const pro::IntVec2& pos) {
    if (!info) return;
    std::fill(info, info + MatchInfo::kSize, 0);
    info[MatchInfo::row] = pos.row;
    info[MatchInfo::col] = pos.col;
    info[MatchInfo::source] = 3;
}

CandyList* newGroup(bool byUser, pro::Direction dir) {
    auto* group = new CandyList(0);
    group->byUser = byUser;
    group->direction = dir;
    return group;
}

}  // namespace

// ---------------------------------------------------------------- groups around a centre

int Board::canBeBroken(pro::IntVec2 pos, CandyList* list, bool reserve, int* info) {
    CandySprite* centre = getCandy(pos);
    if (!centre || centre->skipNextHit || !centre->isMatchable() || !isResting(centre) ||
        centre->kind.color == CandyColor::None)
        return 0;
    const CandyColor color = centre->kind.color;
    // The centre's own cell locks are its callers' business; a partner must be free.
    auto isPartner = [this, color](int row, int col) {
        const CandySprite* e = getCandy(row, col);
        if (!e || !e->isMatchable() || e->kind.color != color || e->skipNextHit || !isResting(e))
            return false;
        const Cell* cell = getCell(row, col);
        return cell && cell->matchLocks <= 0;
    };
    const MatchRuns runs = countMatchRuns(pos.row, pos.col, isPartner);
    const MatchShape shape = classifyMatch(pos.row, pos.col, runs, isPartner);
    fillMatchInfo(pos.row, pos.col, runs, shape, info);
    if (!shape.found()) return 0;
    if (!list) return shape.size();

    list->convertType = shape.type;
    list->candies.add(centre);
    forEachMatchMember(runs, shape, [&](int dRow, int dCol) {
        list->candies.add(getCandy(pos.row + dRow, pos.col + dCol));
    });
    if (reserve)
        for (CandySprite* member : list->candies)
            if (member) member->skipNextHit = true;
    return list->candies.count();
}

void MatchGrid::read(const Board& board) {
    static_assert(kMatchColorCount < kColour && static_cast<int>(CandyColor::Firework) < kColour);
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c) {
            const CandySprite* e = board.candies[r][c];
            const Cell* cell = board.cells[r][c];
            // Colours come from four-bit fields of the level file (or are Firework).
            assert(!e ||
                   (static_cast<int>(e->kind.color) >= 0 && static_cast<int>(e->kind.color) <= kColour));
            uint8_t here = e && !e->skipNextHit && e->isMatchable() && isResting(e)
                               ? static_cast<uint8_t>(e->kind.color)
                               : uint8_t{0};
            if (cell && cell->matchLocks <= 0) here |= kOpen;
            if (cell && cell->exists() && cell->matchLocks < 1) here |= kCentre;
            cell_[at(r, c)] = here;
        }
}

int MatchGrid::groupSize(int row, int col) const {
    const uint8_t colour = cell_[at(row, col)] & kColour;
    if (colour == 0) return 0;
    const uint8_t partner = colour | kOpen;
    auto isPartner = [this, partner](int r, int c) {
        return (cell_[at(r, c)] & (kColour | kOpen)) == partner;
    };
    const MatchRuns runs = countMatchRuns(row, col, isPartner);
    // Fewer than two partners in the runs make no shape (not even a square).
    if (runs.horizontal() + runs.vertical() < 2) return 0;
    return classifyMatch(row, col, runs, isPartner).size();
}

void MatchGrid::swap(const pro::IntVec2& a, const pro::IntVec2& b) {
    uint8_t& atA = cell_[at(a.row, a.col)];
    uint8_t& atB = cell_[at(b.row, b.col)];
    const uint8_t colourA = atA & kColour;
    atA = static_cast<uint8_t>((atA & ~kColour) | (atB & kColour));
    atB = static_cast<uint8_t>((atB & ~kColour) | colourA);
}

int Board::canBeBroken(int row, int col) {
    const Cell* cell = getCell(row, col);
    if (!cell || !cell->exists() || cell->matchLocks >= 1) return 0;
    return canBeBroken(pro::IntVec2(row, col), nullptr, false, nullptr);
}

// ---------------------------------------------------------------- swap judgement

int Board::canSwapCandies(const pro::IntVec2& pos, pro::Direction dir, pro::IntVec2* target, bool createLists,
                          bool byUser, int* info) {
    return judgeSwap(pos, dir, target, createLists, byUser, info, nullptr);
}

int Board::judgeSwap(const pro::IntVec2& pos, pro::Direction dir, pro::IntVec2* target, bool createLists,
                     bool byUser, int* info, MatchGrid* grid) {
    const Cell* startCell = getCell(pos);
    if (!isSwappableCell(startCell)) return -1;
    CandySprite* first = getCandy(pos);
    if (!first) return -1;

    // A tap: only a special that goes off on its own answers it.
    if (dir == pro::Direction::None) {
        if (!first->isSinglyExplodable()) return -1;
        if (target) *target = pro::IntVec2::MINUS_ONE;
        if (createLists) {
            CandyList* group = newGroup(byUser, pro::Direction::None);
            group->candies.add(first);
            pendingLists.add(group);
        }
        writeSingleInfo(info, pos);
        return 1;
    }

    if (!first->isMovable() || isBigType(typeOf(first)) || !isSide(dir)) return -1;
    const pro::IntVec2 next = pos + pro::directionStep(dir);
    if (!isOnGrid(next) || startCell->hasWall(pro::toBits(dir))) return -1;
    if (!isSwappableCell(getCell(next))) return -1;
    // The neighbour cell may be empty: a candy can be moved into a hole.
    CandySprite* second = getCandy(next);
    if (second && (!second->isMovable() || isBigType(typeOf(second)))) return -1;
    if (target) *target = next;

    // Two specials (or a rainbow and anything coloured) combine.
    if (second && first->isMatchable() && second->isMatchable() &&
        isSpecialPair(typeOf(first), typeOf(second))) {
        if (createLists) {
            CandyList* group = newGroup(byUser, dir);
            group->candies.add(first);
            group->candies.add(second);
            group->calcBottomGrassFlag(first, second);
            pendingLists.add(group);
        }
        if (info) {
            std::fill(info, info + MatchInfo::kSize, 0);
            info[MatchInfo::row] = pos.row;
            info[MatchInfo::col] = pos.col;
            info[MatchInfo::up] = dir == pro::Direction::Up ? 1 : 0;
            info[MatchInfo::left] = dir == pro::Direction::Left ? 1 : 0;
            info[MatchInfo::down] = dir == pro::Direction::Down ? 1 : 0;
            info[MatchInfo::right] = dir == pro::Direction::Right ? 1 : 0;
            info[MatchInfo::source] = 2;
        }
        return 10;
    }

    // One special goes off. The player's swap sets off either side; the hint search
    // only counts the candy it moves, and stops there.
    enum class Exploded { None, First, Second };
    Exploded exploded = Exploded::None;
    int provisional = 0;
    const bool firstSingle = first->isSinglyExplodable();
    const bool secondSingle = second && second->isSinglyExplodable();
    if (byUser ? (firstSingle || secondSingle) : firstSingle) {
        CandySprite* special = firstSingle ? first : second;
        if (createLists) {
            CandyList* group = newGroup(byUser, pro::Direction::None);
            group->candies.add(special);
            group->calcBottomGrassFlag(first, second);
            pendingLists.add(group);
        }
        writeSingleInfo(info, firstSingle ? pos : next);
        if (!byUser) return 1;
        exploded = firstSingle ? Exploded::First : Exploded::Second;
        provisional = 1;
    }

    // Is there any colour to match on either side?
    const bool lookForMatches =
        second ? (first->kind.color != CandyColor::None || second->kind.color != CandyColor::None) &&
                     (first->isMatchable() || second->isMatchable())
               : first->isMatchable() && first->kind.color != CandyColor::None;
    if (!lookForMatches) return provisional;

    // Try the exchange, look at both cells, and put everything back. The move
    // search's grid answers for the board (it is only given for the search's own
    // judgement: no lists, no info, not by the player, so no special went off).
    if (grid) {
        assert(!createLists && !info && exploded == Exploded::None);
        grid->swap(pos, next);
        const int value = std::max(grid->groupSize(pos.row, pos.col), grid->groupSize(next.row, next.col));
        grid->swap(pos, next);
        return value;
    }
    swapCandiesInternal(pos, next);
    // A match group caused by a special explodes before the special's own group,
    // which is the last one queued.
    auto queue = [&](CandyList* group) {
        if (!group) return;
        if (group->candies.empty()) {
            delete group;
            return;
        }
        group->byUser = byUser;
        group->direction = dir;
        group->calcBottomGrassFlag();
        if (exploded == Exploded::None)
            pendingLists.add(group);
        else
            pendingLists.insert(group, pendingLists.count() - 1);
    };
    int firstValue = provisional;
    if (exploded != Exploded::Second) {
        CandyList* group = createLists ? new CandyList(0) : nullptr;
        firstValue = canBeBroken(pos, group, createLists, nullptr);
        queue(group);
    }
    int secondValue = provisional;
    if (exploded != Exploded::First) {
        CandyList* group = createLists ? new CandyList(0) : nullptr;
        secondValue = canBeBroken(next, group, createLists, nullptr);
        queue(group);
    }
    if (info) {
        if (firstValue < secondValue && exploded != Exploded::First) {
            canBeBroken(next, nullptr, false, info);
            info[MatchInfo::source] = 1;
        } else if (exploded != Exploded::Second) {
            canBeBroken(pos, nullptr, false, info);
            info[MatchInfo::source] = 0;
        }
    }
    swapCandiesInternal(pos, next);
    return std::max(firstValue, secondValue);
}

// ---------------------------------------------------------------- exchanges

void Board::swapCandiesInternal(const pro::IntVec2& a, const pro::IntVec2& b) {
    if (!isOnGrid(a) || !isOnGrid(b)) return;
    CandySprite* atA = candies[a.row][a.col];
    CandySprite* atB = candies[b.row][b.col];
    candies[a.row][a.col] = atB;
    candies[b.row][b.col] = atA;
    if (atA) {
        atA->row = b.row;
        atA->col = b.col;
    }
    if (atB) {
        atB->row = a.row;
        atB->col = a.col;
    }
}

void Board::swapCandiesInternal(CandySprite* a, CandySprite* b) {
    if (!a || !b) return;
    swapCandiesInternal(pro::IntVec2(a->row, a->col), pro::IntVec2(b->row, b->col));
}

// ---------------------------------------------------------------- animations

namespace {

// Points from the candy's cell to the target cell (y grows upwards on screen).
engine::Vec2 swapOffset(const BoardServices* layer, const CandySprite* candy, const pro::IntVec2& target) {
    const engine::Size size = layer ? layer->getCellSize() : gMatchDefCellSize;
    return {size.width * static_cast<float>(target.col - candy->col),
            -size.height * static_cast<float>(target.row - candy->row)};
}

}  // namespace

void Board::playSwapAnimation(CandySprite* candy, const pro::IntVec2& target,
                              const std::function<void()>& done) {
    hintCandies.clear();
    hintsShown = false;
    if (!candy) {  // nothing to show; the caller still goes on
        if (done) done();
        return;
    }
    const engine::Vec2 offset = swapOffset(layer, candy, target);
    const pro::IntVec2 from(candy->row, candy->col);
    CandySprite* other = isOnGrid(target) ? getCandy(target) : nullptr;
    auto finish = engine::CallFunc::create([this, done] {
        if (done) done();
        --busyCount;
    });
    // Two specials: the moved one slides onto its partner, which stays where it is
    // (unless the partner is the rainbow, which then comes to meet the other).
    const bool slideOnto = other && isSpecialType(typeOf(candy)) && isSpecialType(typeOf(other)) &&
                           (typeOf(candy) == CandyType::Rainbow || typeOf(other) != CandyType::Rainbow);
    if (isOnGrid(from)) swapCandiesInternal(from, target);
    ++busyCount;
    candy->runAction(engine::Sequence::create(engine::MoveBy::create(kSwapSeconds, offset), finish));
    if (other && !slideOnto) other->runAction(engine::MoveBy::create(kSwapSeconds, -offset));
}

void Board::playNoSwapAnimation(CandySprite* candy, const pro::IntVec2& target,
                                const std::function<void()>& done) {
    hintsShown = false;
    if (!candy) {
        if (done) done();
        return;
    }
    const engine::Vec2 reach = swapOffset(layer, candy, target) * kRefusedReach;
    ++busyCount;
    candy->runAction(engine::Sequence::create(engine::MoveBy::create(kSwapSeconds, reach),
                                              engine::MoveBy::create(kSwapSeconds, -reach),
                                              engine::CallFunc::create([this, done] {
                                                  if (done) done();
                                                  --busyCount;
                                              })));
    CandySprite* other = isOnGrid(target) ? getCandy(target) : nullptr;
    if (!other) return;
    // Pushed from above or below the neighbour squashes flat; from the side, thin.
    const bool vertical = reach.x == 0.0f;
    const float wide = vertical ? kStretch : kSquash;
    const float high = vertical ? kSquash : kStretch;
    other->runAction(engine::Sequence::create(engine::ScaleBy::create(kSwapSeconds, wide, high),
                                              engine::ScaleBy::create(kSwapSeconds, high, wide)));
}

// ---------------------------------------------------------------- taps, reservations, hints

void Board::registerSingleSelection(CandySprite* candy, const std::function<void()>& done) {
    hintCandies.clear();
    hintsShown = false;
    if (candy) {
        CandyList* group = newGroup(true, pro::Direction::None);
        group->candies.add(candy);
        group->calcBottomGrassFlag();
        pendingLists.add(group);
    }
    if (done) done();
}

Board* Board::clearCandiesReserved() {
    for (auto& row : candies)
        for (CandySprite* candy : row)
            if (candy) candy->skipNextHit = false;
    return this;
}

void Board::clearHints(bool all) {
    hintsShown = false;
    if (all) hintCandies.clear();
}
