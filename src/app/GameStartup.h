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
#include <vector>

namespace app {

// The game's icon among its resources (the window's and the desktop entry's).
constexpr const char* kIconPicture = "icon/glimmerby.png";

struct StartupDef {
    std::optional<unsigned> seed;  // fixed seed for the game's generator; none: the current time
};

// Reads the level catalogue into the level manager (startGame() does it too);
// false with one line in *error when it cannot be read. The program asks it
// first to refuse a level the catalogue lacks before it opens anything.
[[nodiscard]] bool loadCatalogue(std::string* error);

// False with one line in *error when the level catalogue or one of the level
// map's sheets cannot be read (the game cannot be played then); every other
// missing resource is logged and the game goes on without it.
[[nodiscard]] bool startGame(const StartupDef& def, std::string* error);

void stopGame();

// Where the game's resources are when no folder is given: beside the program as
// installed (`installedRelative`, from the program's folder to the installed
// assets), then the assets of the source tree it was built from (`builtFrom`).
// Never the working folder: the program finds its assets wherever it is started.
std::vector<std::string> defaultAssetRoots(const std::string& installedRelative,
                                           const std::string& builtFrom);

// The screen the game opens at, once started.
struct FirstSceneDef {
    int level = 0;     // above 0: straight into that level, its play scene over the map
    std::string open;  // level 0: "" the splash (then the title and the map), "title",
                       // "map", "chapters" (the map with the chapter list open)
    int mapLevel = 0;  // the map scrolled to this level (0: the current level)
};
enum class FirstSceneResult { Running, NoSuchLevel, Failed };
// Runs the first scene with the director; with NoSuchLevel or Failed, *error
// says why in one line.
[[nodiscard]] FirstSceneResult runFirstScene(const FirstSceneDef& def, std::string* error);

// The application went to the background: the director and the music pause.
void enterBackground();
// It came back: the director and the music (when switched on) resume, and the
// level map's lives countdown shows again. Pause dialogs stay as they were.
void enterForeground();

}  // namespace app
