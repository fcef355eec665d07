// Reading level files: goals, colours, generated kinds, tutorials, boards, and
// the refusal of files that break the format (with the file, JSON path and what
// was expected).
#include <gtest/gtest.h>

#include <algorithm>

#include "level/LevelInfo.h"
#include "level/LevelTestUtil.h"

namespace {

using leveltest::edit;
using leveltest::readFixture;
using leveltest::toText;

// Loads through a local report, so only the first error reaches the output and warnings pass
// unseen. The check is an EXPECT: after a failed load the calling test still runs on, with the
// info as that load left it. The same object comes back by reference, and a test may load into it
// more than once.
LevelInfo& load(LevelInfo& info, const std::string& text) {
    LevelReport report("test.txt");
    EXPECT_TRUE(info.initWithText(text, report)) << report.firstError();
    return info;
}

// The empty middle slot leaves no gap: slot 2 of the file ends up as targets[1], so code walking
// the goals can stop at targetCount. Both remaining and unreserved start at the file's count.
TEST(LevelInfo, GoalsArePackedInOrderAndEmptySlotsSkipped) {
    LevelInfo info;
    load(info,
         edit(readFixture("basic.txt"), "/targets",
              R"([{"target": 3, "count": 20}, {"target": 0, "count": 0}, {"target": 24, "count": 2}])"));
    ASSERT_EQ(info.targetCount, 2);
    EXPECT_EQ(info.targets[0].id, 3);
    EXPECT_EQ(info.targets[0].remaining, 20);
    EXPECT_EQ(info.targets[0].unreserved, 20);
    EXPECT_EQ(info.targets[1].id, toInt(TargetId::Train));
    EXPECT_EQ(info.targets[1].remaining, 2);

    // Unknown goals and counts below 1 are skipped; a missing member reads as 0.
    load(
        info,
        edit(
            readFixture("basic.txt"), "/targets",
            R"([{"target": 35, "count": 5}, {"target": 11, "count": 0}, {"count": 4}, {"target": 11, "count": 1}])"));
    // Each slot fails for its own reason: 35 is no known goal, a count of 0 is below 1, and the
    // third has no target and so reads as 0. The fourth would be a valid goal, which shows that
    // the limit applies to file slots and not to the goals accepted so far.
    EXPECT_EQ(info.targetCount, 0);  // only the first three slots are goals
}

// The list is flat, colour then weight. Here (1, 10) is kept, (2, 0) has no weight, (9, 5) lies
// outside the colours, and the final 3 has no partner and is dropped without failing the load.
TEST(LevelInfo, ColourPairsNeedAColour1To8AndAWeight) {
    LevelInfo info;
    load(info, edit(readFixture("basic.txt"), "/colors", "[1, 10, 2, 0, 9, 5, 3]"));
    ASSERT_EQ(info.colorCount, 1);
    EXPECT_EQ(info.colors[0], 1);
    EXPECT_EQ(info.colorWeights[0], 10);

    load(info, edit(readFixture("basic.txt"), "/colors", "[8, 1, 1, 9, 0, 4, 7, 3]"));
    // Three of four pairs survive, since colour 0 is refused, and they keep the file's order 8, 1,
    // 7 and are not sorted.
    ASSERT_EQ(info.colorCount, 3);
    EXPECT_EQ((std::vector<int>{info.colors[0], info.colors[1], info.colors[2]}),
              (std::vector<int>{8, 1, 7}));

    // An empty edit removes the member, so a level without colours still loads, with an empty
    // list.
    load(info, edit(readFixture("basic.txt"), "/colors", ""));
    EXPECT_EQ(info.colorCount, 0);
}

// The list holds triples of id, weight and column mask. Bit c of the mask opens column c, so 4095,
// twelve set bits, opens all 12 columns. Entry 0 is not in the file: it is the plain candy with
// weight 100, and listed kinds start at index 1. At this stage genKinds holds file ids; they
// become element types only when a Level loads them.
TEST(LevelInfo, GeneratedKindsFollowTheBuiltInPlainCandy) {
    LevelInfo info;
    load(info, edit(readFixture("basic.txt"), "/genkinds", "[19, 5, 4095]"));
    ASSERT_EQ(info.genCount, 2);
    EXPECT_EQ(info.genKinds[0], toInt(InitCandyId::Color));
    EXPECT_EQ(info.genWeights[0], 100);
    EXPECT_EQ(info.genKinds[1], toInt(InitCandyId::Drop));
    EXPECT_EQ(info.genWeights[1], 5);
    EXPECT_TRUE(
        std::all_of(std::begin(info.genColumns[0]), std::end(info.genColumns[0]), [](bool b) { return b; }));
    EXPECT_TRUE(
        std::all_of(std::begin(info.genColumns[1]), std::end(info.genColumns[1]), [](bool b) { return b; }));

    load(info, edit(readFixture("basic.txt"), "/genkinds", "[19, 5, 1, 0, 5, 1, 255, 1, 1, 20, 0, 1, 3, 4]"));
    ASSERT_EQ(info.genCount, 2);  // id 0, id 255 and weight 0 are skipped; the last two values too
    // Mask 1 has only bit 0 set, so column 0 is open and the count below proves the other eleven
    // are closed.
    EXPECT_TRUE(info.genColumns[1][0]);
    EXPECT_EQ(std::count(std::begin(info.genColumns[1]), std::end(info.genColumns[1]), true), 1);
}

// In num the first two values are the kind and the text placement, and the rest are row and column
// pairs. The raw string gives JSON an escaped backslash, so the decoded key holds a backslash
// followed by n, not a real line break.
TEST(LevelInfo, TutorialTextsBreakLinesInPlace) {
    LevelInfo info;
    load(
        info,
        edit(
            readFixture("basic.txt"), "/tutorials",
            R"([{"num": [1, 2, 4, 5, 4, 6], "key": "one\\ntwo\\nthree"}, {}, {"num": [0, 1], "key": "x"}])"));
    ASSERT_EQ(info.tutorials.count(), 3);
    const TutorialInfo* first = info.getTutorialInfo(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, 1);
    EXPECT_EQ(first->textPlacement, 2);
    ASSERT_EQ(first->cells.count(), 2);
    EXPECT_EQ(first->cells[0], pro::IntVec2(4, 5));
    EXPECT_EQ(first->cells[1], pro::IntVec2(4, 6));
    const std::string text = first->getText();
    EXPECT_EQ(text, "one\r\ntwo\r\nthree");
    // A backslash and n are two characters, as are a carriage return and line feed, so each break
    // can overwrite its marker and the length stays 15.
    EXPECT_EQ(text.size(), std::string("one\\ntwo\\nthree").size());

    // An empty object still takes up a step, which keeps the indexes of later steps unchanged. Its
    // text is null rather than an empty string, and its placement defaults to 1, not 0.
    const TutorialInfo* empty = info.getTutorialInfo(1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getText(), nullptr);
    EXPECT_EQ(empty->cells.count(), 0);
    EXPECT_EQ(empty->kind, 0);
    EXPECT_EQ(empty->textPlacement, 1);

    EXPECT_EQ(info.getTutorialInfo(-1), nullptr);
    // 3 equals the count, so it is the first index past the end.
    EXPECT_EQ(info.getTutorialInfo(3), nullptr);
}

// The expected values belong to features.txt, so a change to that fixture must be matched here.
TEST(LevelInfo, AFullLevelReadsEveryBoardAndSecondCode) {
    LevelInfo info;
    load(info, readFixture("features.txt"));
    EXPECT_TRUE(info.moveLimited);
    EXPECT_EQ(info.moveCount, 30);
    ASSERT_EQ(info.boardCount, 2);
    const BoardInfo& b0 = *info.boards[0];
    EXPECT_EQ(b0.index, 0);
    EXPECT_EQ(b0.link, 1);
    EXPECT_EQ(info.boards[1]->index, 1);
    EXPECT_EQ(info.boards[1]->link, 0);
    // The entry at (3,2) and the exit at (6,9) carry the same number, 7, which is read into
    // separate fields.
    EXPECT_EQ(b0.cells[3][2].holeIn, 7);
    EXPECT_EQ(b0.cells[6][9].holeOut, 7);
    EXPECT_EQ(b0.cells[1][2].areaParam1, 9);
    EXPECT_EQ(b0.cells[1][2].areaParam2, 3);
    EXPECT_EQ(b0.cells[7][9].changerColor, 5);
    EXPECT_EQ(b0.cells[7][9].road, 1);
    EXPECT_EQ(b0.initCandies[5][7].mowerDir, 8);
    EXPECT_EQ(b0.initCandies[6][3].chainGroup, 2);
    EXPECT_EQ(b0.initCandies[4][6].id, toInt(InitCandyId::Door));
    EXPECT_EQ(b0.initCandies[4][6].level, 2);
    EXPECT_EQ(b0.conveyers.count(), 1);  // the ring; the lone piece is gone
    EXPECT_EQ(b0.cells[7][8].conveyer, 0);
    EXPECT_TRUE(b0.hasSpawnerCell);
    // The built-in plain candy is counted, so three of these come from the file.
    EXPECT_EQ(info.genCount, 4);
    EXPECT_EQ(info.colorCount, 6);
    EXPECT_EQ(info.tutorials.count(), 3);
}

// The richer level goes first on purpose: it leaves 2 boards, 3 tutorials, 4 generated kinds and 6
// colours, all more than basic.txt has. A second read that appended or skipped a reset would
// therefore show up as a count too high.
TEST(LevelInfo, ReadingAgainReplacesBoardsAndTutorials) {
    LevelInfo info;
    load(info, readFixture("features.txt"));
    load(info, readFixture("basic.txt"));
    EXPECT_EQ(info.boardCount, 1);
    EXPECT_EQ(info.boards.count(), 1);
    EXPECT_EQ(info.tutorials.count(), 0);
    // Only the built-in plain candy remains.
    EXPECT_EQ(info.genCount, 1);
    EXPECT_EQ(info.colorCount, 4);
}

// The two notations differ: the edit uses a JSON pointer such as /targets/1, while the reported
// path reads targets[1]. The path must match exactly, the message only in part.
struct Refusal {
    const char* pointer;  // edited value; "" replaces the whole text
    const char* json;     // new value; empty removes it
    const char* path;     // expected JSON path of the first error
    const char* says;     // part of its message
};

TEST(LevelInfo, FilesThatBreakTheFormatAreRefusedWithPathAndReason) {
    // Each row makes one edit to a valid level, so the first error can only come from that edit.
    // Indexes in paths count flat values: the 18 colour numbers are nine pairs and the ninth
    // begins at 16; the tenth generated triple begins at 27. 4294967296 is 2^32, one more than 32
    // bits hold. In map2 and layout2 a triple starts with row and column, hence the limits 8 and
    // 11.
    const Refusal cases[] = {
        {"/targets", "", "targets", "missing"},
        {"/targets", R"([{"target": 1, "count": 1}])", "targets", "three goal slots"},
        {"/targets", R"({"target": 1})", "targets", "expected an array"},
        {"/targets/1", "5", "targets[1]", "expected an object"},
        {"/targets/0/count", R"("ten")", "targets[0].count", "found a string"},
        {"/targets/0/count", "99999999999", "targets[0].count", "99999999999"},
        {"/targets/0/target", "1.5", "targets[0].target", "1.5"},
        {"/scores", "", "scores", "missing"},
        {"/scores", "[100, 200]", "scores", "3 star scores"},
        {"/scores/1", "null", "scores[1]", "found null"},
        {"/movecount", R"("20")", "movecount", "found a string"},
        {"/movecount", "-1", "movecount", "from 0 to 9999"},
        {"/colors", "5", "colors", "expected a flat array"},
        {"/colors", "[1,1,2,1,3,1,4,1,5,1,6,1,7,1,8,1,1,1]", "colors[16]", "more than 8"},
        {"/colors/1", "2000000000", "colors[1]", "2000000000"},
        {"/genkinds", "[2,1,1,3,1,1,4,1,1,5,1,1,6,1,1,7,1,1,8,1,1,9,1,1,10,1,1,11,1,1]", "genkinds[27]",
         "more than 9"},
        {"/genkinds", "[2, 1, [1]]", "genkinds[2]", "found an array"},
        {"/boards", "", "boards", "missing"},
        {"/boards", "[]", "boards", "at least one board"},
        {"/boards/0", R"("board")", "boards[0]", "expected a board object"},
        {"/boards/0/map", "", "boards[0].map", "missing"},
        {"/boards/0/map/3", "[1, 1]", "boards[0].map[3]", "expected 12 codes, found 2"},
        {"/boards/0/layout", "[[0]]", "boards[0].layout", "expected 9 rows, found 1"},
        {"/boards/0/layout/8", "7", "boards[0].layout[8]", "expected an array"},
        {"/boards/0/map/2/7", R"("x")", "boards[0].map[2][7]", "cell code"},
        {"/boards/0/map/2/7", "4294967296", "boards[0].map[2][7]", "4294967296"},
        {"/boards/0/map2", "[9, 0, 1]", "boards[0].map2[0]", "from 0 to 8"},
        {"/boards/0/layout2", "[0, 12, 1]", "boards[0].layout2[1]", "from 0 to 11"},
        {"/boards/0/layout2", "[0, -1, 1]", "boards[0].layout2[1]", "from 0 to 11"},
        {"/boards/0/map2", R"({"a": 1})", "boards[0].map2", "triples"},
        {"/boards/0/link", "true", "boards[0].link", "found true"},
        {"/tutorials", "{}", "tutorials", "expected an array"},
        {"/tutorials", R"([{"num": [1, 1, 2, 2]}])", "tutorials[0].key", "missing"},
        {"/tutorials", R"([{"num": [1, 1, 2, 2], "key": 5}])", "tutorials[0].key", "expected a string"},
        {"/tutorials", R"([{"num": [1, 1, 9, 0], "key": "x"}])", "tutorials[0].num[2]", "from 0 to 8"},
        {"/tutorials", R"([{"num": [1], "key": "x"}])", "tutorials[0].num", "at least the kind"},
        {"/tutorials", R"([7])", "tutorials[0]", "expected a tutorial object"},
        {"", "[1, 2]", "", "JSON object"},
        {"", "", "", "JSON syntax error at line 1, column 1"},
        {"", "{\"movecount\": 20,\n  \"targets\": [", "", "JSON syntax error at line 2"},
    };
    const std::string base = readFixture("basic.txt");
    for (const Refusal& c : cases) {
        // An empty pointer bypasses the edit, because broken JSON could not be produced by
        // changing a value inside a parsed document.
        const std::string text = *c.pointer ? edit(base, c.pointer, c.json) : std::string(c.json);
        LevelInfo info;
        LevelReport report("match_data/level/7.txt");
        EXPECT_FALSE(info.initWithText(text, report)) << c.pointer << " = " << c.json;
        ASSERT_TRUE(report.hasErrors()) << c.pointer;
        const LevelFinding* first = nullptr;
        // Warnings may come before the error, so the search goes by severity. The loop variable
        // must be a reference, as its address is used after the loop.
        for (const LevelFinding& f : report.findings())
            if (f.severity == FindingSeverity::Error) {
                first = &f;
                break;
            }
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->path, c.path) << c.pointer << " = " << c.json << ": " << first->message;
        EXPECT_NE(first->message.find(c.says), std::string::npos) << first->message;
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // message begins with the file name given to the report.
        EXPECT_EQ(report.firstError().rfind("match_data/level/7.txt: ", 0), 0u) << report.firstError();
        // Nothing of the refused file is kept.
        EXPECT_EQ(info.boardCount, 0);
        EXPECT_EQ(info.boards.count(), 0);
        // Most cases leave the goals valid, so a zero here shows that well-formed parts of a
        // refused file are dropped as well.
        EXPECT_EQ(info.targetCount, 0);
        EXPECT_EQ(info.tutorials.count(), 0);
    }
}

