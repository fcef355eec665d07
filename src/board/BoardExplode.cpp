// Explosions: the queue of groups waiting to explode, the search for the groups a
// cascade forms on a settled board, the score of every exploded element and the
// combo counter, the special candy a shaped group creates, the combined blast of
// two swapped specials, line blasts for matched fireworks, and conversions of a
// cell into a new element.
//
// Sections:
//   explosion step        explodeCandies, getExplosionPossibilities
//   groups                explodeCandyList, explodeCandy
//   pairs of specials     explodeSpecialCandies
//   fireworks             processFireworks
//   conversions           convertCandy
#include <algorithm>
#include <cassert>

#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/CandyList.h"
#include "board/Cell.h"
#include "board/MatchGrid.h"
#include "board/ScoreTables.h"
#include "candies/CandySprite.h"
#include "candies/RainbowCandySprite.h"
#include "engine/Actions.h"
#include "level/GameTrace.h"
#include "level/Level.h"
#include "support/Math.h"
#include "support/SoundManager.h"

namespace {

constexpr int kCellCount = kBoardRows * kBoardCols;
// Effects 22..29 rise with the combo.
constexpr int kComboSoundBase = 21;
constexpr int kComboSoundSteps = 8;
constexpr int kBaseScore = 500;
constexpr int kScorePerCombo = 10;
// Seconds a converted element stays Appearing.
constexpr float kAppearSeconds = 0.3f;
constexpr const char* kConvertEffect = "match/effects/convert_special.csb";

bool isStriped(CandyType t) { return t == CandyType::Horizontal || t == CandyType::Vertical; }

// The weights whose sum names the rule for a pair of specials: the moved candy's
// weight is a multiple of 5, its partner's is below 5, so every pairing has a sum
// of its own.
int movedWeight(CandyType t) {
    if (t == CandyType::Rainbow) return 20;
    if (t == CandyType::Bomb) return 15;
    if (isStriped(t)) return 10;
    if (t == CandyType::Minibomb) return 5;
    return 0;
}

int partnerWeight(CandyType t) {
    if (t == CandyType::Rainbow) return 4;
    if (t == CandyType::Bomb) return 3;
    if (isStriped(t)) return 2;
    if (t == CandyType::Minibomb) return 1;
    return 0;
}

// The element a conversion creates; type None when the conversion creates nothing.
CandyKind convertedKind(ConvertType type, CandyColor oldColor) {
    switch (type) {
        case ConvertType::Horizontal:
            return CandyKind(CandyType::Horizontal);
        case ConvertType::Vertical:
            return CandyKind(CandyType::Vertical);
        case ConvertType::Bomb:
            return CandyKind(CandyType::Bomb);
        case ConvertType::Rainbow:
            return CandyKind(CandyType::Rainbow);
        case ConvertType::Minibomb:
            return CandyKind(CandyType::Minibomb);
        case ConvertType::Bubble:
            return CandyKind(CandyType::Bubble);
        case ConvertType::Balloon:
            return CandyKind(CandyType::Balloon, oldColor);
        case ConvertType::None:
            break;
    }
    return {};
}

void setRainbowTarget(CandySprite* rainbow, CandyColor color) {
    if (auto* r = dynamic_cast<RainbowCandySprite*>(rainbow)) r->targetColor = color;
}

engine::Vec2 worldPosition(const engine::Node* node) {
    const engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

}  // namespace

// ---- explosion step

bool Board::explodeCandies() {
    if (!pendingLists.empty()) {
        // Groups queued while exploding (specials going off, taps) join this loop.
        while (!pendingLists.empty()) {
            CandyList* group = pendingLists[0];
            pendingLists.removeAt(0);
            explodeCandyList(*group);
            delete group;
        }
        return true;
    }

    // Cascades are only searched on a settled board.
    for (int r = std::max(info.minRow, 0); r <= std::min(info.maxRow, kBoardRows - 1); ++r)
        for (int c = std::max(info.minCol, 0); c <= std::min(info.maxCol, kBoardCols - 1); ++c)
            if (const CandySprite* e = candies[r][c]; e && e->state == ElementState::Lifted) return false;

    clearCandiesReserved();
    getExplosionPossibilities(g_scoreList, g_rankList);
    // Biggest shapes first; each found group reserves its members, so a lower-ranked
    // centre cannot take them again.
    CandyList* found[kCellCount];
    int foundCount = 0;
    CandyList* spare = nullptr;
    for (int k = 0; k < kCellCount; ++k) {
        const int index = g_rankList[k];
        if (g_scoreList[index] < 1) break;
        if (spare) {
            spare->candies.clear();
            spare->convertType = ConvertType::None;
        } else {
            spare = new CandyList(0);
        }
        if (canBeBroken({index / kBoardCols, index % kBoardCols}, spare, true, nullptr) > 0) {
            spare->calcBottomGrassFlag();
            found[foundCount++] = spare;
            spare = nullptr;
        }
    }
    delete spare;
    // Only a found group reserves its members: without one nothing is marked.
    if (foundCount > 0) clearCandiesReserved();

    for (int i = 0; i < foundCount; ++i) {
        explodeCandyList(*found[i]);
        delete found[i];
    }
    return foundCount > 0;
}

int Board::getExplosionPossibilities(int* scores, int* ranks) {
    // The scores depend on nothing but the grid, so a board that reads as it did
    // last time (most frames of a settling or idle board) has the same answer.
    MatchGrid grid;
    grid.read(*this);
    ExplosionSearch& kept = explosionSearch_;
    if (!kept.valid || !(grid == kept.grid)) {
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c) kept.scores[r * kBoardCols + c] = grid.explosionScore(r, c);
        rankByScore(kept.scores, kept.ranks, kCellCount);
        kept.grid = grid;
        kept.valid = true;
    }
#ifndef NDEBUG
    else {
        // Development builds make sure the grid holds everything the scores read.
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c) {
                const Cell* cell = cells[r][c];
                const bool open = cell && cell->exists() && cell->matchLocks < 1;
                assert(kept.scores[r * kBoardCols + c] ==
                       (open ? canBeBroken({r, c}, nullptr, false, nullptr) : 0));
            }
    }
