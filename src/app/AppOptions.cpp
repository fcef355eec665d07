/*
 * Turns the argument list into an AppOptions in two passes. The loop in parseAppOptions reads the
 * arguments from left to right and judges each value on its own, including whether named files and
 * folders fit their use. checkCombination then judges the options against each other and works out
 * a missing frame count, which needs the full list of shots. The first fault ends the reading with
 * one line in *error. Results gather in a local copy that reaches the caller only on success.
 */
#include "app/AppOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>

#include "FileChecks.h"
#include "app/PlayScript.h"

namespace app {

namespace {

// Applies to each side separately, and 8192 itself passes. The message for --size in
// parseAppOptions spells the limit out, so change both together.
constexpr int kMaxSide = 8192;  // pixels; larger pictures are surely a typo

// The whole text as one number of type T; false for anything else.
template <class T>
bool parseNumber(const std::string& text, T* out) {
    // from_chars skips no blanks and takes no plus sign, so " 5" and "+5" are refused. A minus
    // sign is read only for signed types, so "-1" passes as an int but not as a seed.
    T value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The error code covers empty text and numbers too large for T; the pointer test covers
    // leftovers, as in "12x", where reading stops at the x. *out keeps its old value in all these
    // cases.
    if (ec != std::errc() || ptr != end) return false;
    *out = value;
    return true;
}

// Negative numbers and zero pass, so callers check the range themselves.
bool parseInt(const std::string& text, int* out) { return parseNumber(text, out); }

bool parseSize(const std::string& text, int* w, int* h) {
    // Splits at the first lower-case x: "1280x720" gives 1280 and 720, while "1x2x3" leaves "2x3"
    // for the height, which is no number.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int pw = 0, ph = 0;
    if (!parseInt(text.substr(0, x), &pw) || !parseInt(text.substr(x + 1), &ph)) return false;
    // Both sides are tested before either is stored, so a refused size never leaves a new width
    // beside an old height.
    if (pw < 1 || ph < 1 || pw > kMaxSide || ph > kMaxSide) return false;
    *w = pw;
    *h = ph;
    return true;
}

// A file the run will write: its folder must be there and the name must not be
// a folder itself; else the reason, naming the option and the path.
bool checkFileToWrite(const std::string& option, const std::string& path, std::string* error) {
    // An empty reason means the path will do, and *error is then left alone.
    const std::string why = sim::whyNotAFileToWrite(path);
    if (!why.empty()) *error = option + ": '" + path + "' " + why;
    return why.empty();
}

// The name is taken by value because it is lowered in place; the caller's path keeps its case.
bool endsWithPng(std::string name) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which plain
    // char can give for bytes outside ASCII.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Something must stand before the extension: "a.PNG" passes, but ".png" alone has just 4
    // characters and fails.
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
}

// The events a shot can follow (AppOptions.h); "move" takes a move number.
bool isShotEvent(const std::string& event) {
    if (event == "goals" || event == "ready" || event == "out-of-moves" || event == "complete") return true;
    int move = 0;
    // rfind from position 0 tests the start of the text only. "move3" leaves "3" and passes;
    // "move" leaves an empty text and "move0" a zero, and both fail.
    return event.rfind("move", 0) == 0 && parseInt(event.substr(4), &move) && move >= 1;
}

// "[EVENT+]N:FILE.png" into *shot; false with the reason otherwise.
bool parseShot(const std::string& text, Shot* shot, std::string* error) {
    const size_t colon = text.find(':');
    // Without a colon this takes the whole text; the test further down then refuses it, before
    // colon + 1 is used to cut out the path.
    std::string when = text.substr(0, colon);
    const size_t plus = when.find('+');
    // Only the part before the first colon is searched, so the file name may hold a plus or a
    // colon. "goals+30:a.png" gives the event "goals" and the count "30".
    if (plus != std::string::npos) {
        shot->event = when.substr(0, plus);
        when = when.substr(plus + 1);
    }
    if (colon == std::string::npos || !parseInt(when, &shot->frame) || shot->frame < 1) {
        *error = "--shot wants [EVENT+]FRAMES:FILE.png with at least 1 frame, not '" + text + "'";
        return false;
    }
    // An empty event is not looked up: it stands for a shot counted from the start.
    if (!shot->event.empty() && !isShotEvent(shot->event)) {
        *error = "--shot: '" + shot->event + "' is no event (goals, ready, moveK, out-of-moves, complete)";
        return false;
    }
    shot->path = text.substr(colon + 1);
    if (!endsWithPng(shot->path)) {
        *error = "--shot writes PNG files: give a name ending in .png, not '" + shot->path + "'";
        return false;
    }
    return checkFileToWrite("--shot", shot->path, error);
}

// The checks between options, once all are read.
bool checkCombination(AppOptions* o, std::string* error) {
    // The seed is an optional, so this asks whether one was given: --seed 0 counts too.
    if (o->gallery && (o->level > 0 || o->seed || !o->moves.empty() || !o->shots.empty())) {
        *error = "the gallery plays no level: --level, --seed, --moves and --shot go without --gallery";
        return false;
    }
    if (!o->levelFile.empty() && (o->level > 0 || o->gallery)) {
        *error = "--level-file opens its own level: it goes without --level and --gallery";
        return false;
    }
    // The open field holds an option name without its dashes, so the message can put them back.
    // --map-at alone sets it to "map" and is therefore caught here as well.
    if (!o->levelFile.empty() && !o->open.empty()) {
        *error = "--level-file opens the level itself: it goes without --" + o->open + " and --map-at";
        return false;
    }
    if (o->level > 0 && !o->open.empty()) {
        *error = "--level opens the level itself: it goes without --" + o->open + " and --map-at";
        return false;
    }
    if (o->gallery && !o->open.empty()) {
        *error = "the gallery is no screen of the game: --" + o->open + " goes without --gallery";
        return false;
    }
    // Past this point any shot implies a headless run, so the frame checks below need not consider
    // shots in a window.
    if (!o->shots.empty() && !o->headless) {
        *error = "--shot draws offscreen: add --headless";
        return false;
    }
    // Only shots counted from the start have a known step. With shots at 10, 50 and goals+5,
    // lastFrame becomes 50 and afterEvent true.
    int lastFrame = 0;
    bool afterEvent = false;
    for (const Shot& shot : o->shots) {
        if (shot.event.empty())
            lastFrame = std::max(lastFrame, shot.frame);
        else
            afterEvent = true;
    }
    // Must come before the default below. Shots at 50 and goals+5 would otherwise give a run of 50
    // steps, a length that takes no account of when the goals banner opens.
    if (o->headless && o->frames == 0 && afterEvent) {
        *error = "a --shot after an event needs --frames N: how long to wait for it at most";
        return false;
    }
    // The run lasts just long enough for the latest shot; an explicit --frames is kept.
    if (o->headless && o->frames == 0) o->frames = lastFrame;
    if (o->headless && o->frames == 0) {
        *error = "--headless needs --frames N (how many steps to draw) or a --shot";
        return false;
    }
    // Can only fail for an explicit --frames, such as 30 with a shot at 50; the default above
    // equals lastFrame.
    if (lastFrame > o->frames) {
        *error = "--shot at frame " + std::to_string(lastFrame) + " comes after the last of --frames " +
                 std::to_string(o->frames);
        return false;
    }
    return true;
}

}  // namespace

