// The shape rules of a match, seen from one centre: which special a group earns,
// how many partners it counts, its square corner, its member order and the arms
// the hint display is told about. Pictures: 'C' the centre, 'x' a partner of the
// centre's colour, '.' anything else.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "board/CandyList.h"
#include "board/MatchShape.h"

namespace {

// Turns the drawn rows into the partner test that the shape functions ask for. Without a 'C' both
// centre fields stay -1; the table test checks for that before it goes on.
struct Picture {
    std::vector<std::string> rows;
    int centreRow = -1;
    int centreCol = -1;

    explicit Picture(std::vector<std::string> lines) : rows(std::move(lines)) {
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            // find gives the first 'C' of a row and a later row overwrites an earlier one, so a
            // picture should hold just one.
            const size_t c = rows[static_cast<size_t>(r)].find('C');
            if (c != std::string::npos) {
                centreRow = r;
                centreCol = static_cast<int>(c);
            }
        }
    }
    // Anything outside the picture is no partner, so runs also end at its edges. The centre does
    // not count as its own partner, since only 'x' does.
    bool isPartner(int row, int col) const {
        // Negative values must be refused before the casts below: as size_t, -1 would become a
        // huge index.
        if (row < 0 || col < 0 || row >= static_cast<int>(rows.size())) return false;
        const std::string& line = rows[static_cast<size_t>(row)];
        // The length is checked for the row in question, so rows of unequal length are allowed.
        return col < static_cast<int>(line.size()) && line[static_cast<size_t>(col)] == 'x';
    }
};

// Keeps the raw runs beside the shape because they can differ from what is reported: an arm too
// short to join is still counted in the runs.
struct Found {
    MatchRuns runs;
    MatchShape shape;
    std::string members;  // "row,col" of every member, the centre first
};

// Takes the steps in the order they depend on each other: runs from the partner test, the shape
// from the runs plus the partner test for diagonals, then the members from both.
Found examine(const Picture& p) {
    auto partner = [&p](int row, int col) { return p.isPartner(row, col); };
    Found f;
    f.runs = countMatchRuns(p.centreRow, p.centreCol, partner);
    f.shape = classifyMatch(p.centreRow, p.centreCol, f.runs, partner);
    // With no group, members stays empty, which is what the table expects for a pair.
    if (!f.shape.found()) return f;
    f.members = std::to_string(p.centreRow) + "," + std::to_string(p.centreCol);
    // The callback receives offsets from the centre and is not called for the centre itself, so
    // the centre is written first by hand. For "xCx" the centre 0,1 is followed by offsets (0, -1)
    // and (0, 1), giving "0,1 0,0 0,2".
    forEachMatchMember(f.runs, f.shape, [&](int dRow, int dCol) {
        f.members += " " + std::to_string(p.centreRow + dRow) + "," + std::to_string(p.centreCol + dCol);
    });
    return f;
}

