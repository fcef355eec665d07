// One tutorial step of a level: shown when its turn starts, it highlights cells
// and shows a text; a step of kind 1 asks the player to make the shown swap.
#pragma once

#include <rapidjson/document.h>

#include <optional>
#include <string>

#include "level/CellInfo.h"
#include "level/LevelReport.h"
#include "support/Grid.h"
#include "support/List.h"

struct TutorialInfo {
    static constexpr int kMaxCells = kBoardRows * kBoardCols;  // each cell of the grid once
    static constexpr int kMaxTextLength = 1000;                // bytes of the "key" text

    int kind = 0;  // 1 = the player must make the swap of the two cells
    pro::List<pro::IntVec2> cells;
    int textPlacement = 1;  // 1 = the text box at its default place, else at the bottom anchor
    std::optional<std::string> text;

    // The step's text, or null when the step has none.
    const char* getText() const { return text ? text->c_str() : nullptr; }

    // Reads tutorials[index]. A step without "num" is empty; with "num" it needs
    // the kind, the text placement, pairs of grid cells, and a "key" text.
    [[nodiscard]] bool init(int index, const rapidjson::Value& value, LevelReport& report);

    // Every backslash + 'n' in a text becomes a carriage return + line feed, in place.
    static void expandLineBreaks(std::string& text);
};
