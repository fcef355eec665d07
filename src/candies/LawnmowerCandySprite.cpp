/*
 * Charges a mower through deliveries and, once it is full, sends it down its lane.
 * destroyByFunction counts the charge down and fill shows it; doWork plays the start-up and hands
 * over to destroyClean, which schedules all hits at once with growing delays and moves the sprite
 * alongside them. The board's busyCount stays raised from doWork until the mower is removed.
 */
#include "candies/LawnmowerCandySprite.h"

#include "board/CandyList.h"
#include "board/Cell.h"
#include "candies/MechanismSupport.h"
#include "candies/SpawnManager.h"
#include "engine/Actions.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Timeline.h"
#include "engine/ui/LoadingBar.h"
#include "support/SoundManager.h"

namespace {
constexpr int kSoundFill = 72;
constexpr int kSoundStart = 73;
constexpr int kZRunning = -1;

// Obstacles that take one hit per layer when the mower passes.
bool takesEveryLayer(CandyType t) {
    const int v = toInt(t);
    return (v >= 14 && v <= 19) || t == CandyType::Button || t == CandyType::Mousebox;
}
}  // namespace

LawnmowerCandySprite* LawnmowerCandySprite::create() { return engine::createObject<LawnmowerCandySprite>(); }

bool LawnmowerCandySprite::initWithKind(const CandyKind& k, Board* b) {
    // Cleared before anything can fail, so that a body without a tank leaves null here, which fill
    // checks for.
    water = nullptr;
    if (!CandySprite::initWithKind(k, b)) return false;
    // Remembers the full charge, because kind.level counts down with each delivery and fill needs
    // both to work out the percentage.
    capacity = kind.level;
    pending = 0;
    if (body) {
        float rotation = 0.0f;
        switch (kind.extra & 15) {
            case 8:
                rotation = 90.0f;
                break;
            case 4:
                rotation = 180.0f;
                break;
            case 2:
                rotation = -90.0f;
                break;
            default:
                break;
        }
        body->setRotation(rotation);
        if (engine::Node* tank = pro::Util::getChildByName(body, "tank"))
            water = dynamic_cast<engine::LoadingBar*>(pro::Util::getChildByName(tank, "water"));
    }
    fill();
    return true;
}

int LawnmowerCandySprite::getFacing() const {
    // Only the low four bits name the side, and exactly one must be set: 3, for example, gives 0
    // and so no lane.
    const int side = kind.extra & 15;
    return side == 1 || side == 2 || side == 4 || side == 8 ? side : 0;
}

// The tank shows what has been delivered: with capacity 10 and level 7 it stands at 30 percent.
void LawnmowerCandySprite::fill() {
    pro::SoundManager::playEffectSound(kSoundFill);
    // A mower made without charge to collect shows a full tank.
    const float percent =
        capacity > 0 ? 100.0f - static_cast<float>(kind.level) / static_cast<float>(capacity) * 100.0f
                     : 100.0f;
    if (water) water->setPercent(percent);
    playAnim("fill", false, nullptr);
}

float LawnmowerCandySprite::destroyByFunction(int, ExplosionReason reason, bool, bool, ExplosionReason,
                                              CandyColor) {
    if (reason != ExplosionReason::Delivery || kind.level <= 0) return -1;
    --kind.level;
    // Gives back the reservation made when the candy was sent. Level and pending fall together, so
    // the number of candies the mower can still accept does not change on arrival.
    --pending;
    fill();
    if (kind.level < 1) playAnim("start", false, nullptr);
    return -1;
}

void LawnmowerCandySprite::doWork() {
    if (!board) return;
    pro::SoundManager::playEffectSound(kSoundStart);
    ++board->busyCount;
    setLocalZOrder(kZRunning);
    playAnim("forward", false, [this] {
        playAnim("working", true, nullptr);
        // destroyClean raises busyCount itself before the line below lowers it, so the count never
        // drops to zero between the start-up and the run.
        destroyClean();
        --board->busyCount;
    });
}

void LawnmowerCandySprite::destroyClean() {
    // Kept in a local because the final callback lowers busyCount after the mower has been
    // removed.
    Board* b = board;
    if (!b) return;
    ++b->busyCount;
    // One uid is shared by every hit of the run, which marks them as a single wave.
    const int uid = CandyList::generateUid();
    int dRow = 0;
    int dCol = 0;
    int stopRow = row;
    int stopCol = col;
    switch (getFacing()) {
        case 1:
            dRow = -1;
            // The stop lies one cell beyond the edge and is not mown itself: from row 5 with
            // minRow 0 the loop visits rows 4 to 0 and ends at -1.
            stopRow = b->info.minRow - 1;
            break;
        case 2:
            dCol = -1;
            stopCol = b->info.minCol - 1;
            break;
        case 4:
            dRow = 1;
            stopRow = b->info.maxRow + 1;
            break;
        case 8:
            dCol = 1;
            stopCol = b->info.maxCol + 1;
            break;
        default:
            break;  // no lane: the mower mows its own cell and leaves where it stands
    }
    if (Cell* own = getCell())
        own->destroyDelay(0, pro::TDirection(0), true, uid, ExplosionReason::Lawnmower, false);

    int steps = 0;
    if (dRow != 0 || dCol != 0) {
        for (int r = row + dRow, c = col + dCol; r != stopRow || c != stopCol;
             r += dRow, c += dCol, ++steps) {
            // The hit falls in the middle of the cell's time slot: 0.045 s for the first cell,
            // 0.135 s for the second. Missing cells still advance steps, so a gap in the board
            // does not bring later hits forward.
            const float t = (static_cast<float>(steps) + 0.5f) * kStepTime;
            Cell* cell = b->getCell(r, c);
            if (!cell || !cell->exists()) continue;
            CandySprite* candy = b->getCandy(r, c);
            if (!candy) {
                cell->destroyDelay(t, pro::TDirection(0), true, uid, ExplosionReason::Lawnmower, false);
                continue;
            }
            // An obstacle of level 3 is hit at t, t + 0.03 and t + 0.06, all before the next
            // cell's turn.
            const int hits = takesEveryLayer(candy->kind.type) ? candy->kind.level : 1;
            for (int k = 0; k < hits; ++k)
                candy->destroyDelay(t + kLayerHitGap * static_cast<float>(k),
                                    {.uid = uid, .reason = ExplosionReason::Lawnmower});
        }
    }

    const engine::Size cell = b->layer ? b->layer->getCellSize() : gMatchDefCellSize;
    // Rows count downwards while y grows upwards, hence the minus sign. Without a lane both
    // differences and the duration are zero, and the mower is removed on the spot.
    const engine::Vec2 by(cell.width * static_cast<float>(stopCol - col),
                          -cell.height * static_cast<float>(stopRow - row));
    runAction(engine::Sequence::create(engine::MoveBy::create(static_cast<float>(steps) * kStepTime, by),
                                       engine::CallFunc::create([this, b] {
                                           if (timeline) timeline->gotoFrameAndPause(0);
                                           destroyImmediately(false, false);
                                           --b->busyCount;
                                       })));
}