#endif
    std::copy(kept.scores, kept.scores + kCellCount, scores);
    std::copy(kept.ranks, kept.ranks + kCellCount, ranks);
    return kCellCount;
}

// ---- groups

void Board::explodeCandyList(CandyList& group) {
    int combo = 1;
    if (layer) combo = ++level->turn.comboCount;
    pro::SoundManager::playEffectSound(kComboSoundBase + std::min(combo, kComboSoundSteps));
    const int base = kBaseScore + kScorePerCombo * combo;

    if (group.candies.count() == 2 && explodeSpecialCandies(group, base)) return;
    if (!group.candies.empty() && group.candies[0] && group.candies[0]->kind.color == CandyColor::Firework)
        processFireworks(group);

    const ConvertType convert = group.convertType;
    CandySprite* special = nullptr;
    int bonus = 0;
    if (convert != ConvertType::None && !group.candies.empty()) {
        special = group.byUser ? group.candies[0] : group.candies[pro::Math::random(group.candies.count())];
        const int t = static_cast<int>(convert);
        if (t >= 0 && t < 8) bonus = gnScoresOfMakingSpecials[t];
    }

    for (CandySprite* member : group.candies) {
        const int score = base + (member && member == special ? bonus : 0);
        explodeCandy(member, group.uid, group.reason, convert, special, score, group.bottomGrass);
        if (layer && !level->turn.boosterActive) level->turn.turnScore += score;
    }
}

void Board::explodeCandy(CandySprite* candy, int uid, ExplosionReason reason, ConvertType convert,
                         CandySprite* special, int score, bool bottomGrass) {
    if (!candy || candy->state == ElementState::Lifted) return;
    // A special made earlier in this pass is not hit by its own group.
    if (candy->skipNextHit) {
        candy->skipNextHit = false;
        return;
    }
    if (convert == ConvertType::None || !special) {
        candy->destroy({.uid = uid, .reason = reason, .score = score, .flag = bottomGrass});
        return;
    }
    if (candy != special) {
        candy->destroy(uid, reason, score, bottomGrass, pro::IntVec2{special->row, special->col});
        return;
    }
    const pro::IntVec2 pos{candy->row, candy->col};
    candy->destroy({.uid = uid, .reason = reason, .score = score, .flag = bottomGrass});
    GameTrace::Scope shape(GameTrace::CreatedBy::Shape);
    if (CandySprite* made = convertCandy(pos, convert, 0, false)) made->skipNextHit = true;
}

// ---- pairs of specials

