// The candle's flames and their target search.
//
//   lighting and bursting   initWithKind, destroyByFunction, burst
//   the flight              flyToHitTarget, makeFlyAnimation
//   the target search       findTarget and its goal rules
#include "candies/CandleCandySprite.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/Cell.h"
#include "candies/MechanismSupport.h"
#include "candies/MouseboxCandySprite.h"
#include "candies/SpawnManager.h"
#include "engine/Actions.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "level/Level.h"
#include "level/LevelTarget.h"
#include "support/Math.h"
#include "support/MotionActions.h"
#include "support/SoundManager.h"

// Cells the flames of the current burst have picked, shared by flyToHitTarget, which adds to it,
// and findTarget, which skips what it holds in its first two searches. burst empties it after the
// last flame has chosen, so it keeps the flames of one burst apart.
pro::List<pro::IntVec2> gCandleTargets;

namespace {
constexpr int kSoundLight = 20;
constexpr int kSoundLaunch = 51;
constexpr int kSoundLand = 52;
constexpr const char* kFireFile = "match/elems/candle_fire.csb";
constexpr const char* kLandEffect = "match/effects/explode_by_plane.csb";
// Diagonal of the 9 x 12 grid between cell centres (sqrt 185), in cells.
constexpr float kGridDiagonal = 13.601471f;

bool isAlive(const CandySprite* c) {
    return c->state == ElementState::Appearing || c->state == ElementState::Idle;
}
// Plain candies and fireworks are what the board is made of; anything else is a
// little more worth a flame.
bool isOrdinary(const CandySprite* c) {
    const int t = toInt(c->kind.type);
    return (t >= 1 && t <= 7) || c->kind.type == CandyType::Firework;
}
}  // namespace

CandleCandySprite* CandleCandySprite::create() { return engine::createObject<CandleCandySprite>(); }

// ---- lighting and bursting

bool CandleCandySprite::initWithKind(const CandyKind& k, Board* b) {
    CandyKind unlit = k;
    unlit.level = 0;
    for (auto& t : fireTimelines_) t = nullptr;
    if (!CandySprite::initWithKind(unlit, b)) return false;
    engine::Node* stand = body ? pro::Util::getChildByName(body, "stand") : nullptr;
    for (int i = 0; i < 3; ++i) {
        fires[i] = stand ? pro::Util::getChildByName(stand, "fire" + std::to_string(i + 1)) : nullptr;
        if (!fires[i]) continue;
        engine::Timeline* t = engine::Timeline::findOnNode(fires[i]);
        if (!t) {
            t = engine::LayoutLoader::createTimeline(kFireFile);
            if (t) fires[i]->runAction(t);
        }
        fireTimelines_[i] = t;
        if (t && t->hasAnimation("normal")) t->play("normal", true);
    }
    return true;
}

bool CandleCandySprite::isExplodableByNeighbor(ExplosionReason reason, CandyColor) const {
    return mechanism::hitByMatchOrRainbow(reason);
}

float CandleCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool, bool flag, ExplosionReason,
                                           CandyColor) {
    pro::SoundManager::playEffectSound(kSoundLight);
    engine::Timeline* flame = nullptr;
    // kind.level is the index of the next unlit flame, so 0, 1 and 2 are valid here and it is
    // raised only after use.
    if (kind.level >= 0 && kind.level < 3 && fires[kind.level]) {
        engine::Node* entry = fires[kind.level];
        // The looping "normal" animation has to stop first, or it would go on driving the flame
        // along with the new one.
        if (fireTimelines_[kind.level]) entry->stopAction(fireTimelines_[kind.level].get());
        flame = engine::LayoutLoader::createTimeline(kFireFile);
        fireTimelines_[kind.level] = flame;
        if (flame) {
            entry->runAction(flame);
            if (flame->hasAnimation("fire")) flame->play("fire", false);
        }
    }
    ++kind.level;
    // A lawnmower bursts the candle at once: hit while unlit, it lights one flame, reaches level 1
    // and still goes off.
    if (reason == ExplosionReason::Lawnmower || kind.level >= 3) {
        if (flame) flame->setAnimationEndCallFunc("fire", nullptr);
        // Held in a local because burst runs when "hit" has ended and should not depend on the
        // member still being set then.
        Board* b = board;
        playAnim("hit", false, [this, b, uid, flag] { burst(b, uid, flag); });
        // The longer of the two animations, so the reported time covers both.
        return std::max(mechanism::animLength(this, "hit"), pro::Util::getAnimLength(flame, "fire"));
    }
    if (flame) {
        // The callback is stored in the timeline it replays, so a counted reference here would
        // make that timeline keep itself alive.
        engine::Timeline* lit = flame;
        flame->setAnimationEndCallFunc("fire", [lit] { lit->play("lighting", true); });
    }
    playAnim("hit", false, nullptr);
    return -1;
}

