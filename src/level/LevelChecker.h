// The level checker: everything the loader refuses, plus the sense checks a
// designer needs — moves and star scores, colour lists that can satisfy the draws,
// goals the level can produce, portals without exits, belts that do not close,
// elements that do not fit on the grid, values out of range, boards that never
// offer a move and colours that cascade without end. Errors mean the level cannot
// be played as designed; warnings point at something that is probably a mistake.
// Used by glimmerby-levelcheck, by tests, and by the game itself: Level runs
// checkLevelInfo on every level it loads and refuses it on any error but a design
// error (LevelReport::designError), so the game and the checker agree.
#pragma once

#include <string>

#include "level/LevelReport.h"

class LevelInfo;

class LevelChecker {
public:
    // Checks the text of one level file; findings go to report (whose file name
    // should be set).
    static void checkLevel(const std::string& text, LevelReport& report);
    // Checks the text of a catalogue; returns its level count (0 when broken).
    static int checkCatalogue(const std::string& text, LevelReport& report);

    // The sense checks alone, on a definition that has loaded (generated kinds still
    // as initial-element ids). The game's loader calls it too.
    static void checkLevelInfo(const LevelInfo& info, LevelReport& report);

    // A designer's name for a goal: "colour 3", "sculptures", ...
    static std::string targetName(int targetId);
};
