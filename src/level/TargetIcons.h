// The goal icon of every TargetId: the picture that stands for a goal on the goal
// bar, in the level dialogs and on a block area. Frame names of the sprite-frame
// cache; the entry of TargetId::None is empty.
#pragma once

#include "level/CandyTypes.h"

extern const char* const gszTargetSpriteFrameNames[kMaxTargetId + 1];