void CandleCandySprite::burst(Board* b, int uid, bool flag) {
    BoardServices* layer = b ? b->layer : nullptr;
    if (!layer) return;
    // Three flames fly however many were lit, so a lawnmower hit on an unlit candle sends out
    // three too.
    for (int i = 0; i < 3; ++i) {
        engine::Node* flame = pro::Util::loadCsb(kFireFile, "fire", false, nullptr);
        if (!flame) continue;
        if (fires[i]) {
            flame->setPosition(
                pro::Util::getLocalPosition(getParent(), pro::Util::getWorldPosition(fires[i])));
            flame->setRotation(fires[i]->getRotation());
            flame->setScale(fires[i]->getScaleX(), fires[i]->getScaleY());
        } else {
            flame->setPosition(getPosition());
        }
        layer->getLayer(BoardServices::kZEffects)->addChild(flame, 0);
        flyToHitTarget(flame, b, uid, flag);
    }
    gCandleTargets.clear();
}

// ---- the flight

void CandleCandySprite::flyToHitTarget(engine::Node* flame, Board* board, int uid, bool flag) {
    BoardServices* layer = board ? board->layer : nullptr;
    if (!flame || !layer) return;
    // Searched one flame at a time: the first flame's cell is in gCandleTargets before the second
    // one looks.
    Cell* target = findTarget(board, flag);
    // Each flame raises the count by one and lowers it by one, either after fading or at landing,
    // so a new way out of this function needs its own matching decrement.
    ++layer->turn().lockCount;
    pro::SoundManager::playEffectSound(kSoundLaunch);
    if (!target) {
        // Nothing on the board a flame could blast: it fades where it stands.
        flame->runAction(engine::Sequence::create(
            engine::FadeOut::create(kFadeTime),
            engine::CallFunc::create([layer] { --layer->turn().lockCount; }), engine::RemoveSelf::create()));
        return;
    }
    const pro::IntVec2 pos = target->getPos();
    gCandleTargets.add(pos);
    const engine::Vec2 to =
        layer->getCellPos(board, static_cast<float>(pos.row), static_cast<float>(pos.col));
    flame->runAction(engine::Sequence::create(
        makeFlyAnimation(flame, to, board),
        engine::CallFunc::create([board, layer, target, pos, to, uid, flag] {
            pro::SoundManager::playEffectSound(kSoundLand);
            layer->showEffect(kLandEffect, nullptr, to, gMatchDefCellSize.width / 90.0f, nullptr, 0);
            // Looked up again at landing, since the cell may hold another element or none by now.
            if (CandySprite* candy = board->getCandy(pos); candy && isAlive(candy))
                candy->destroy({.uid = uid, .reason = ExplosionReason::Bomb, .score = 500, .flag = flag});
            if (target->exists()) target->destroyBottom(uid, ExplosionReason::Bomb, flag);
            (void)gCandleTargets.remove(pos);
            --layer->turn().lockCount;
        }),
        engine::RemoveSelf::create()));
}

