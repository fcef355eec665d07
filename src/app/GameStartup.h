// Bringing the game's managers up and down, shared by the desktop run, the
// headless run and the screenshot runs so that all three start the same game.
//
// startGame() initialises, in this order: the random generator (once, from the
// current time, or from a fixed seed for replayable runs), the sound manager with
// its music and effect tables (preloaded), the level manager with the level
// factory and the catalogue, the saved game data on the settings store,
// localization and themes, the element factory with its pools and sprite sheets,
// the booster catalogue, and the level map's own sheets. The settings store and
// the file search roots must be set up before (the saved data and every resource
// are read here); the audio may be missing (headless runs), the sounds are then
// only named.
//
// stopGame() deletes the singletons at exit in this order: the saved data,
// localization, themes, the element pools, the booster catalogue. The level
// manager (a function-local static) keeps its current level until the process
// ends. Main thread only.
#pragma once

#include <optional>
#include <string>

namespace app {

struct StartupDef {
    std::optional<unsigned> seed;  // fixed seed for the game's generator; none: the current time
};

// Reads the level catalogue into the level manager (startGame() does it too);
// false with one line in *error when it cannot be read. The program asks it
// first to refuse a level the catalogue lacks before it opens anything.
[[nodiscard]] bool loadCatalogue(std::string* error);

// False with one line in *error when the level catalogue cannot be read (the
// game has nothing to play then); every other missing resource is logged and the
// game goes on without it.
[[nodiscard]] bool startGame(const StartupDef& def, std::string* error);

void stopGame();

}  // namespace app
