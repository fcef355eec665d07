// The text form of level files: the trip from JSON to text and back is exact on
// every level we have, each feature word means the bits the format gives it, and a
// text with faults is refused with the line of each.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "level/LevelChecker.h"
#include "level/LevelInfo.h"
#include "level/LevelTestUtil.h"
#include "level/LevelText.h"
#include "level/LevelTextCodes.h"

namespace {

namespace fs = std::filesystem;
using leveltext::CellLayer;

std::vector<fs::path> levelFilesUnder(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".txt" &&
            entry.path().filename() != "levels.txt")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// JSON -> text -> JSON -> text; the two JSON and the two texts compared.
struct Trip {
    bool ok = false;
    std::string text, json, textAgain, errors;
};

Trip roundTrip(const std::string& json) {
    Trip t;
    LevelReport report;
    std::string again;
    t.ok = LevelText::toText(json, &t.text, report) && LevelText::toJson(t.text, &t.json, report) &&
           LevelText::toText(t.json, &t.textAgain, report);
    for (const LevelFinding& f : report.findings())
        if (f.severity == FindingSeverity::Error) t.errors += report.format(f) + "\n";
    return t;
}

TEST(LevelTextTest, EveryShippedLevelComesBackByteForByte) {
    const std::vector<fs::path> files =
        levelFilesUnder(fs::path(GLIMMERBY_SOURCE_DIR) / "assets/match_data/level");
    ASSERT_GE(files.size(), 12u);
    for (const fs::path& file : files) {
        const std::string json = leveltest::readText(file.string());
        const Trip t = roundTrip(json);
        ASSERT_TRUE(t.ok) << file << "\n" << t.errors;
        EXPECT_EQ(t.json, json) << file;
        EXPECT_EQ(t.textAgain, t.text) << file;
    }
}

// The fixtures are laid out in other ways: they come back as the same document,
// in the shipped files' layout. The one broken on purpose (a row of 11 codes) is
// refused with the path of the row.
TEST(LevelTextTest, EveryFixtureLevelComesBackAsTheSameDocument) {
    std::vector<fs::path> files = levelFilesUnder(fs::path(GLIMMERBY_FIXTURE_DIR) / "level");
    for (const fs::path& f : levelFilesUnder(fs::path(GLIMMERBY_FIXTURE_DIR) / "board")) files.push_back(f);
    ASSERT_GE(files.size(), 10u);
    int broken = 0;
    for (const fs::path& file : files) {
        const std::string json = leveltest::readText(file.string());
        const Trip t = roundTrip(json);
        if (file.filename() == "3.txt" && file.parent_path().filename() == "level") {
            EXPECT_FALSE(t.ok) << file;
            EXPECT_NE(t.errors.find("boards[0].map[4]: the text form draws rows of 12 codes, found 11 codes"),
                      std::string::npos)
                << t.errors;
            ++broken;
            continue;
        }
        ASSERT_TRUE(t.ok) << file << "\n" << t.errors;
        LevelReport report;
        std::string canonical;
        ASSERT_TRUE(LevelText::formatJson(json, &canonical, report));
        EXPECT_EQ(t.json, canonical) << file;
        EXPECT_EQ(t.textAgain, t.text) << file;
    }
    EXPECT_EQ(broken, 1);
}

// What the text form has no words for travels as it stands: keys of its own, goal
// slots and tutorial steps of another shape, second codes out of reading order (and
// the layout's after them, which the grids can only carry right after the layout),
// a key twice in a row.
TEST(LevelTextTest, WhatHasNoWordsTravelsAsJson) {
    const std::string json =
        R"({"name": "notes", "movecount": 20.5,
        "targets": [{"count": 3, "target": 1}, {"target": 0, "count": 0}, {"target": 0, "count": 0}],
        "scores": [1, 2, 3], "colors": [1, 10, 2], "genkinds": [19, 5, 8191],
        "boards": [{"map": )" +
        std::string(R"([[1,1,1,1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1,1,1,1],
                   [1,1,1,1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1,1,1,1],
                   [1,1,1,1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1,1,1,1]])") +
        R"(, "layout": [[0,0,0,0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0,0,0,0],
                   [0,0,0,0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0,0,0,0],
                   [0,0,0,0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0,0,0,0]],
                   "map2": [3, 3, 1, 1, 1, 2], "layout2": [2, 2, 7], "link": 0, "note": true}],
        "tutorials": [{"num": [1, 1, 4], "key": "odd"}, {"num": [0, 1], "key": " spaced "}, {}],
        "scores": [4, 5, 6]})";
    const Trip t = roundTrip(json);
    ASSERT_TRUE(t.ok) << t.errors;
    LevelReport report;
    std::string canonical;
    ASSERT_TRUE(LevelText::formatJson(json, &canonical, report));
    EXPECT_EQ(t.json, canonical);
    for (const char* line :
         {"json \"name\" \"notes\"", "json \"movecount\" 20.5", "json \"targets\" [{\"count\":3",
          "json \"colors\" [1,10,2]", "generate drop 5 mask 8191", "json \"map2\" [3,3,1,1,1,2]",
          "json \"layout2\" [2,2,7]", "  link 0", "  json \"note\" true",
          "tutorial json {\"num\":[1,1,4],\"key\":\"odd\"}", "tutorial none", "scores 4 5 6"})
        EXPECT_NE(t.text.find(line), std::string::npos) << line << "\n" << t.text;
}

