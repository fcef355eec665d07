// The collected copy that goal elements send to the goal bar: a fresh element of
// the kind, put in the play layer where the element stands but in no board slot,
// and destroyed at once, so that it counts for its goal and flies there.
#pragma once

#include "engine/Types.h"
#include "level/CandyKind.h"

class CandySprite;

namespace collectible {

// A copy at the element's position, rotation and scale; null when none can be
// made. `setUp` (may be null) runs on the copy before it is destroyed.
CandySprite* emitCopy(CandySprite* from, const CandyKind& kind, void (*setUp)(CandySprite*) = nullptr);
// The same at a chosen layer position and rotation.
CandySprite* emitCopyAt(CandySprite* from, const CandyKind& kind, const engine::Vec2& pos, float rotation,
                        void (*setUp)(CandySprite*) = nullptr);

}  // namespace collectible
