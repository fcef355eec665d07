/*
 * Makes a short-lived copy of a goal element by spawning it from the pools, placing it in the
 * layer with the source's scale and starting its destruction straight away, so the caller gets
 * back an element that is already leaving.
 */
#include "candies/CollectibleCopy.h"

#include "board/Board.h"
#include "board/BoardServices.h"
#include "candies/CandySprite.h"
#include "candies/SpawnManager.h"

namespace collectible {

CandySprite* emitCopyAt(CandySprite* from, const CandyKind& kind, const engine::Vec2& pos, float rotation,
                        void (*setUp)(CandySprite*)) {
    Board* b = from ? from->board : nullptr;
    BoardServices* layer = b ? b->layer : nullptr;
    if (!layer) return nullptr;
    CandySprite* copy = SpawnManager::getInstance()->spawnCandySprite(kind, b);
    if (!copy) return nullptr;
    layer->addChildCandy(from->row, from->col, copy, b);
    copy->setPosition(pos);
    copy->setRotation(rotation);
    copy->setScale(from->getScaleX(), from->getScaleY());
    // Set before `setUp` and the destruction, so that both see a copy that belongs to no cell.
    copy->row = -1;
    copy->col = -1;
    if (setUp) setUp(copy);
    copy->destroyImmediately(false, false);
    return copy;
}

CandySprite* emitCopy(CandySprite* from, const CandyKind& kind, void (*setUp)(CandySprite*)) {
    if (!from) return nullptr;
    return emitCopyAt(from, kind, from->getPosition(), from->getRotation(), setUp);
}

}  // namespace collectible
