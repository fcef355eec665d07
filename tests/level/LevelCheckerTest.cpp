// The level checker: every kind of designer mistake is found and named by its
// JSON path; the shipped levels pass clean.
#include "level/LevelChecker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "level/LevelTestUtil.h"

namespace {

using leveltest::edit;
using leveltest::readFixture;

// One row of the table: changes that put a single mistake into a clean level, and the finding they
// must cause.
struct Mistake {
    // Pairs of a JSON pointer and the JSON text to put there, applied in order. The pointer is
    // written "/boards/0/map/3/3", while the report's path for the same cell is
    // "boards[0].map[3][3]".
    std::vector<std::pair<const char*, const char*>> edits;
    FindingSeverity severity;
    const char* path;
    // A part of the message is enough, so the wording around it can change without touching the
    // table.
    const char* says;
};

// Lists the findings one to a line for failure messages; each starts with a line break, so an
// empty report adds nothing.
std::string describe(const LevelReport& report) {
    std::string all;
    for (const LevelFinding& f : report.findings()) all += "\n  " + report.format(f);
    return all;
}

// Short names that keep the rows of the tables below readable.
constexpr FindingSeverity E = FindingSeverity::Error;
constexpr FindingSeverity W = FindingSeverity::Warning;

// The belt codes are JSON text because they go into the level as edits. Each is the belt number
// times 268435456, plus 1 for a cell that exists: 3 * 268435456 + 1 = 805306369.
const char* const kBelt1 = "268435457";   // exists, belt left-to-right
const char* const kBelt3 = "805306369";   // exists, belt top-to-bottom
const char* const kBelt4 = "1073741825";  // exists, belt bottom-to-top
// 13 * 268435456 + 1. The code is larger than a signed 32-bit number can hold, and the case that
// uses it expects the belt to be named as unknown, not the cell to be misread.
const char* const kBelt13 = "3489660929";

// Every case starts from the same clean level, so what is found comes from its own edits. A match
// in severity, path and message is required, but further findings are allowed, since one edit can
// break several rules.
TEST(LevelChecker, FindsEachKindOfMistakeAtItsPath) {
    // Some codes pack a number above the 1 of an existing cell. 1281 is 5 * 256 + 1 and is
    // reported as portal entrance 5; 81921 is 5 * 16384 + 1 and is portal exit 5. Map and layout
    // are indexed by row, then column, and map2 lists row, column and code.
    const Mistake cases[] = {
        {{{"/movecount", "0"}}, E, "movecount", "no moves"},
        {{{"/movecount", ""}}, E, "movecount", "no moves"},
        {{{"/scores", "[1000, 1000, 3000]"}}, E, "scores", "rise strictly"},
        {{{"/scores", "[3000, 2000, 1000]"}}, E, "scores", "rise strictly"},
        {{{"/scores", "[-5, 10, 20]"}}, E, "scores[0]", "negative"},
        {{{"/scores", "[0, 10, 20]"}}, W, "scores[0]", "cannot be missed"},
        {{{"/targets/0/target", "0"}, {"/targets/0/count", "0"}}, W, "targets", "no goals"},
        {{{"/targets/0/target", "11"}}, E, "targets", "goal 11 (books) cannot be reached"},
        {{{"/targets/0/target", "6"}}, E, "targets", "colour 6 is not in \"colors\""},
        {{{"/targets/0/target", "8"}}, E, "targets", "goal 8 (fireworks) cannot be reached"},
        {{{"/targets/0/target", "16"}}, E, "targets", "no harp"},
        {{{"/targets/0/target", "20"}}, E, "targets", "drop exit"},
        {{{"/targets/1", R"({"target": 1, "count": 3})"}}, W, "targets", "appears twice"},
        {{{"/targets/0/target", "40"}}, W, "targets[0].target", "does not exist"},
        {{{"/targets/0/count", "-2"}}, W, "targets[0].count", "at least 1"},
        {{{"/colors", "[8, 10]"}, {"/targets/0/target", "8"}}, E, "colors", "no match colour"},
        {{{"/colors", "[1, 10, 2, 10]"}}, W, "colors", "only 2 match colours"},
        {{{"/colors", "[1, 10, 2, 10, 3, 10, 1, 5]"}}, W, "colors", "more than once"},
        {{{"/colors", "[1, 10, 2, 10, 3, 10, 9, 5]"}}, W, "colors[6]", "skipped"},
        {{{"/colors", "[1, 10, 2, 10, 3, 10, 4]"}}, W, "colors", "odd number"},
        {{{"/genkinds", "[2, 5, 4095]"}}, W, "genkinds (kind 1, id 2)", "no board has a door"},
        {{{"/genkinds", "[36, 5, 4095]"}}, W, "genkinds (kind 1, id 36)", "marks goal"},
        {{{"/genkinds", "[19, 5, 0]"}}, W, "genkinds (kind 1, id 19)", "no column"},
        {{{"/genkinds", "[99, 5, 4095]"}}, W, "genkinds (kind 1, id 99)", "not an element"},
        {{{"/genkinds", "[33, 5, 4095]"}}, W, "genkinds (kind 1, id 33)", "cannot enter a board"},
        {{{"/genkinds", "[19, 0, 4095]"}}, W, "genkinds[0]", "skipped"},
        {{{"/boards/0/map/3/3", "1281"}},
         E,
         "boards[0].map[3][3]",
         "portal entrance 5 at (3, 3) has no exit"},
        {{{"/boards/0/map/3/3", "81921"}},
         W,
         "boards[0].map[3][3]",
         "portal exit 5 at (3, 3) has no entrance"},
        {{{"/boards/0/map/3/3", "81921"}, {"/boards/0/map/4/4", "81921"}, {"/boards/0/map/0/0", "1281"}},
         W,
         "boards[0].map[3][3]",
         "appears 2 times"},
        {{{"/boards/0/map/2/3", kBelt1}, {"/boards/0/map/2/4", kBelt1}},
         W,
         "boards[0].map[2][4]",
         "does not close"},
        {{{"/boards/0/map/2/3", kBelt3}}, W, "boards[0].map[2][3]", "removed"},
        {{{"/boards/0/map/2/3", kBelt1},
          {"/boards/0/map/2/4", kBelt1},
          {"/boards/0/map/4/4", kBelt4},
          {"/boards/0/map/3/4", kBelt4}},
         W,
         "boards[0].map[3][4]",
         "merge"},
        {{{"/boards/0/map/2/3", kBelt13}}, W, "boards[0].map[2][3]", "not a belt piece"},
        {{{"/boards/0/map/8/11", "33554433"}}, E, "boards[0].map[8][11]", "does not fit"},
        {{{"/boards/0/map/2/2", "201326593"}}, E, "boards[0].map[2][2]", "ground size code 12"},
        {{{"/boards/0/map/2/2", "33554433"}, {"/boards/0/map/3/3", "0"}},
         E,
         "boards[0].map[2][2]",
         "not part of the board"},
        {{{"/boards/0/map/2/2", "3145729"}}, W, "boards[0].map[2][2]", "gravity 3"},
        {{{"/boards/0/map2", "[2, 2, 9]"}}, E, "boards[0].map2 (2, 2)", "colour changer colour 9"},
        {{{"/boards/0/map2", "[2, 2, 80]"}}, E, "boards[0].map2 (2, 2)", "rail piece 5"},
        {{{"/boards/0/layout/8/5", "16777249"}}, E, "boards[0].layout[8][5]", "does not fit"},
        {{{"/boards/0/layout/2/5", "33"}}, E, "boards[0].layout[2][5]", "needs a level"},
        {{{"/boards/0/layout/2/5", "16777249"}, {"/boards/0/map/3/6", "0"}},
         E,
         "boards[0].layout[2][5]",
         "covers (3, 6)"},
        {{{"/boards/0/layout/7/0", "2097152"}}, E, "boards[0].layout[7][0]", "curtain"},
        {{{"/boards/0/layout/2/2", "8388608"}}, E, "boards[0].map2 (2, 2)", "block area needs a goal"},
        {{{"/boards/0/layout/2/2", "2305"}}, E, "boards[0].layout[2][2]", "colour 9"},
        {{{"/boards/0/layout/2/2", "2049"}}, E, "boards[0].layout[2][2]", "firework colour"},
        {{{"/boards/0/layout/2/2", "77"}}, W, "boards[0].layout[2][2]", "not an element"},
        {{{"/boards/0/layout/2/2", "28672"}}, W, "boards[0].layout[2][2]", "floor layer 7"},
        {{{"/boards/0/layout/2/2", "32"}}, W, "boards[0].layout[2][2]", "without rails"},
        {{{"/boards/0/layout/2/2", "27"}}, W, "boards[0].layout2 (2, 2)", "facing side 0"},
        {{{"/tutorials", R"([{"num": [1, 1, 4, 4], "key": "x"}])"}},
         W,
         "tutorials[0].num",
         "two neighbouring"},
        {{{"/tutorials", R"([{"num": [1, 1, 4, 4, 6, 6], "key": "x"}])"}},
         W,
         "tutorials[0].num",
         "two neighbouring"},
        {{{"/movecount", "1"}, {"/tutorials", R"([{}, {"num": [0, 1, 4, 4], "key": "x"}])"}},
         W,
         "tutorials[1]",
         "only 1 moves"},
        {{{"/tutorials", R"([{"num": [0, 1, 4, 4, 4], "key": "x"}])"}}, W, "tutorials[0].num", "odd number"},
        {{{"/boards/0/map/4/4", "0"}, {"/tutorials", R"([{"num": [0, 1, 4, 4], "key": "x"}])"}},
         W,
         "tutorials[0].num",
         "not part of the first board"},
        {{{"/boards/0/map",
           "[[0,0,0,0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0,0,0,0],"
           "[0,0,0,0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0,0,0,0],"
           "[0,0,0,0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0,0,0,0]]"}},
         E,
         "boards[0].map",
         "no cell exists"},
        {{{"/boards/0/link", "1"}}, W, "boards[0].link", "no next board"},
        {{{"/boards/0/map/4", "[1, 1, 1]"}}, E, "boards[0].map[4]", "expected 12 codes, found 3"},
    };
    const std::string base = readFixture("basic.txt");
    {
        // The unchanged level must have no findings at all; otherwise a case could pass on
        // something that was there before its edit. ASSERT stops the test here, as the cases would
        // then prove nothing.
        LevelReport clean("basic.txt");
        LevelChecker::checkLevel(base, clean);
        ASSERT_TRUE(clean.findings().empty()) << describe(clean);
    }
    for (const Mistake& m : cases) {
        std::string text = base;
        // Each edit works on the result of the one before, so a row can build a mistake that needs
        // several cells, such as two belts that merge.
        for (const auto& [pointer, json] : m.edits) text = edit(text, pointer, json);
        LevelReport report("basic.txt");
        LevelChecker::checkLevel(text, report);
        bool found = false;
        // Severity, path and message must all match in the same finding; three findings that match
        // one part each do not count.
        for (const LevelFinding& f : report.findings())
            found = found || (f.severity == m.severity && f.path == m.path &&
                              f.message.find(m.says) != std::string::npos);
        EXPECT_TRUE(found) << "expected " << (m.severity == E ? "error" : "warning") << " at " << m.path
                           << " saying \"" << m.says << "\"; got:" << describe(report);
    }
}

// A board drawn as rows of '#' (a cell) and '.' (a hole), top left on the grid.
std::string mapOf(std::initializer_list<const char*> rows) {
    // Writes the full grid of kBoardRows by kBoardCols as JSON. What the drawing leaves out
    // becomes holes: {"##", "##"} gives two rows that begin 1,1 and go on with 0, and then rows of
    // 0 only. Anything drawn beyond the grid is left out.
    std::string map = "[";
    auto row = rows.begin();
    for (int r = 0; r < kBoardRows; ++r) {
        // Once the drawn rows are used up the iterator stays at the end, and the remaining rows
        // are read as empty ones.
        const char* cells = row != rows.end() ? *row++ : "";
        map += r ? ",[" : "[";
        for (int c = 0; c < kBoardCols; ++c) {
            // The length is checked first, so a row shorter than the board is never read past its
            // end.
            const bool cell = c < static_cast<int>(std::strlen(cells)) && cells[c] == '#';
            // The std::string comes first because two plain literals cannot be joined with +.
            map += std::string(c ? "," : "") + (cell ? "1" : "0");
        }
        map += "]";
    }
    return map + "]";
}

// Levels that can never take input are errors: a board on which no swap can ever
// make a group, one match colour, one colour with nearly all the weight. Boards
// and colour lists just inside each rule stay clean.
TEST(LevelChecker, LevelsOnWhichPlayCannotGoOnAreErrors) {
    struct Case {
        const char* name;
        // The second part is a std::string and not a pointer, because mapOf returns a temporary
        // that would be gone before the loop reads it.
        std::vector<std::pair<const char*, std::string>> edits;
        const char* path;  // of the expected error; null: no error
        const char* says;
    };
    // Three cells in a column, used by three cases. Swapping inside it only reorders the same
    // three candies, so a line can never come about; the two cases with a striped candy show what
    // lifts the error.
    const std::string column = mapOf({"#", "#", "#"});
    // Colours are listed as pairs of colour and weight. 990 of 1000 is 99 % and an error, 980 of
    // 1000 is 98 % and passes. For the fireworks 5000 of 5015 is about 99.7 %, reported as 99 %.
    const Case cases[] = {
        {"a column of three", {{"/boards/0/map", column}}, "boards[0].map", "no swap on this board"},
        {"cells touching only at corners",
         {{"/boards/0/map", mapOf({"#.#", "#.#", ".#."})}},
         "boards[0].map",
         "no swap on this board"},
        {"two columns of three apart",
         {{"/boards/0/map", mapOf({"#", "#", "#", ".", "...#", "...#", "...#"})}},
         "boards[0].map",
         "no swap on this board"},
        {"a row of four", {{"/boards/0/map", mapOf({"####"})}}, nullptr, nullptr},
        {"a column of three with a foot", {{"/boards/0/map", mapOf({"#", "#", "##"})}}, nullptr, nullptr},
        {"a square can make a small bomb", {{"/boards/0/map", mapOf({"##", "##"})}}, nullptr, nullptr},
        {"a striped candy on the column",
         {{"/boards/0/map", column}, {"/boards/0/layout/0/0", "8"}},
         nullptr,
         nullptr},
        {"striped candies from the refill",
         {{"/boards/0/map", column}, {"/genkinds", "[8, 1, 4095]"}},
         nullptr,
         nullptr},
        {"one match colour", {{"/colors", "[1, 10]"}}, "colors", "only one match colour"},
        {"one match colour and fireworks", {{"/colors", "[1, 10, 8, 1]"}}, "colors", "only one match colour"},
        {"a colour at 99 %", {{"/colors", "[1, 990, 2, 5, 3, 5]"}}, "colors", "colour 1 has 99 %"},
        {"fireworks at 99 %", {{"/colors", "[1, 5, 2, 5, 3, 5, 8, 5000]"}}, "colors", "colour 8 has 99 %"},
        {"a colour at 98 %", {{"/colors", "[1, 980, 2, 10, 3, 10]"}}, nullptr, nullptr},
    };
    const std::string base = readFixture("basic.txt");
    for (const Case& c : cases) {
        std::string text = base;
        for (const auto& [pointer, json] : c.edits) text = edit(text, pointer, json);
        LevelReport report("basic.txt");
        LevelChecker::checkLevel(text, report);
        // For the cases just inside a rule only errors count; a warning does not fail them.
        if (!c.path) {
            EXPECT_FALSE(report.hasErrors()) << c.name << describe(report);
            continue;
        }
        bool found = false;
        for (const LevelFinding& f : report.findings())
            found =
                found || (f.severity == E && f.path == c.path && f.message.find(c.says) != std::string::npos);
        EXPECT_TRUE(found) << c.name << ": expected an error at " << c.path << describe(report);
        // The game still loads such a level: it plays it and ends it (see the play tests).
        EXPECT_FALSE(report.refusesLoad()) << c.name << describe(report);
    }
}

// A board is reached only through the link of the one before it. The second board is a copy of a
// clean one, so the single finding can only be about its place in the level.
TEST(LevelChecker, BoardsAfterOneThatDoesNotLinkAreNeverPlayed) {
    rapidjson::Document doc;
    const std::string base = readFixture("basic.txt");
    doc.Parse(base.c_str());
    // A deep copy in the document's own allocator, which has to own the memory because the copy
    // becomes part of that document. PushBack then moves the value, leaving "second" empty.
    rapidjson::Value second(doc["boards"][0], doc.GetAllocator());
    doc["boards"].PushBack(second, doc.GetAllocator());
    LevelReport report("two.txt");
    LevelChecker::checkLevel(leveltest::toText(doc), report);
    ASSERT_EQ(report.findings().size(), 1u) << describe(report);
    EXPECT_EQ(report.findings()[0].path, "boards[1]");
    EXPECT_NE(report.findings()[0].message.find("never played"), std::string::npos);

    // AddMember does not look for an existing member of the same name, so this counts on the
    // fixture's first board having no link yet. The second board gets none, as a link with no
    // board behind it is itself a warning.
    doc["boards"][0].AddMember("link", 1, doc.GetAllocator());
    LevelReport linked("two.txt");
    LevelChecker::checkLevel(leveltest::toText(doc), linked);
    EXPECT_TRUE(linked.findings().empty()) << describe(linked);
}

// The counterpart to the goals in the mistake table: goals 6, 8, 11, 16 and 20 are errors there
// and become reachable here through one more edit, which puts a source or an exit into the level.
TEST(LevelChecker, GoalsTheLevelFeedsInOrHasOnABoardAreReachable) {
    // A fixed colour is packed like the portal numbers: 1537 is 6 * 256 + 1, a candy of colour 6.
    // The train needs two edits besides its goal, one in the layout and one in map2 for the same
    // cell, (3, 3).
    const std::pair<const char*, std::vector<std::pair<const char*, const char*>>> cases[] = {
        {"cups are fed in", {{"/targets/0/target", "15"}}},
        {"balloons rise", {{"/targets/0/target", "10"}}},
        {"drops with an exit", {{"/targets/0/target", "20"}, {"/boards/0/map/8/3", "9"}}},
        {"music from a listed harp", {{"/targets/0/target", "16"}, {"/genkinds", "[28, 1, 4095]"}}},
        {"a book on the board", {{"/targets/0/target", "11"}, {"/boards/0/layout/3/3", "13"}}},
        {"a tie on the board", {{"/targets/0/target", "31"}, {"/boards/0/layout/3/3", "262144"}}},
        {"a ground on the board", {{"/targets/0/target", "28"}, {"/boards/0/map/3/3", "16777217"}}},
        {"fireworks from the colours", {{"/targets/0/target", "8"}, {"/colors", "[1, 5, 2, 5, 3, 5, 8, 1]"}}},
        {"a fixed colour on the board", {{"/targets/0/target", "6"}, {"/boards/0/layout/3/3", "1537"}}},
        {"a train on its rails",
         {{"/targets/0/target", "24"},
          {"/boards/0/layout/3/3", "16777248"},
          {"/boards/0/map2", "[3, 3, 16]"}}},
    };
    for (const auto& [name, edits] : cases) {
        std::string text = readFixture("basic.txt");
        for (const auto& [pointer, json] : edits) text = edit(text, pointer, json);
        LevelReport report("basic.txt");
        LevelChecker::checkLevel(text, report);
        // Only errors would mean that the goal is out of reach, so warnings caused by the edits
        // are let through.
        EXPECT_FALSE(report.hasErrors()) << name << describe(report);
    }
}

// A refusal does not hide the rest: the sections that read cleanly still get the
// sense checks, and the checks that look through a refused section stay quiet
// rather than guess (a refused board could hold what a goal needs).
TEST(LevelChecker, ARefusedSectionDoesNotHideTheOtherFindings) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> edits;
        std::vector<const char*> paths;  // every finding expected, in order
    };
    // In each row the refused section comes first, followed by what the sense checks still find in
    // the others. With [1, "x"] as colours the scores are still checked, and their 0 gives the
    // warning at scores[0].
    const Case cases[] = {
        {"bad moves and falling scores",
         {{"/movecount", "-3"}, {"/scores", "[500, 400, 300]"}},
         {"movecount", "scores"}},
        {"a refused board and one colour",
         {{"/boards/0/map/0", "\"x\""}, {"/colors", "[2, 10]"}},
         {"boards[0].map[0]", "colors"}},
        {"a refused board hides the goal check that needs it",
         {{"/boards/0/map/0", "\"x\""}, {"/targets/0/target", "11"}},
         {"boards[0].map[0]"}},
        {"bad colours hide the goals' colour check",
         {{"/colors", "[1, \"x\"]"}, {"/scores", "[0, 1, 2]"}},
         {"colors[1]", "scores[0]"}},
    };
    for (const Case& c : cases) {
        std::string text = readFixture("basic.txt");
        for (const auto& [pointer, json] : c.edits) text = edit(text, pointer, json);
        LevelReport report("basic.txt");
        LevelChecker::checkLevel(text, report);
        std::vector<std::string> paths;
        for (const LevelFinding& f : report.findings()) paths.push_back(f.path);
        // Compares the complete list in order, so an extra finding fails the case as well; that is
        // how the quiet checks are proved quiet. The expected paths are turned into strings to
        // compare text and not pointers.
        EXPECT_EQ(paths, std::vector<std::string>(c.paths.begin(), c.paths.end()))
            << c.name << describe(report);
        EXPECT_TRUE(report.refusesLoad()) << c.name;
    }
}

