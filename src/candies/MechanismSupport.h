// Small helpers shared by the charged and turn-driven mechanisms (candles,
// buttons, lawnmowers, purple boxes, harps, telephones, alternators, cuckoo
// clocks): the common neighbour rule, the length of an element's animation and
// the hit particle at the element.
#pragma once

#include <string>

#include "board/Board.h"
#include "board/BoardServices.h"
#include "candies/CandySprite.h"
#include "level/CandyTypes.h"
#include "support/Util.h"

namespace mechanism {

// A match or a rainbow beside the element breaks it (most obstacles' answer).
inline bool hitByMatchOrRainbow(ExplosionReason reason) {
    return reason == ExplosionReason::Match || reason == ExplosionReason::Rainbow;
}

// Seconds the element's own animation of that name lasts (0 when it has none).
inline float animLength(const CandySprite* e, const std::string& name) {
    return pro::Util::getAnimLength(e->timeline.get(), name);
}

// The element's play layer, null off board.
inline BoardServices* layerOf(const CandySprite* e) { return e->board ? e->board->layer : nullptr; }

// The kind's one-shot destruction effect at the element, as every hit shows it.
inline void showHitParticle(const CandySprite* e) {
    if (BoardServices* layer = layerOf(e)) layer->showParticle(e->kind, e->getPosition(), 0, 1, 1, 0);
}

// Plays `first` once, then `then` looping.
inline void playThen(CandySprite* e, const std::string& first, const std::string& then) {
    e->playAnim(first, false, [e, then] { e->playAnim(then, true, nullptr); });
}

}  // namespace mechanism