pro::BezierToEx* CandleCandySprite::makeFlyAnimation(engine::Node* node, const engine::Vec2& target,
                                                     Board* board) {
    const float w = board && board->layer ? board->layer->getCellSize().width : gMatchDefCellSize.width;
    const engine::Vec2 p = node->getPosition();
    const float d = std::hypot(target.x - p.x, target.y - p.y);
    const float rotation = node->getRotation();
    // Wrapped into -180..180 by the loops below so that its sign tells the side the target is on:
    // a raw 200 becomes -160, which gives an end angle of -90 plus the rotation.
    float rel = pro::Math::getRotation(p, target) - rotation;
    while (rel > 180.0f) rel -= 360.0f;
    while (rel <= -180.0f) rel += 360.0f;
    const float endAngle = (rel > 0 ? 90.0f : -90.0f) + rotation;
    // Handle lengths in cells: short flights bend wide, long ones leave straighter.
    float a = 0;
    float b = 0;
    if (d < 2.5f * w) {
        a = pro::Math::random(3.0f, 4.0f);
        b = pro::Math::random(3.0f, 4.0f);
    } else if (d <= 6.5f * w) {
        a = pro::Math::random(2.0f, 4.0f);
        b = pro::Math::random(2.0f, 4.0f);
    } else {
        a = pro::Math::random(2.0f, 3.0f);
        b = pro::Math::random(3.0f, 5.0f);
    }
    // The distance is taken in cells, at 1.6 s per grid diagonal, and the time is held between 1
    // and 2 s: 10 cells take 10 / 13.6 * 1.6 = 1.18 s, anything up to 8.5 cells takes 1 s.
    const float duration = std::clamp(d / w / kGridDiagonal * 1.6f, 1.0f, 2.0f);
    engine::BezierConfig config;
    config.endPosition = target;
    // The first handle lies ahead along the present heading, so the flame leaves the way it
    // points; the second is offset from the target at a right angle to that heading, on the side
    // chosen above.
    config.controlPoint1 = p + pro::Math::getVector(rotation) * (a * w);
    config.controlPoint2 = target + pro::Math::getVector(endAngle) * (b * w);
    return pro::BezierToEx::create(duration, config);
}

// ---- the target search

namespace {

// +1, +0.1 under an overlay, +0.1 more for a candy that is not an ordinary one.
float standardGain(const CandySprite* candy, bool hasOverlay) {
    // Between 1 and 1.2, so within one goal the tenths decide between cells that serve it equally
    // well and never make up a whole point.
    float gain = 1.0f;
    if (hasOverlay) gain += 0.1f;
    if (candy && !isOrdinary(candy)) gain += 0.1f;
    return gain;
}

// Walks upstream from a cell along the way falling elements take; true when a drop
// is on the way (so blasting the cell brings the drop down).
bool dropIsUpstream(const Board* board, const Cell* start) {
    const Cell* cell = start;
    // A portal loop must not hold the search: no way is longer than every cell twice.
    for (int guard = 0; cell && guard < 2 * kBoardRows * kBoardCols; ++guard) {
        int r = cell->getRow();
        int c = cell->getCol();
        if (cell->exists()) {
            const CandySprite* candy = board->getCandy(r, c);
            if (candy && candy->kind.type == CandyType::Drop) return true;
            if (cell->isSource) return false;
            // At a portal exit the way goes on at its entrance, not at the previous drop cell; a
            // null entrance ends the walk with false.
            if (cell->info.holeOut >= 1) {
                cell = cell->holeEntrance;
                continue;
            }
        } else if (!cell->info.passThrough) {
            return false;
        }
        bool walled = false;
        cell = board->getPrevDropCell(r, c, walled);
    }
    return false;
}

// What one goal adds to a cell's score. For carpets and tiles the tenths for an
// overlay and for a candy that is not a plain one count on every cell, with or
// without the floor the goal wants: they only break ties between cells.
float goalGain(Board* board, Cell* cell, const LevelTarget& goal) {
    const int r = cell->getRow();
    const int c = cell->getCol();
    const CandySprite* candy = board->getCandy(r, c);
    const pro::List<CandySprite*>& tops = board->getTopCandies(r, c);
    const bool hasOverlay = !tops.empty();
    const float extra = (hasOverlay ? 0.1f : 0.0f) + (candy && !isOrdinary(candy) ? 0.1f : 0.0f);
    const CandySprite* floor = board->getBottomCandy(r, c);
    switch (static_cast<TargetId>(goal.id)) {
        case TargetId::Drop:
            if (!candy) return 0;
            // A covered drop gives 1.5 to beat the 1.2 at most that a cell on a drop's way can
            // reach.
            if (candy->kind.type == CandyType::Drop && hasOverlay) return 1.5f;
            if (isAlive(candy) && (hasOverlay || candy->isExplodable()) && dropIsUpstream(board, cell))
                return standardGain(candy, hasOverlay);
            return 0;
        case TargetId::Carpet:
            return (floor && floor->kind.type == CandyType::Carpet ? 1.0f : 0.0f) + extra;
        case TargetId::Tile: {
            // A tile under a lamp whose level is not 0 earns no whole point, only the tenths.
            const bool litLamp = candy && candy->kind.type == CandyType::Lamp && candy->kind.level != 0;
            return (floor && floor->kind.type == CandyType::Tile && !litLamp ? 1.0f : 0.0f) + extra;
        }
        case TargetId::Tied: {
            // Every matching overlay counts, so a cell with two of them scores 2 and comes before
            // a cell with one.
            float gain = 0;
            for (const CandySprite* top : tops)
                if (top && goal.isAcceptable(top->kind)) gain += 1.0f;
            return gain + (candy && !isOrdinary(candy) ? 0.1f : 0.0f);
        }
        default: {
            // A mousebox counts for the mouse goal only while a mouse is inside.
            const auto* box = dynamic_cast<const MouseboxCandySprite*>(candy);
            const bool holdsMouse = box && box->mouse;
            if (candy && candy->isExplodable() && isAlive(candy) &&
                goal.isAcceptableForTarget(candy->kind, holdsMouse))
                return standardGain(candy, hasOverlay);
            return 0;
        }
    }
}

}  // namespace

