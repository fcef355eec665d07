/*
 * Turns one cell's position and gravity into a spawn position at setup, then makes candies there
 * on request. The position is cached, so a later gravity change needs another resetPos. Spawning
 * raises the shared delay and update drains it.
 */
#include "board/CandySource.h"

#include <algorithm>

#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"
#include "candies/SpawnManager.h"
#include "level/GameTrace.h"
#include "level/Level.h"

bool CandySource::initWithCell(Cell* c, Board* b, Level* l) {
    cell = c;
    board = b;
    level = l;
    pool = SpawnManager::getInstance();
    delay = 0.0f;
    resetPos();
    // A missing level or pool still passes here; spawnNewCandy checks both on each call.
    return cell && board;
}

void CandySource::resetPos() {
    if (!cell) {
        spawnRow = spawnCol = -1;
        return;
    }
    spawnRow = cell->info.row;
    spawnCol = cell->info.col;
    switch (cell->info.gravity) {
        case 2:
            --spawnCol;
            break;
        case 4:
            ++spawnRow;
            break;
        case 8:
            ++spawnCol;
            break;
        default:
            --spawnRow;
            break;
    }
}

// Without the clamp, idle time would build up negative delay and hand later candies negative
// waits.
void CandySource::update(float dt) { delay = std::max(0.0f, delay - dt); }

CandySprite* CandySource::spawnNewCandy(float& startDelay) {
    // Without a play layer the element could not be shown, so none is made.
    if (!cell || !board || !board->layer || !level || !pool) return nullptr;
    // Read before the increment below: three spawns from zero delay get 0, 0.13 and 0.26.
    startDelay = delay;
    // When a board has spawner cells, only they may bring goal items and fireworks.
    const bool allowItems = !board->info.hasSpawnerCell || cell->info.spawner;
    // With sideways gravity this is the neighbouring column, so gravity 2 in column 0 passes -1.
    const CandyKind kind = level->generateNewCandy(spawnCol, allowItems);
    CandySprite* candy = pool->spawnCandySprite(kind, board);
    if (!candy) return nullptr;
    board->layer->addChildCandy(spawnRow, spawnCol, candy, board);
    GameTrace::Scope refill(GameTrace::CreatedBy::Refill);
    GameTrace::created(cell->getRow(), cell->getCol(), candy->kind);
    candy->row = spawnRow;
    candy->col = spawnCol;
    delay += kSpawnInterval;
    return candy;
}