// Inputs the fuzzer found: each converts both ways and comes back the same.
TEST(LevelTextTest, WhatTheFuzzerFoundStaysMended) {
    const char* const levels[] = {
        "{}",  // the empty level
        R"({"boards": [{"map": [[1,1,1,1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1,1,1,1],
            [1,1,1,1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1,1,1,1],
            [1,1,1,1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1,1,1,1]]}]})",  // no layout
        R"({"scores": [94000, 1530009222222222222222222222222222222222222222222222222222, 0.1]})",
    };
    for (const char* json : levels) {
        const Trip t = roundTrip(json);
        ASSERT_TRUE(t.ok) << json << "\n" << t.errors;
        LevelReport report;
        std::string canonical;
        ASSERT_TRUE(LevelText::formatJson(json, &canonical, report));
        EXPECT_EQ(t.json, canonical);
    }
    // A board with a second layout (or map): the text form draws one of each, so
    // the converter refuses it and says why, instead of writing text it cannot read.
    const std::string row = "[0,0,0,0,0,0,0,0,0,0,0,0]";
    std::string grid = "[" + row;
    for (int r = 1; r < 9; ++r) grid += "," + row;
    grid += "]";
    for (const char* twice : {"layout", "map"}) {
        const std::string doubled = R"({"boards": [{"map": )" + grid + R"(, "layout": )" + grid + R"(, ")" +
                                    twice + R"(": )" + grid + "}]}";
        LevelReport refused("twice.txt");
        std::string text;
        EXPECT_FALSE(LevelText::toText(doubled, &text, refused)) << twice;
        EXPECT_NE(refused.firstError().find(std::string("a second '") + twice + "'"), std::string::npos)
            << refused.firstError();
    }
    // A line of nothing but a vertical tab is a blank line.
    LevelReport report;
    std::string json;
    ASSERT_TRUE(LevelText::toJson("moves 3\n\v\nscores 1 2 3\n", &json, report)) << report.firstError();
    EXPECT_EQ(json, "{\n  \"movecount\": 3,\n  \"scores\": [1, 2, 3]\n}\n");
}

// Every bit of both codes of a cell has a word; any pair of codes written as words
// reads back as the same pair.
TEST(LevelTextTest, EveryBitOfACellHasAWord) {
    std::vector<uint64_t> pairs;
    for (int bit = 0; bit < 64; ++bit) pairs.push_back(uint64_t{1} << bit);
    uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 2000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        pairs.push_back(x);
    }
    pairs.push_back(~uint64_t{0});
    for (CellLayer layer : {CellLayer::Map, CellLayer::Layout})
        for (uint64_t pair : pairs) {
            uint64_t back = 0;
            std::string why;
            const std::vector<std::string> words = leveltext::describeCell(layer, pair);
            ASSERT_TRUE(leveltext::readCell(layer, words, &back, &why)) << why;
            EXPECT_EQ(back, pair) << (layer == CellLayer::Map ? "map " : "layout ") << pair;
        }
}