// Three searches in turn: the best-scored cell not yet taken, else a random untaken cell with a
// live explodable candy, else a random cell that is empty or holds an explodable candy. Null comes
// back when even that finds nothing, or without a board; the flame then fades.
Cell* CandleCandySprite::findTarget(Board* board, bool) {
    if (!board) return nullptr;
    pro::List<Cell*> cells;
    board->getCells([](Cell* cell) { return cell->exists(); }, cells, false);
    // Scores live on the cells and would otherwise add up from one search to the next.
    for (Cell* cell : cells) cell->targetScore = 0;
    if (const Level* level = board->level) {
        for (int g = 0; g < level->info.targetCount; ++g) {
            const LevelTarget& goal = level->targets[g];
            if (goal.remaining <= 0) continue;
            // Summed over the open goals: a plain candy of a wanted kind, uncovered and on a
            // wanted carpet, gets 1 + 1 = 2.
            for (Cell* cell : cells) cell->targetScore += goalGain(board, cell, goal);
        }
    }
    // Highest score first; the test of cells[0] below and the first free cell in the loop both
    // rely on it.
    cells.sort([](Cell*& earlier, Cell*& later) { return earlier->targetScore < later->targetScore; });
    if (!cells.empty() && cells[0]->targetScore > 0) {
        for (Cell* cell : cells)
            if (!gCandleTargets.contains(cell->getPos())) return cell;
    }
    pro::List<Cell*> alive;
    board->getAliveCellsAndCandies([](Cell*, CandySprite* c) { return c->isExplodable() && isAlive(c); },
                                   &alive, nullptr);
    // Each pass returns a cell or drops a taken one, so the loop ends.
    while (!alive.empty()) {
        const int pick = pro::Math::random(alive.count());
        if (!gCandleTargets.contains(alive[pick]->getPos())) return alive[pick];
        alive.removeAt(pick);
    }
    pro::List<Cell*> open;
    board->getCells(
        [board](Cell* cell) {
            const CandySprite* c = board->getCandy(cell->getRow(), cell->getCol());
            return cell->exists() && (!c || c->isExplodable());
        },
        open, false);
    if (open.empty()) return nullptr;
    // gCandleTargets is not asked here, so in this last case two flames may share a cell.
    return open[pro::Math::random(open.count())];
}
