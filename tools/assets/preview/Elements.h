// The element contact sheets of glimmerby-content-preview (--element-sheet NAME):
// every element document of a family group on the 1280 x 720 screen, enlarged
// at rest and at play size in the key frames of each animation (its first,
// middle and last frame), or in each of its colours and levels; and the effect
// sheets, every effect of match/effects/ at five moments over a board cell.
#pragma once

#include <string>
#include <vector>

#include "engine/Scene.h"

namespace preview {

std::vector<std::string> elementSheetNames();
// Null for a name that is not one of elementSheetNames().
engine::Scene* buildElementSheet(const std::string& name);

}  // namespace preview
