// The developer gallery (glimmerby --gallery): every node type, easing and
// action of the engine in motion on one screen, so that a backend can be judged
// by eye. Twelve panels: sprites, labels, colour layers, clipping, easing,
// actions, motion streak, particles, scroll and list views, button and loading
// bar, a layout document with its timeline, and the fade between scenes.
//
// Keys: Space fades to a fresh gallery (so does the panel's button, and the
// gallery itself every kAutoFadeSeconds); the back key ends the program.
// Everything moves on game time, so the same frame number gives the same picture.
#pragma once

#include "engine/Scene.h"

namespace app {

inline constexpr float kAutoFadeSeconds = 20.0f;

engine::Scene* createGalleryScene();

}  // namespace app