// Valid rows are 0 to 8, columns 0 to 11 and goal slots 0 to 2, so each edit adds one item just
// past an end and accounts for one of the three warnings. The goal count stays at 1 because the
// fourth slot is ignored.
TEST(LevelInfo, ExtraRowsAndGoalSlotsAreReadWithAWarning) {
    std::string text = edit(readFixture("basic.txt"), "/boards/0/map/9", "[1,1,1,1,1,1,1,1,1,1,1,1]");
    text = edit(text, "/boards/0/layout/0/12", "5");
    text = edit(text, "/targets/3", R"({"target": 2, "count": 5})");
    LevelInfo info;
    LevelReport report("x.txt");
    ASSERT_TRUE(info.initWithText(text, report)) << report.firstError();
    EXPECT_EQ(report.warningCount(), 3);
    EXPECT_EQ(info.targetCount, 1);
}

// Hostile sizes, made here rather than kept as files: the longest lists the format
// holds load in one allocation each, one more is refused before anything is read.
TEST(LevelInfo, ListsAreBoundedAndLoadWithoutGrowingStepByStep) {
    const std::string base = readFixture("basic.txt");
    rapidjson::Document doc;
    doc.Parse(base.c_str());
    // A real board is copied as text, so the repeated boards are valid and only their number can
    // cause a refusal.
    const std::string board = toText(doc["boards"][0]);
    auto repeat = [](const std::string& item, int n) {
        std::string out = "[";
        for (int i = 0; i < n; ++i) out += (i ? "," : "") + item;
        return out + "]";
    };
    // The bracket stays open so that a case can close it at exactly the maximum, or first add one
    // more pair. Cells run along the rows: with 12 columns, i = 13 gives row 1, column 1. Raising
    // kMaxCells above the 108 cells of a board would produce rows that are out of range.
    std::string cells = "[1, 1";
    for (int i = 0; i < TutorialInfo::kMaxCells; ++i)
        cells += ", " + std::to_string(i / kBoardCols) + ", " + std::to_string(i % kBoardCols);
    const std::string longText(TutorialInfo::kMaxTextLength, 'a');
    // The JSON is an owned string because these texts are built at run time.
    struct Case {
        const char* pointer;
        std::string json;
        const char* refusedAt;  // null: loads
    };
    const Case cases[] = {
        {"/tutorials", repeat("{}", LevelInfo::kMaxTutorials), nullptr},
        {"/tutorials", repeat("{}", LevelInfo::kMaxTutorials + 1), "tutorials"},
        {"/tutorials", repeat("{}", 80000), "tutorials"},
        {"/boards", repeat(board, LevelInfo::kMaxBoards), nullptr},
        {"/boards", repeat(board, LevelInfo::kMaxBoards + 1), "boards"},
        {"/boards", repeat(board, 120), "boards"},
        {"/tutorials", "[{\"num\": " + cells + "], \"key\": \"" + longText + "\"}]", nullptr},
        {"/tutorials", "[{\"num\": " + cells + ", 0, 0], \"key\": \"x\"}]", "tutorials[0].num"},
        {"/tutorials", "[{\"num\": [1, 1], \"key\": \"" + longText + "b\"}]", "tutorials[0].key"},
    };
    for (const Case& c : cases) {
        const std::string text = edit(base, c.pointer, c.json);
        LevelInfo info;
        LevelReport report("big.txt");
        const bool ok = info.initWithText(text, report);
        if (!c.refusedAt) {
            ASSERT_TRUE(ok) << c.pointer << ": " << report.firstError();
            // Sized once from the file's count, not grown by 8 at a time.
            EXPECT_EQ(info.tutorials.capacity(), std::max(info.tutorials.count(), 8));
            EXPECT_EQ(info.boards.capacity(), std::max(info.boards.count(), 8));
            for (const TutorialInfo& step : info.tutorials)
                EXPECT_EQ(step.cells.capacity(), std::max(step.cells.count(), 8));
            continue;
        }
        EXPECT_FALSE(ok) << c.pointer << " " << c.json.size();
        ASSERT_FALSE(report.findings().empty());
        // Here the very first finding is checked, whatever its severity, so the size must be
        // refused before anything else is reported.
        EXPECT_EQ(report.findings()[0].path, c.refusedAt) << report.firstError();
        EXPECT_NE(report.findings()[0].message.find("at most"), std::string::npos) << report.firstError();
    }
}

}  // namespace
