// The definition of one level as read from its file: moves, goals, star scores,
// the colour mix, the extra kinds the refill may create, the boards and the
// tutorial steps. Owned by the running Level; rebuilt each time a level loads.
//
// A file that breaks the rules of the format (missing or short "targets", "scores",
// "map" or "layout", wrong types, numbers out of range, triples off the grid, more
// colour pairs or generated kinds than the record holds, a tutorial without its
// text) is refused: initWithJson reports every fault with its JSON path and
// returns false, leaving an empty definition. Entries that the format says to skip
// (unknown goals, zero weights) are skipped and noted as warnings.
#pragma once

#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "level/BoardInfo.h"
#include "level/CandyTypes.h"
#include "level/LevelReport.h"
#include "level/LevelTarget.h"
#include "level/TutorialInfo.h"
#include "support/List.h"

class LevelInfo {
public:
    static constexpr int kMaxTargets = 3;
    static constexpr int kMaxColors = 8;     // kept (colour, weight) pairs
    static constexpr int kMaxGenKinds = 10;  // the built-in plain candy and 9 from the file
    // Limits that keep every sum and queue of the running level small.
    static constexpr int kMaxMoveCount = 9999;
    static constexpr int kMaxTargetCount = 9999;
    static constexpr int kMaxWeight = 1000000;
    // Limits on the lists a file can make long. Each board is built, drawn and
    // presented when the level opens (nearly two seconds each); a tutorial step past
    // the last possible turn is never shown.
    static constexpr int kMaxBoards = 10;
    static constexpr int kMaxTutorials = kMaxMoveCount + 1;

    LevelInfo() { clear(); }
    LevelInfo(const LevelInfo&) = delete;
    LevelInfo& operator=(const LevelInfo&) = delete;

    // Fills the record from a parsed level document; see the file comment.
    [[nodiscard]] bool initWithJson(const rapidjson::Value& root, LevelReport& report);
    [[nodiscard]] bool initWithJson(const rapidjson::Value& root);
    // Parses the text of a level file, then initWithJson.
    [[nodiscard]] bool initWithText(const std::string& text, LevelReport& report);

    // The element type of an initial-element id; id 32 (rails) depends on the level.
    static CandyType getCandyType(InitCandyId id, int level);

    // The tutorial step of a turn (0 = before the first move), or null.
    const TutorialInfo* getTutorialInfo(int turn) const;

    // Empties the record (no goals, colours, boards or tutorials).
    void clear();

    bool moveLimited = true;
    int moveCount = 0;
    int targetCount = 0;
    LevelTarget targets[kMaxTargets];
    int scores[3] = {0, 0, 0};
    int colorCount = 0;
    int colors[kMaxColors] = {};
    int colorWeights[kMaxColors] = {};
    // Generated kinds: InitCandyId values after reading, CandyType values once the
    // level has loaded them (Level::init).
    int genCount = 1;
    int genKinds[kMaxGenKinds] = {};
    int genWeights[kMaxGenKinds] = {};
    bool genColumns[kMaxGenKinds][kBoardCols] = {};
    int boardCount = 0;
    pro::List<std::unique_ptr<BoardInfo>> boards;
    pro::List<TutorialInfo> tutorials;

private:
    bool readTargets(const rapidjson::Value& root, LevelReport& report);
    bool readScores(const rapidjson::Value& root, LevelReport& report);
    bool readColors(const rapidjson::Value& root, LevelReport& report);
    bool readGenKinds(const rapidjson::Value& root, LevelReport& report);
    bool readBoards(const rapidjson::Value& root, LevelReport& report);
    bool readTutorials(const rapidjson::Value& root, LevelReport& report);
};
