// The dialogs' view of glimmerby-content-preview (--dialogs [NAME]).
#pragma once

#include <string>

#include "engine/Scene.h"

namespace preview {

// Every dialog document on one contact sheet, or only the one named (its file name
// without ".csb") at full size.
engine::Scene* buildDialogScene(const std::string& only);

}  // namespace preview