bool parseAppOptions(int argc, const char* const* argv, AppOptions* out, std::string* error) {
    AppOptions o;
    // The width and height alone cannot tell a typed 960x480 from the default, and the headless
    // default must replace only the latter.
    bool sizeGiven = false;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument whatever it looks like and moves the loop's own index past it.
        // In "--frames --headless" the second word becomes the value and is then refused as a
        // number.
        auto value = [&](std::string* v) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            *v = argv[++i];
            return true;
        };
        std::string v;
        // Reading goes on after --help, so an unknown option behind it is still refused.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--gallery") {
            o.gallery = true;
        } else if (arg == "--software") {
            o.software = true;
        } else if (arg == "--no-vsync") {
            o.vsync = false;
        } else if (arg == "--frames") {
            if (!value(&v)) return false;
            if (!parseInt(v, &o.frames) || o.frames < 1) {
                *error = "--frames wants a whole number of at least 1, not '" + v + "'";
                return false;
            }
        } else if (arg == "--screenshot") {
            if (!value(&o.screenshot)) return false;
            if (!endsWithPng(o.screenshot)) {
                *error =
                    "--screenshot writes PNG files: give a name ending in .png, not '" + o.screenshot + "'";
                return false;
            }
            if (!checkFileToWrite("--screenshot", o.screenshot, error)) return false;
        } else if (arg == "--size") {
            if (!value(&v)) return false;
            if (!parseSize(v, &o.width, &o.height)) {
                *error = "--size wants WIDTHxHEIGHT in pixels (1 to 8192), not '" + v + "'";
                return false;
            }
            sizeGiven = true;
        } else if (arg == "--settings") {
            // Whichever half fails has already written the reason.
            if (!value(&o.settings) || !checkFileToWrite("--settings", o.settings, error)) return false;
        } else if (arg == "--assets") {
            if (!value(&o.assets)) return false;
            // With an error code, is_directory answers false for a path it cannot examine instead
            // of throwing.
            std::error_code ec;
            if (!std::filesystem::is_directory(o.assets, ec)) {
                *error = "--assets: '" + o.assets + "' is not a folder";
                return false;
            }
        } else if (arg == "--level") {
            if (!value(&v)) return false;
            if (!parseInt(v, &o.level) || o.level < 1) {
                *error = "--level wants a level number of at least 1, not '" + v + "'";
                return false;
            }
        } else if (arg == "--level-file") {
            if (!value(&o.levelFile)) return false;
            std::error_code ec;
            if (!std::filesystem::is_regular_file(o.levelFile, ec)) {
                *error = "--level-file: '" + o.levelFile + "' is not a level file";
                return false;
            }
        } else if (arg == "--map" || arg == "--title" || arg == "--chapters") {
            // Dropping the two dashes leaves "map", "title" or "chapters", the words runFirstScene
            // compares with. The last of these options given wins.
            o.open = arg.substr(2);
        } else if (arg == "--map-at") {
            if (!value(&v)) return false;
            if (!parseInt(v, &o.mapLevel) || o.mapLevel < 1) {
                *error = "--map-at wants a level number of at least 1, not '" + v + "'";
                return false;
            }
            // A screen already chosen stays: "--chapters --map-at 40" still opens the chapter
            // list, over the map at level 40.
            if (o.open.empty()) o.open = "map";
        } else if (arg == "--seed") {
            if (!value(&v)) return false;
            // Read as unsigned because the upper half of the range would overflow an int.
            unsigned seed = 0;
            if (!parseNumber(v, &seed)) {
                *error = "--seed wants a whole number from 0 to 4294967295, not '" + v + "'";
                return false;
            }
            o.seed = seed;
        } else if (arg == "--moves") {
            if (!value(&o.moves)) return false;
            // The parsed moves are dropped: this run of the parser only finds mistakes early, and
            // the options carry the text itself.
            std::vector<ScriptMove> moves;
            std::string why;
            if (!parsePlayScript(o.moves, &moves, &why)) {
                *error = "--moves: " + why;
                return false;
            }
        } else if (arg == "--shot") {
            if (!value(&v)) return false;
            // A fresh Shot each time, so that no event carries over from an earlier --shot.
            Shot shot;
            if (!parseShot(v, &shot, error)) return false;
            o.shots.push_back(shot);
        } else {
            *error = "unknown option '" + arg + "'";
            return false;
        }
    }
    // Help skips the checks between options, so "--help --headless" succeeds without any frame
    // count.
    if (o.help) {
        *out = o;
        return true;
    }
    if (!checkCombination(&o, error)) return false;
    // An explicit --size holds for headless runs too, wherever it stands among the arguments.
    if (o.headless && !sizeGiven) {
        o.width = 1280;
        o.height = 720;
    }
    *out = o;
    return true;
}