bool Board::explodeSpecialCandies(CandyList& group, int score) {
    if (group.candies.count() != 2) return false;
    CandySprite* a = group.candies[0];
    CandySprite* b = group.candies[1];
    if (!a || !b) return false;

    const auto destroyHit = [&group, score](CandySprite* e) {
        e->destroy({.uid = group.uid, .reason = group.reason, .score = score, .flag = group.bottomGrass});
    };
    const auto absorb = [](CandySprite* e) {
        e->function = CandyFunction::Absorbed;
        e->destroyImmediately(false, true);
    };
    CandyFunction given = CandyFunction::None;  // what the combination does, for the trace
    // A with `function` goes off, B is absorbed into it.
    const auto combine = [&](CandyFunction f) {
        given = f;
        a->function = f;
        destroyHit(a);
        absorb(b);
    };
    // The rainbow takes the other special's blast; the other is removed at once.
    const auto rainbowWith = [&](CandyFunction f) {
        CandySprite* rainbow = a->kind.type == CandyType::Rainbow ? a : b;
        CandySprite* other = rainbow == a ? b : a;
        given = f;
        rainbow->function = f;
        destroyHit(rainbow);
        other->destroyImmediately(false, true);
    };
    const CandyFunction bombLine = a->row == b->row ? CandyFunction::BombLineV : CandyFunction::BombLineH;

    // Read before the rule runs: an element removed at once goes back to its pool.
    const engine::Vec2 blastPos = worldPosition(a);
    const CandyKind kindA = a->kind;
    const CandyKind kindB = b->kind;

    switch (movedWeight(a->kind.type) + partnerWeight(b->kind.type)) {
        case 4:  // other + rainbow: the rainbow clears the other's colour, which includes it
            setRainbowTarget(b, a->kind.color);
            destroyHit(b);
            break;
        case 20:  // rainbow + other
            setRainbowTarget(a, b->kind.color);
            destroyHit(a);
            break;
        case 6:  // minibomb + minibomb
            combine(CandyFunction::DoubleMinibomb);
            break;
        case 7:   // minibomb + striped
        case 11:  // striped + minibomb
        case 12:  // striped + striped
            combine(CandyFunction::Cross);
            break;
        case 8:   // minibomb + bomb
        case 13:  // striped + bomb
        case 16:  // bomb + minibomb
        case 17:  // bomb + striped
            combine(bombLine);
            break;
        case 18:  // bomb + bomb
            combine(CandyFunction::DoubleBomb);
            break;
        case 9:   // minibomb + rainbow
        case 21:  // rainbow + minibomb
            rainbowWith(CandyFunction::RainbowMinibomb);
            break;
        case 14:  // striped + rainbow
        case 22:  // rainbow + striped
            rainbowWith(CandyFunction::Horizontal);
            break;
        case 19:  // bomb + rainbow
        case 23:  // rainbow + bomb
            rainbowWith(CandyFunction::RainbowBomb);
            break;
        case 24:  // rainbow + rainbow
            combine(CandyFunction::DoubleRainbow);
            break;
        default:  // a single special with a plain element, or two plain ones
            return false;
    }

    GameTrace::combined(given);
    lastBlastPos = blastPos;
    if (level) level->onCandyAcquired(kindA, kindB);
    return true;
}

// ---- fireworks

void Board::processFireworks(CandyList& group) {
    if (group.candies.empty()) return;
    CandySprite* r = group.candies[0];
    if (!r || r->kind.color != CandyColor::Firework || group.reason != ExplosionReason::Match ||
        group.convertType == ConvertType::None)
        return;

    switch (group.convertType) {
        case ConvertType::Horizontal:  // four in a column: every one clears its row
        case ConvertType::Vertical:    // four in a row: every one clears its column
        {
            const CandyFunction f = group.convertType == ConvertType::Horizontal ? CandyFunction::Horizontal
                                                                                 : CandyFunction::Vertical;
            for (CandySprite* e : group.candies)
                if (e) e->function = f;
            break;
        }
        case ConvertType::Bomb:
        case ConvertType::Minibomb:
            for (CandySprite* e : group.candies)
                if (e) e->function = e->row == r->row ? CandyFunction::Vertical : CandyFunction::Horizontal;
            r->function = CandyFunction::Cross;
            break;
        case ConvertType::Rainbow: {
            // The centre and the arms across the swap's line fire along it; the rest
            // of the centre's line bursts plainly.
            const bool h =
                group.direction == pro::Direction::Left || group.direction == pro::Direction::Right;
            const CandyFunction f = h ? CandyFunction::Horizontal : CandyFunction::Vertical;
            for (CandySprite* e : group.candies)
                if (e && (e == r || (h ? e->row != r->row : e->col != r->col))) e->function = f;
            break;
        }
        default:
            break;
    }
    group.convertType = ConvertType::None;
}

// ---- conversions

CandySprite* Board::convertCandy(const pro::IntVec2& pos, ConvertType type, int score, bool noEffect) {
    if (!isOnGrid(pos.row, pos.col)) return nullptr;
    // The caller's scope names the conversion (a shape, the bonus phase, …).
    const GameTrace::CreatedBy by = GameTrace::createdBy();
    GameTrace::Scope converting(by == GameTrace::CreatedBy::Other ? GameTrace::CreatedBy::Convert : by);
    CandyColor oldColor = CandyColor::None;
    if (CandySprite* old = getCandy(pos)) {
        if ((old->kind.type == CandyType::Marked || old->kind.type == CandyType::Key) && level)
            level->onLossCandy(old->kind);
        oldColor = old->kind.color;
        if (!old->isDestroying())
            GameTrace::replaced(pos.row, pos.col, old->kind);  // a hit is traced already
        old->destroyImmediately(false, true);
    }

    const CandyKind kind = convertedKind(type, oldColor);
    if (kind.type == CandyType::None || !layer) return nullptr;

    const engine::Vec2 at = layer->getCellPos(this, static_cast<float>(pos.row), static_cast<float>(pos.col));
    if (score > 0) layer->showScoreLabel(score, at, CandyColor::None);
    if (type != ConvertType::Bubble && !noEffect)
        layer->showEffect(kConvertEffect, nullptr, at, 1.0f, nullptr, 0);

    CandySprite* made = layer->addNewCandy(pos.row, pos.col, kind, this);
    if (!made) return nullptr;
    made->state = ElementState::Appearing;
    made->runAction(
        engine::Sequence::create(engine::DelayTime::create(kAppearSeconds), engine::CallFunc::create([made] {
                                     // A fall or a hit meanwhile has its own state.
                                     if (made->state == ElementState::Appearing)
                                         made->state = ElementState::Idle;
                                 })));
    return made;
}
