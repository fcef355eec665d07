// The command line of the glimmerby program.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// A picture taken during a headless run: a number of steps after the start, or
// after an event of play ("goals": the goals banner opened, "ready": the board
// waits for the first move, "moveK": move K was touched, "out-of-moves": the
// out-of-moves dialog opened, "complete": the level-complete dialog opened).
struct Shot {
    std::string event;  // empty: counted from the start
    int frame = 0;      // steps after the start (from 1) or after the event (from 1)
    std::string path;   // PNG file
};

struct AppOptions {
    bool help = false;
    bool headless = false;   // --headless: offscreen, no display, steps back to back
    int frames = 0;          // --frames N: steps to run, then stop (0: until the window closes)
    std::string screenshot;  // --screenshot FILE.png: the last frame drawn
    bool gallery = false;    // --gallery: the developer gallery instead of the game
    int width = 960;         // --size WxH: the window, or the offscreen picture
    int height = 480;        //   (headless default 1280 x 720, the design size)
    bool software = false;   // --software: SDL's software renderer instead of OpenGL ES 2
    bool vsync = true;       // --no-vsync
    std::string settings;    // --settings PATH: the settings file
    std::string assets;      // --assets DIR: where the game's resources are
    int level = 0;           // --level N: jump straight into level N (0: start the whole game)
    // --level-file PATH: straight into the level of that file, with the shipped art
    // (it stands in for level 1 of the catalogue for this run).
    std::string levelFile;
    // Where the game opens (level 0): "" the splash, then the title and the map;
    // --title, --map, --chapters (the map with the chapter list open).
    std::string open;
    int mapLevel = 0;              // --map-at N: the map scrolled to level N (0: the current level)
    std::optional<unsigned> seed;  // --seed N: the game's random seed (default: the time)
    std::string moves;             // --moves "...": scripted play (app/PlayScript.h)
    std::vector<Shot> shots;       // --shot [EVENT+]N:F.png (headless), in the order given
};

// Reads argv into *out. False with a one-line reason in *error for an unknown
// option, a missing or malformed value, or options that contradict each other
// (--headless without --frames or --shot, a screenshot name that is not a .png,
// --shot without --headless or past --frames, an event shot without --frames,
// a level, seed or moves with --gallery), a picture or settings file whose
// folder does not exist or that names a folder, and --assets that is no folder.
// Whether the level exists is known only once the catalogue is read.
[[nodiscard]] bool parseAppOptions(int argc, const char* const* argv, AppOptions* out, std::string* error);

// The --help text.
const char* appUsage();

}  // namespace app