// One constant text that the caller must not free. Its sizes and defaults are written by hand and
// must follow AppOptions and parseAppOptions.
const char* appUsage() {
    return "usage: glimmerby [options]\n"
           "The game: the splash, the title, then the level map.\n"
           "  --level N            jump straight into level N of the catalogue (over the map)\n"
           "  --level-file PATH    jump straight into the level of that file, with the game's\n"
           "                       own art (it stands in for level 1 for this run: give a\n"
           "                       scratch --settings to keep a player's progress apart)\n"
           "  --title              open at the title\n"
           "  --map                open at the level map\n"
           "  --map-at N           open at the level map scrolled to level N\n"
           "  --chapters           open at the level map with the chapter list\n"
           "  --seed N             seed the game's random generator with N (default: the time)\n"
           "  --moves \"LIST\"       play these moves, each as soon as the game takes input:\n"
           "                       R,C,U|D|L|R swipes, R,C,T taps, wait:S, hint (the game's\n"
           "                       hint move), hint*N, any (a random move that breaks\n"
           "                       something), any*N, press:X,Y (a tap at that point of the\n"
           "                       1280x720 design area, y up, whatever is on screen: the\n"
           "                       buttons of dialogs)\n"
           "  --gallery            the developer gallery of every node type, easing and action\n"
           "  --headless           no display: draw offscreen, steps back to back (needs --frames\n"
           "                       or --shot)\n"
           "  --frames N           run N steps of 1/60 s, then stop\n"
           "  --screenshot F.png   write the last frame drawn to F.png\n"
           "  --shot N:F.png       headless: write the frame after step N to F.png (repeatable;\n"
           "                       --frames defaults to the last shot)\n"
           "  --shot EVENT+N:F.png the frame N steps after an event: goals (the goals banner\n"
           "                       opened), ready (the board waits for the first move: the\n"
           "                       level as the player first sees it), moveK (move K was\n"
           "                       played), out-of-moves, complete\n"
           "                       (their dialogs opened); needs --frames as the longest wait\n"
           "  --size WxH           window size, or picture size when headless (default 960x480;\n"
           "                       1280x720 headless)\n"
           "  --software           draw with SDL's software renderer instead of OpenGL ES 2\n"
           "  --no-vsync           do not wait for the display\n"
           "  --settings PATH      the settings file (default: the per-user Glimmerby folder;\n"
           "                       headless runs keep settings in memory)\n"
           "  --assets DIR         where the game's resources are\n"
           "  --help               this text\n"
           "In the window, F10 opens the developer menu: it finishes buying a coin pack or\n"
           "watching a rewarded video, as a phone's store and ads would.\n";
}

}  // namespace app