// Goes through the real level files of the source tree, so a new level is covered as soon as the
// catalogue counts it. Warnings fail this test too.
TEST(LevelChecker, TheShippedLevelsAreClean) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(GLIMMERBY_SOURCE_DIR) / "assets/match_data/level";
    LevelReport catalogue("levels.txt");
    const int count =
        LevelChecker::checkCatalogue(leveltest::readText((dir / "levels.txt").string()), catalogue);
    EXPECT_TRUE(catalogue.findings().empty()) << describe(catalogue);
    // Without a lower bound, a catalogue that yields no levels would skip the loop below and the
    // test would pass without checking a single file.
    ASSERT_GE(count, 5);
    // Level files are named by number, counted from 1 without a gap: a count of 5 reads 1.txt to
    // 5.txt.
    for (int n = 1; n <= count; ++n) {
        const fs::path file = dir / (std::to_string(n) + ".txt");
        LevelReport report(file.string());
        LevelChecker::checkLevel(leveltest::readText(file.string()), report);
        EXPECT_TRUE(report.findings().empty()) << describe(report);
    }
}

// A first-turn swap step that the opening board may not take is a warning: the
// game gives such a step up, so its lesson is lost. Only what is sure is said: a
// cell of random colour next to the step's cells may complete a line, and then
// the checker keeps quiet.
TEST(LevelChecker, WarnsOfAFirstSwapStepTheOpeningBoardMayNotTake) {
    // Unlike the tables above, each case names its own fixture, because the warning depends on a
    // whole opening board and its tutorial step.
    struct Case {
        const char* fixture;
        std::vector<std::pair<const char*, const char*>> edits;
        const char* says;  // of the warning at tutorials[0].num; null: none there
    };
    // The first fixture is used four times: as it stands it gives the warning, and each of the
    // three edits takes it away. In the third case 257 is 1 * 256 + 1, a fixed colour 1, put into
    // both cells to the right of (4, 5).
    const Case cases[] = {
        {"step_without_move.txt", {}, "the swap of (3, 5) and (4, 5) lines up nothing"},
        {"step_without_move.txt",
         {{"/boards/0/layout/4/6", "1"}, {"/boards/0/layout/4/7", "1"}},
         nullptr},  // two random candies beside (4, 5) may be the colour moved there
        {"step_without_move.txt",
         {{"/boards/0/layout/4/6", "257"}, {"/boards/0/layout/4/7", "257"}},
         nullptr},
        {"step_without_move.txt",
         {{"/boards/0/layout/3/5", "8"}},
         nullptr},  // a striped candy goes off whatever it is swapped with
        {"step_moved_by_opening.txt", {}, "opens with a line of three at (5, 3)"},
        {"features.txt", {}, nullptr},
    };
    for (const Case& c : cases) {
        std::string text = readFixture(c.fixture);
        for (const auto& [pointer, json] : c.edits) text = edit(text, pointer, json);
        LevelReport report(c.fixture);
        LevelChecker::checkLevel(text, report);
        // Gathers only the warnings at the tutorial step, since the fixtures may cause other
        // findings that are not the subject here.
        std::string said;
        for (const LevelFinding& f : report.findings())
            if (f.path == "tutorials[0].num" && f.severity == W) said += f.message;
        // Where a warning is due, part of its text is enough. Where none is due the gathered text
        // must be empty, so a differently worded warning at the step fails too.
        if (c.says)
            EXPECT_NE(said.find(c.says), std::string::npos) << c.fixture << describe(report);
        else
            EXPECT_EQ(said, "") << c.fixture << " with " << c.edits.size() << " edits";
    }
}

}  // namespace