// size and the number of listed members are separate expectations and may differ: seven in a row
// with an upper arm of two has size 7 but lists 9. corner is 0 without a square, else 1 up-left, 2
// up-right, 3 down-left, 4 down-right, as seen from the centre.
struct ShapeCase {
    const char* name;
    std::vector<std::string> picture;
    ConvertType type;
    int size;  // the result of a search without a member list
    int corner;
    const char* members;
    int arms[4];  // up, left, down, right as the hint display reads them
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

// The rows also fix which rule wins. Five in a line beats a crossing, a crossing beats a line of
// four, four beats a square, and a square beats a line of three. For the T with a bar of four, the
// bar is 1 left + centre + 2 right and the stem adds 2 below, so it is a Bomb of 6 and not
// striped. Reported arms leave out runs that do not join: in the plain line the single partner
// above shows as 0.
const ShapeCase kShapes[] = {
    {"three in a row from the middle", {"xCx"}, ConvertType::None, 3, 0, "0,1 0,0 0,2", {0, 1, 0, 1}},
    {"three in a row from its end", {"Cxx"}, ConvertType::None, 3, 0, "0,0 0,1 0,2", {0, 0, 0, 2}},
    {"three in a column", {"x", "C", "x"}, ConvertType::None, 3, 0, "1,0 0,0 2,0", {1, 0, 1, 0}},
    {"four in a row clears a column", {"xCxx"}, ConvertType::Vertical, 4, 0, "0,1 0,0 0,2 0,3", {0, 1, 0, 2}},
    {"four in a column clears a row",
     {"C", "x", "x", "x"},
     ConvertType::Horizontal,
     4,
     0,
     "0,0 1,0 2,0 3,0",
     {0, 0, 3, 0}},
    {"five in a row", {"xxCxx"}, ConvertType::Rainbow, 5, 0, "0,2 0,0 0,1 0,3 0,4", {0, 2, 0, 2}},
    {"five in a row takes an arm of two, not an arm of one",
     {"..x..", "..x..", "xxCxx", "..x.."},
     ConvertType::Rainbow,
     7,
     0,
     "2,2 2,0 2,1 2,3 2,4 0,2 1,2",
     {2, 2, 0, 2}},
    {"five across five lists the row, then the upper and lower arms",
     {"..x..", "..x..", "xxCxx", "..x..", "..x.."},
     ConvertType::Rainbow,
     9,
     0,
     "2,2 2,0 2,1 2,3 2,4 0,2 1,2 3,2 4,2",
     {2, 2, 2, 2}},
    {"five in a column takes its left arm of two, not its right arm of one",
     {"..x.", "..x.", "xxCx", "..x.", "..x."},
     ConvertType::Rainbow,
     7,
     0,
     "2,2 0,2 1,2 3,2 4,2 2,0 2,1",
     {2, 2, 2, 0}},
    {"seven in a row counts only the row but lists an arm",
     {"...x...", "...x...", "xxxCxxx"},
     ConvertType::Rainbow,
     7,
     0,
     "2,3 2,0 2,1 2,2 2,4 2,5 2,6 0,3 1,3",
     {2, 3, 0, 3}},
    {"an L seen from its corner is a bomb",
     {"x..", "x..", "Cxx"},
     ConvertType::Bomb,
     5,
     0,
     "2,0 0,0 1,0 2,1 2,2",
     {2, 0, 0, 2}},
    {"the same L seen from an end is a line",
     {"C..", "x..", "xxx"},
     ConvertType::None,
     3,
     0,
     "0,0 1,0 2,0",
     {0, 0, 2, 0}},
    {"a T from the middle of its bar",
     {"xCx", ".x.", ".x."},
     ConvertType::Bomb,
     5,
     0,
     "0,1 1,1 2,1 0,0 0,2",
     {0, 1, 2, 1}},
    {"a T whose stem is four long",
     {"xCx", ".x.", ".x.", ".x."},
     ConvertType::Bomb,
     6,
     0,
     "0,1 1,1 2,1 3,1 0,0 0,2",
     {0, 1, 3, 1}},
    {"a T with a bar of four",
     {"xCxx", ".x..", ".x.."},
     ConvertType::Bomb,
     6,
     0,
     "0,1 1,1 2,1 0,0 0,2 0,3",
     {0, 1, 2, 2}},
    {"a cross", {".x.", "xCx", ".x."}, ConvertType::Bomb, 5, 0, "1,1 0,1 2,1 1,0 1,2", {1, 1, 1, 1}},
    {"a square seen from its top left",
     {"Cx", "xx"},
     ConvertType::Minibomb,
     4,
     4,
     "0,0 1,0 0,1 1,1",
     {0, 0, 1, 1}},
    {"a square seen from its bottom right",
     {"xx", "xC"},
     ConvertType::Minibomb,
     4,
     1,
     "1,1 0,1 1,0 0,0",
     {1, 1, 0, 0}},
    {"a square seen from its bottom left",
     {"xx", "Cx"},
     ConvertType::Minibomb,
     4,
     2,
     "1,0 0,0 1,1 0,1",
     {1, 0, 0, 1}},
    {"a square seen from its top right",
     {"xC", "xx"},
     ConvertType::Minibomb,
     4,
     3,
     "0,1 1,1 0,0 1,0",
     {0, 1, 1, 0}},
    {"a square with a line of three through the centre is a minibomb",
     {"xx.", "xCx"},
     ConvertType::Minibomb,
     4,
     1,
     "1,1 0,1 1,0 1,2 0,0",
     {1, 1, 0, 1}},
    {"up-left wins over up-right",
     {"xxx", "xCx"},
     ConvertType::Minibomb,
     4,
     1,
     "1,1 0,1 1,0 1,2 0,0",
     {1, 1, 0, 1}},
    {"up-right wins over the lower corners",
     {".xx", ".Cx", "xxx"},
     ConvertType::Minibomb,
     4,
     2,
     "1,1 0,1 2,1 1,2 0,2",
     {1, 0, 1, 1}},
    {"a line of four with a square attached stays striped",
     {"xx..", "Cxxx"},
     ConvertType::Vertical,
     4,
     0,
     "1,0 1,1 1,2 1,3",
     {0, 0, 0, 3}},
    {"a line of four seen from inside the square stays striped",
     {"xx..", "xCxx"},
     ConvertType::Vertical,
     4,
     0,
     "1,1 1,0 1,2 1,3",
     {0, 1, 0, 2}},
    {"a plain line lists only its own run",
     {".x.", "xCx"},
     ConvertType::None,
     3,
     0,
     "1,1 1,0 1,2",
     {0, 1, 0, 1}},
    {"two lone partners make nothing", {"x.", "Cx"}, ConvertType::None, 0, 0, "", {0, 0, 0, 0}},
    {"a pair makes nothing", {"Cx"}, ConvertType::None, 0, 0, "", {0, 0, 0, 0}},
};

// The shape functions need no board, only a partner test, so the plain parameter fixture is
// enough.
class MatchShapeTable : public testing::TestWithParam<ShapeCase> {};

TEST_P(MatchShapeTable, ClassifiesAndListsMembers) {
    const ShapeCase& c = GetParam();
    const Picture picture(c.picture);
    // Stops on a picture drawn without a 'C', whose centre of -1 would make the remaining checks
    // meaningless.
    ASSERT_GE(picture.centreRow, 0) << c.name;
    const Found f = examine(picture);
    EXPECT_EQ(f.shape.type, c.type) << c.name;
    // Compared apart from members, because a square with a line of three through its centre has
    // size 4 while five members are listed.
    EXPECT_EQ(f.shape.size(), c.size) << c.name;
    EXPECT_EQ(f.shape.corner, c.corner) << c.name;
    EXPECT_EQ(f.members, c.members) << c.name;

    int info[MatchInfo::kSize];
    // No expected position, arm or corner is -7, so a slot that still holds it was not written.
    std::fill(info, info + MatchInfo::kSize, -7);
    // Called for pictures without a group too. Row and column are then still filled in and the
    // arms are 0, even where the raw runs are not: the two lone partners have one run up and one
    // right.
    fillMatchInfo(picture.centreRow, picture.centreCol, f.runs, f.shape, info);
    EXPECT_EQ(info[MatchInfo::row], picture.centreRow) << c.name;
    EXPECT_EQ(info[MatchInfo::col], picture.centreCol) << c.name;
    EXPECT_EQ(info[MatchInfo::up], c.arms[0]) << c.name;
    EXPECT_EQ(info[MatchInfo::left], c.arms[1]) << c.name;
    EXPECT_EQ(info[MatchInfo::down], c.arms[2]) << c.name;
    EXPECT_EQ(info[MatchInfo::right], c.arms[3]) << c.name;
    EXPECT_EQ(info[MatchInfo::diagonal], c.corner) << c.name;
    EXPECT_EQ(info[MatchInfo::source], -7) << c.name << ": where the swap forms the group is not ours to say";
}

INSTANTIATE_TEST_SUITE_P(Shapes, MatchShapeTable, testing::ValuesIn(kShapes));

// Every run stops at the first cell that is not a partner, so a gap ends a line
// even when more partners stand behind it.
TEST(MatchRuns, StopAtTheFirstGap) {
    // Left of the centre stands one 'x' before a gap, right of it two, and the partners beyond
    // those gaps must not count. Below, the run ends at the empty third row, so the 'x' in the
    // fourth is ignored. The centre is in the top row, which makes the upward run 0.
    const Picture p({"x.xCxx.x", "...x....", "........", "...x...."});
    auto partner = [&p](int row, int col) { return p.isPartner(row, col); };
    const MatchRuns runs = countMatchRuns(p.centreRow, p.centreCol, partner);
    EXPECT_EQ(runs.left, 1);
    EXPECT_EQ(runs.right, 2);
    EXPECT_EQ(runs.up, 0);
    EXPECT_EQ(runs.down, 1);
}

}  // namespace
