// What the desktop program shows until the game's own scenes (splash, title,
// level map) are built: the game's name over a dark background with a few gems
// bobbing along, and a line saying where to look for more (--gallery).
#pragma once

#include "engine/Scene.h"

namespace app {

engine::Scene* createDefaultScene();

}  // namespace app
