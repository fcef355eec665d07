// Small helpers shared by the collectibles, obstacles and 2 x 2 elements: the
// common neighbour rule, the length of an element's animation and the hit
// particle at the element.
#pragma once

#include <string>

#include "board/Board.h"
#include "board/BoardServices.h"
#include "candies/CandySprite.h"
#include "level/CandyTypes.h"
#include "support/Util.h"

namespace collectible {

// A match or a rainbow beside the element breaks it (most obstacles' answer).
inline bool byMatchOrRainbow(ExplosionReason reason) {
    return reason == ExplosionReason::Match || reason == ExplosionReason::Rainbow;
}

// Seconds the element's own animation of that name lasts (0 when it has none).
inline float animSeconds(const CandySprite* e, const std::string& name) {
    return pro::Util::getAnimLength(e->timeline.get(), name);
}

// The element's play layer, null off board.
inline BoardServices* playLayer(const CandySprite* e) { return e->board ? e->board->layer : nullptr; }

// The kind's one-shot destruction effect at the element.
inline void showParticle(const CandySprite* e) {
    if (BoardServices* layer = playLayer(e)) layer->showParticle(e->kind, e->getPosition(), 0, 1, 1, 0);
}

}  // namespace collectible
