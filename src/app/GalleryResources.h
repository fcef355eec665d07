// What the developer gallery shows, made at run time so that it needs no art of
// the game's: sprite frames of generated pictures ("gallery/gem_red.png",
// "gallery/star.png", "gallery/stripes.png", "gallery/button.png",
// "gallery/button_pressed.png", "gallery/bar.png"), and, written into a folder
// of the system's temporary directory that is added to the resource search
// roots, a bitmap font drawn from the bundled TrueType font
// ("gallery/score.fnt") and a layout document with a looping timeline
// ("gallery/badge.csb"). Files that the gallery reads go through the same
// loaders as the game's.
#pragma once

#include <string>

namespace app {

struct GalleryResources {
    bool bitmapFont = false;  // "gallery/score.fnt" can be loaded
    bool layout = false;      // "gallery/badge.csb" can be loaded
};

// Makes everything once per run (later calls return the first result). Faults are
// logged; the gallery then shows the placeholder or the system font instead.
const GalleryResources& prepareGalleryResources();

}  // namespace app