// A level written by hand: the words mean the bits the format gives them.
TEST(LevelTextTest, AHandWrittenLevelReadsAsTheGameReadsItsJson) {
    const std::string text = R"(# two goals, a belt, and a bit of everything
moves 25
goal drops 2
goal tiles 6
goal none
scores 1000 2000 3000
colours red 10, blue 10, green 10, yellow 10
generate drop 5 columns 2-4 9
board
  map
    S S S S S S S S S S S S
    a > b o o o o o o o o o
    d < c o o o o W o o o o
    o o o o o o o o o o o o
    o o o o o o o o o o o o
    o o o o o o o o o o o o
    o o o o o o o o o o o o
    o o o o o o o o o o P Q
    D D D D D D D D D D D D
    S = cell, spawner
    a = cell, belt bottom>right
    > = cell, belt left>right
    b = cell, belt left>bottom
    c = cell, belt top>left
    < = cell, belt right>left
    d = cell, belt right>top
    o = cell
    W = cell, wall-up, wall-left, changer purple
    P = cell, portal-in 3, gravity from-right
    Q = cell, portal-out 3
    D = cell, drop-exit
  layout
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . . . r t t t . . . . .
    . . . . I I I . . . . .
    . . . . . . . . . . . .
    . . . . . . . m . . . .
    . . . . . . . . . . . .
    . . . . . . . . . . . .
    . = candy
    r = plain, red, frozen 2
    t = candy, tile 2
    I = candy, ice-cookie 1, tied 1, chained, chain-group 4
    m = lawnmower, facing down
end
tutorial swap at-place 3,3 3,4: Swap here!\nThen again.
)";
    LevelReport report;
    std::string json;
    ASSERT_TRUE(LevelText::toJson(text, &json, report)) << report.firstError();
    LevelInfo info;
    ASSERT_TRUE(info.initWithText(json, report)) << report.firstError();
    EXPECT_EQ(info.moveCount, 25);
    ASSERT_EQ(info.targetCount, 2);
    EXPECT_EQ(info.targets[0].id, 20);
    EXPECT_EQ(info.targets[1].id, 30);
    EXPECT_EQ(info.targets[1].remaining, 6);
    EXPECT_EQ(info.colorCount, 4);
    ASSERT_EQ(info.genCount, 2);
    EXPECT_EQ(info.genKinds[1], 19);
    EXPECT_EQ(info.genWeights[1], 5);
    for (int c = 0; c < kBoardCols; ++c) EXPECT_EQ(info.genColumns[1][c], (c >= 2 && c <= 4) || c == 9) << c;
    const BoardInfo& b = *info.boards[0];
    EXPECT_TRUE(b.cells[0][5].spawner);
    const int belts[2][3] = {{12, 1, 9}, {11, 2, 10}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(b.cells[r + 1][c].conveyer, belts[r][c]) << r + 1 << "," << c;
    ASSERT_EQ(b.conveyers.count(), 1);  // the six pieces make one closed belt
    EXPECT_EQ(b.conveyers[0].count(), 6);
    EXPECT_EQ(b.cells[2][7].walls, 3);
    EXPECT_EQ(b.cells[2][7].changerColor, 5);
    EXPECT_EQ(b.cells[7][10].holeIn, 3);
    EXPECT_EQ(b.cells[7][10].gravity, 8);
    EXPECT_EQ(b.cells[7][11].holeOut, 3);
    EXPECT_TRUE(b.cells[8][0].dropExit);
    const InitCandyInfo& r = b.initCandies[3][3];
    EXPECT_EQ(r.id, 1);
    EXPECT_EQ(r.color, 1);
    EXPECT_EQ(r.frozen, 2);
    EXPECT_EQ(b.initCandies[3][4].bottom, 3);  // tile of two layers
    const InitCandyInfo& ice = b.initCandies[4][5];
    EXPECT_EQ(ice.bottom, 5);
    EXPECT_EQ(ice.tied, 1);
    EXPECT_EQ(ice.chained, 1);
    EXPECT_EQ(ice.chainGroup, 4);
    EXPECT_EQ(b.initCandies[6][7].id, 27);
    EXPECT_EQ(b.initCandies[6][7].mowerDir, 4);
    ASSERT_EQ(info.tutorials.count(), 1);
    EXPECT_EQ(info.tutorials[0].kind, 1);
    EXPECT_STREQ(info.tutorials[0].getText(), "Swap here!\r\nThen again.");
}

