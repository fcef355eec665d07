// The play screen's view of glimmerby-content-preview (--hud [--praise]).
#pragma once

#include "engine/Scene.h"

namespace preview {

// How many frames the HUD view runs before its picture is taken: long enough for
// the flying star to reach its mark and a goal's tick to settle.
constexpr int kHudFrames = 60;

// The play screen's document put together as the screen does it, with a board of
// 9 x 9 cells in the board's place and the side panel driven by the real goal bar
// part-way through a level. With `praise`, the three praise banners, the flying
// star and the character's cheer instead, each caught in the middle.
engine::Scene* buildHudScene(bool praise);

}  // namespace preview
