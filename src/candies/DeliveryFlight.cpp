/*
 * Shows an element travelling to another by flying a throwaway copy between them, and reports the
 * landing through a callback. All checks and the spawning of the copy come before the lock count
 * is raised, so a false return leaves nothing to undo. From then on the closing step of the action
 * sequence owns the cleanup.
 */
#include "candies/DeliveryFlight.h"

#include <algorithm>

#include "board/Board.h"
#include "board/BoardServices.h"
#include "candies/CandySprite.h"
#include "candies/SpawnManager.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "support/MotionActions.h"
#include "support/Util.h"

namespace delivery {

bool flyCopy(CandySprite* from, const CandyKind& copyKind, CandySprite* to, const FlightDef& def,
             const std::function<void(CandySprite* to)>& arrived) {
    Board* b = from ? from->board : nullptr;
    BoardServices* layer = b ? b->layer : nullptr;
    if (!layer || !to || !to->board || !from->getParent()) return false;
    CandySprite* copy = SpawnManager::getInstance()->spawnCandySprite(copyKind, b);
    if (!copy) return false;
    copy->detached = true;
    engine::Node* effects = layer->getLayer(BoardServices::kZEffects);
    // Both ends are converted by way of world positions because the two elements need not share a
    // parent with the copy.
    const engine::Vec2 start = pro::Util::getLocalPosition(effects, pro::Util::getWorldPosition(from));
    const engine::Vec2 end = pro::Util::getLocalPosition(effects, pro::Util::getWorldPosition(to));
    copy->setPosition(start);
    copy->setRotation(from->getRotation());
    copy->setScale(from->getScaleX(), from->getScaleY());
    effects->addChild(copy, 0);
    ++layer->turn().lockCount;

    // With y values of 100 and 300 and cells 70 high, the path peaks at 370.
    const float apex = std::max(start.y, end.y) + layer->getCellSize().height;
    std::vector<engine::FiniteTimeAction*> together{
        pro::ParabolicSpline1To::create(def.seconds, start, end, apex)};
    if (def.turn) together.push_back(engine::RotateTo::create(def.seconds, def.turnTo));
    if (def.shrinkBy != 1.0f)
        together.push_back(engine::EaseSineIn::create(engine::ScaleBy::create(def.seconds, def.shrinkBy)));
    // The reference keeps the target object alive for the whole flight, even if it leaves the
    // board meanwhile; the board and destroying checks on landing then decide whether arrived may
    // still run.
    engine::RefPtr<CandySprite> target = to;
    copy->runAction(engine::Sequence::create(engine::Spawn::create(together),
                                             engine::CallFunc::create([copy, layer, b, target, arrived] {
                                                 --layer->turn().lockCount;
                                                 copy->destroyImmediately(true, true);
                                                 if (arrived && target->board == b && !target->destroying)
                                                     arrived(target.get());
                                             })));
    return true;
}

}  // namespace delivery