// Texts with one fault each, and the line and words of what is said.
TEST(LevelTextTest, FaultsAreReportedWithTheirLine) {
    auto board = [](const std::string& mapLegend, const std::string& firstRow, const std::string& tail) {
        std::string t = "moves 5\nboard\nmap\n" + firstRow + "\n";
        for (int r = 1; r < 9; ++r) t += "o o o o o o o o o o o o\n";
        t += mapLegend + "layout\n";
        for (int r = 0; r < 9; ++r) t += ". . . . . . . . . . . .\n";
        return t + ". = candy\n" + tail;
    };
    const std::string row = "o o o o o o o o o o o o";
    struct Case {
        const char* what;
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"an unknown line", "moves 5\nspeed 3\n", "line 2: 'speed' starts no line"},
        {"moves without a number", "moves five\n", "line 1: 'moves' takes one whole number"},
        {"an unknown colour", "colours red 10, teal 5\n", "line 1: 'teal 5': a colour is its name"},
        {"a goal without a count", "goal drops\n", "line 1: a goal is 'goal NAME COUNT'"},
        {"a column off the grid", "generate drop 5 columns 3-12\n", "line 1: a generated kind is"},
        {"a tutorial without text", "tutorial swap at-place 1,1 1,2\n", "line 1: a tutorial step is"},
        {"an unknown feature", board("o = cell, sparkly\n", row, "end\n"),
         "line 13: 'sparkly' is no feature of a map cell"},
        {"a value out of range", board("o = cell, portal-in 64\n", row, "end\n"),
         "line 13: 'portal-in 64': portal-in takes a number from 1 to 63"},
        {"a field given twice", board("o = cell, gravity from-left, gravity from-right\n", row, "end\n"),
         "line 13: 'gravity from-right': the cell already has a gravity"},
        {"a symbol without a legend", board("o = cell\n", "o o o x o o o o o o o o", "end\n"),
         "line 4: 'x' (column 3) is not in the map's legend"},
        {"a short row", board("o = cell\n", "o o o o o o o o o o o", "end\n"),
         "line 4: a row has 12 symbols, found 11"},
        {"a symbol twice", board("o = cell\no = hole\n", row, "end\n"),
         "line 14: 'o' is in the legend twice"},
        {"a board without end", board("o = cell\n", row, ""), "line 2: the board has no 'end'"},
        {"second codes twice", board("o = cell, changer red\n", row, "json \"map2\" [0, 0, 1]\nend\n"),
         "line 2: the board's second codes come twice"},
        {"a second map", board("o = cell\n", row, "map\nend\n"), "line 25: the board has a second 'map'"},
        {"a broken json line", "json \"notes\" {oops\n", "line 1: '{oops' is no JSON value"},
    };
    for (const Case& c : cases) {
        LevelReport report("x.level");
        std::string out = "untouched";
        EXPECT_FALSE(LevelText::toJson(c.text, &out, report)) << c.what;
        EXPECT_EQ(out, "untouched") << c.what;
        EXPECT_NE(report.firstError().find(c.expected), std::string::npos)
            << c.what << ": " << report.firstError();
    }
}

TEST(LevelTextTest, TellsTheFormsApart) {
    EXPECT_FALSE(LevelText::isTextForm("  \n{\"movecount\": 1}"));
    EXPECT_TRUE(LevelText::isTextForm("# a level\nmoves 3\n"));
    LevelReport report;
    std::string out;
    EXPECT_FALSE(LevelText::toText("[1, 2]", &out, report));
    EXPECT_NE(report.firstError().find("expected the level to be a JSON object"), std::string::npos);
}

}  // namespace

// docs/level-format.md shows the example fixture as it stands, and its table of
// element codes gives each element the name the text form reads.
TEST(LevelTextDocsTest, TheDocumentedExampleAndElementNamesAreTheCodes) {
    const std::string docs = leveltest::readText(std::string(GLIMMERBY_SOURCE_DIR) + "/docs/level-format.md");
    const std::string example =
        leveltest::readText(std::string(GLIMMERBY_FIXTURE_DIR) + "/level/example.level");
    const size_t at = docs.find("### A complete example");
    ASSERT_NE(at, std::string::npos);
    const size_t block = docs.find("```text\n", at) + 8;
    EXPECT_EQ(docs.substr(block, docs.find("```\n", block) - block), example);

    LevelReport report("example.level");
    std::string json;
    ASSERT_TRUE(LevelText::toJson(example, &json, report)) << report.firstError();
    LevelChecker::checkLevel(json, report);
    EXPECT_TRUE(report.findings().empty()) << report.format(report.findings()[0]);

    for (const leveltext::NamedCode& e : leveltext::elementNames())
        EXPECT_NE(docs.find("| " + std::to_string(e.value) + " | `" + e.name + "` |"), std::string::npos)
            << e.value << " " << e.name;
}
