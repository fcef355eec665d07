// The grid: building a board from its level (cells, portals, sources, background
// pieces, initial elements), the queries every board rule uses, hits on the cell
// itself, and the fixture that the board scenario tests stand on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardFixture.h"
#include "board/BoardInvariants.h"
#include "board/BoardServices.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"
#include "candies/SpawnManager.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "support/Math.h"

namespace {

using testing_support::BoardFixture;
using testing_support::BoardSketch;
using testing_support::LevelSketch;
using testing_support::StandInElement;

// Cell codes of the level format.
constexpr int kCell = 1;
// The codes are single bits joined with |, so one cell can carry several: kCell | kDropExit |
// kSpawner is 1 + 8 + 4 = 13.
constexpr int kSpawner = 4;
constexpr int kDropExit = 8;
// A code can give a cell a wall only on its upper or left edge. A right or bottom wall is written
// on the neighbour that shares the edge, so a wall under (0, 1) goes into the code of (1, 1).
constexpr int kWallUp = 16;
constexpr int kWallLeft = 32;
// The entrance number starts at bit 8 and the exit number at bit 14, which leaves six bits for
// each. A number above 63 would spill into the next field.
constexpr int holeIn(int n) { return n << 8; }
constexpr int holeOut(int n) { return n << 14; }
// The value uses the side bits that hasWall takes (1 up, 2 left, 4 down, 8 right) and names the
// side the candies come from. gravity(4) therefore means candies rising from the row below.
constexpr int gravity(int g) { return g << 20; }
constexpr int groundSize(int n) { return n << 24; }
// The shift is done unsigned because types from 8 up reach the sign bit: 12 << 28 does not fit in
// an int. The 1u is kCell, so the result is a complete cell code, not a flag to add to one.
int belt(int type) { return static_cast<int>((static_cast<unsigned>(type) << 28) | 1u); }

// Layout codes.
constexpr int element(int id, int color = 0, int level = 0) { return id | (color << 8) | (level << 24); }
// This fills the whole id byte, so fields above it, such as a curtain or a block area, can still
// be added with | while the cell gets no candy.
constexpr int kNothing = 255;

constexpr float kCellSize = 75.0f;  // the play field's default cell

// Adds helpers that turn the nodes of a layer into sorted text, so that a whole set of pieces can
// be compared at once.
class BoardGridTest : public BoardFixture {
protected:
    // Loads with the grid's own layout documents in front of the shipped ones.
    bool loadWithPieces(const LevelSketch& sketch) {
        // The folder has to be in front before load runs, because the cell pieces are made while
        // the boards are built.
        searchFirst("board/grid_assets");
        return load(sketch);
    }
    // Looks the cell up in the current board on each call. A pointer kept from before an unload or
    // TearDown belongs to a board that has been taken down.
    Cell* cell(int r, int c) const { return board->getCell(r, c); }

    // Pieces of one of the play field's layers whose name starts with prefix,
    // as "name @ (x, y)".
    std::vector<std::string> piecesIn(int z, const std::string& prefix) const {
        // Reads the children of one layer, keeps those with the prefix and cuts the prefix off:
        // "match/images/board/wall_3.png" becomes "3.png @ (x, y)".
        std::vector<std::string> out;
        for (const engine::Node* n : layer->getLayer(z)->getChildren()) {
            // rfind with position 0 can match only at the start of the name, so this is a
            // starts-with test that does not search the rest.
            if (n->getName().rfind(prefix, 0) != 0) continue;
            char buf[160];
            // The position is written with %g, as in at(), so both sides of a comparison are
            // rounded to the same six significant digits.
            std::snprintf(buf, sizeof buf, "%s @ (%g, %g)", n->getName().substr(prefix.size()).c_str(),
                          n->getPosition().x, n->getPosition().y);
            out.emplace_back(buf);
        }
        // Sorting makes the result independent of the order in which the pieces were added. A list
        // compared with it must be sorted the same way.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Row and column are floats so that edges and corners can be named as well: (0.5, 0.5) is the
    // corner shared by cells (0, 0) and (1, 1).
    std::string at(float row, float col) const {
        const engine::Vec2 p = board->getCellPos(row, col);
        char buf[64];
        std::snprintf(buf, sizeof buf, "(%g, %g)", p.x, p.y);
        return buf;
    }
};

// ---- the fixture itself

TEST_F(BoardGridTest, FixtureBuildsTheLevelsCandiesAndReadsThemBack) {
    // The hole stands in both pictures: '.' in the map means no cell, and '.' in the layout puts
    // nothing there.
    LevelSketch sketch = LevelSketch::single({"ooo", "o.o"}, {"123", "4.5"});
    ASSERT_TRUE(load(sketch)) << loadError;
    EXPECT_EQ(candyText(), "1 2 3\n4 . 5");
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));

    // Nothing steps the director after this, so the text read back is what was put down, with no
    // match or refill in between.
    ASSERT_TRUE(setCandies("2 _ 3\n1 . 7"));
    EXPECT_EQ(candyText(), "2 _ 3\n1 . 7");
    EXPECT_EQ(candyAt(0, 0)->row, 0);
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));

    stockPool(CandyType::Tile, 1);
    stockPool(CandyType::Frozen, 1);
    stockPool(CandyType::Chained, 1);
    putBottom(1, 2, CandyKind(CandyType::Tile, CandyColor::None, 2));
    // The order of the two calls is the order of the stack, so the frost comes first in "t48+t50".
    // The level given to each does not show in the text.
    putTop(0, 1, CandyKind(CandyType::Frozen, CandyColor::None, 1));
    putTop(0, 1, CandyKind(CandyType::Chained, CandyColor::None, 1));
    EXPECT_EQ(bottomText(), "_ _ _\n_ . t46");
    EXPECT_EQ(topText(), "_ t48+t50 _\n_ . _");
    // Only the flag is changed, and the candy keeps its slot. The text marks it with '*', and the
    // flag is put back before the board is taken down.
    candyAt(0, 2)->destroying = true;
    EXPECT_EQ(candyText(), "2 _ 3*\n1 . 7");
    candyAt(0, 2)->destroying = false;
}

// The board is damaged by hand and then read by the checker. Slots are examined from left to
// right, which fixes the order of the faults.
TEST_F(BoardGridTest, InvariantCheckNamesAMisplacedOrDoubledElement) {
    ASSERT_TRUE(load(LevelSketch::single({"oo"}, {"12"}))) << loadError;
    CandySprite* a = candyAt(0, 0);
    // With col set to 1 the element disagrees with its old slot (0, 0) and agrees with the new
    // one, so the second slot is faulted as a duplicate, not as a wrong position.
    a->col = 1;
    board->candies[0][1] = a;  // the same element in two slots, one of them wrong
    const std::vector<std::string> faults = testing_support::checkBoardInvariants(*board);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0], "candy at (0, 0) says it is at (0, 1)");
    EXPECT_EQ(faults[1], "candy at (0, 1) also stands as candy at (0, 0)");
    a->col = 0;
    board->candies[0][1] = nullptr;
    // The busy count is a tally of locks, so a value below zero means more were released than
    // taken. The check fails on that even when the slots are in order.
    board->busyCount = -1;
    EXPECT_FALSE(testing_support::boardInvariantsHold(*board));
    board->busyCount = 0;
}

// A slot must let go of an element whose life is over: the element flies to its
// goal and then waits in its pool, from where the next spawn hands it to another
// cell while the stale slot would still name it.
TEST_F(BoardGridTest, InvariantCheckNamesASlotLeftNamingAnElementOutOfPlay) {
    LevelSketch plan = LevelSketch::single({"ooo"}, {"123"});
    // The second board is needed at the end of the test, where an element has to claim a board
    // other than the one whose slot holds it. Pushing a vector's own element is allowed: push_back
    // copes with the reallocation.
    plan.boards.push_back(plan.board());
    ASSERT_TRUE(load(plan)) << loadError;
    CandySprite* extra = put(0, 0, CandyKind(CandyType::ExtraMove, CandyColor::None, 2));
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
    // Its end of life runs while the slot still names it: first the flight to the
    // moves counter, then the pool.
    extra->onDestroy(false, false);
    // onDestroy was called directly, without whatever normally frees the slot first, so the slot
    // still names the element and the checker has something to find.
    ASSERT_EQ(board->getCandy(0, 0), extra);
    EXPECT_EQ(testing_support::checkBoardInvariants(*board),
              std::vector<std::string>{"candy at (0, 0) has ended its life"});
    // Two seconds cover the flight, after which the element is in its pool. The same stale slot is
    // now reported with different words.
    stepSeconds(2.0f);
    ASSERT_TRUE(SpawnManager::getInstance()->isPooled(extra));
    EXPECT_EQ(testing_support::checkBoardInvariants(*board),
              std::vector<std::string>{"candy at (0, 0) is back in its pool"});
    board->setCandy(0, 0, nullptr);
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));

    // An element that lives on the other board.
    CandySprite* two = candyAt(0, 1);
    // Only the back pointer is changed. The slot, row and column still agree, so exactly one fault
    // is expected.
    two->board = boards()[1];
    EXPECT_EQ(testing_support::checkBoardInvariants(*board),
              std::vector<std::string>{"candy at (0, 1) is on another board"});
    two->board = board;
}

// settle is used twice, first to fill an empty board and then to clear a match and refill it.
TEST_F(BoardGridTest, FixtureSettlesOnlyWhenTheBoardIsFullAgain) {
    // filled puts nothing on the cells, so the candies seen after the first settle all came from
    // refills.
    ASSERT_TRUE(load(LevelSketch::filled(3, 2))) << loadError;
    ASSERT_TRUE(settle());
    EXPECT_EQ(candyText().find('_'), std::string::npos) << candyText();
    // Column 0 holds 1, 1, 1 and matches. Column 1 holds 2, 3, 2 and does not, and no row has
    // three cells, so this layout starts with a single match.
    ASSERT_TRUE(setCandies("1 2\n1 3\n1 2"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(candyText().find('_'), std::string::npos) << "the matched column is refilled: " << candyText();
    EXPECT_GT(level->score, 0);
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

// parseToken is a free function that needs no board, so this is a plain TEST without the fixture.
TEST(BoardTextTest, TokensReadBackAsTheirKinds) {
    struct Case {
        const char* token;
        CandyKind kind;
    };
    // The rainbow has no colour, while the firework carries a colour value of its own. Both come
    // from a bare letter, so the parser has to supply that difference.
    const Case cases[] = {
        {"4", CandyKind(CandyType::Color, CandyColor::Color4)},
        {"H2", CandyKind(CandyType::Horizontal, CandyColor::Color2)},
        {"V7", CandyKind(CandyType::Vertical, CandyColor::Color7)},
        {"B1", CandyKind(CandyType::Bomb, CandyColor::Color1)},
        {"M3", CandyKind(CandyType::Minibomb, CandyColor::Color3)},
        {"R", CandyKind(CandyType::Rainbow)},
        {"F", CandyKind(CandyType::Firework, CandyColor::Firework)},
        {"t18", CandyKind(CandyType::Stone)},
        {"t2:4", CandyKind(CandyType::Marked, CandyColor::Color4)},
    };
    for (const Case& c : cases) {
        CandyKind kind;
        ASSERT_TRUE(testing_support::parseToken(c.token, &kind)) << c.token;
        EXPECT_EQ(kind, c.kind) << c.token;
    }
    CandyKind kind;
    // Colours end at 7, which rules out "8" and "H9", and "t0" and "t53" are type numbers it
    // refuses. "_" is refused too: it describes an empty cell, not a kind, and setCandies deals
    // with it.
    for (const char* bad : {"", "8", "H9", "t0", "t53", "x", "_"})
        EXPECT_FALSE(testing_support::parseToken(bad, &kind)) << bad;
}

// ---- candy sources

struct SourceCase {
    // One small board and one question about it. The text is shown when the case fails, the codes
    // replace or add to the picture, and row and col pick the cell that is asked.
    const char* what;
    std::vector<std::string> map;
    std::vector<std::array<int, 3>> codes;
    int row, col;
    bool isSource;
};

TEST_F(BoardGridTest, SourceCellsAreThoseNothingUpstreamCanFeed) {
    // These are named after the side the candies come from, not the way they move. With down they
    // rise, so the source is in the last row; with left it is in column 0.
    const int down = gravity(4);
    const int left = gravity(2);
    const int right = gravity(8);
    // Below a solid gap the three cells of the row above decide. In "ooo", "o.o", "ooo" the cell
    // (2, 1) can be fed from (1, 0) or (1, 2) and is no source. In ".o.", "...", ".o." that row is
    // empty, so it is one, although (0, 1) exists. Pass-through holes are looked through, straight
    // up, to a cell or the edge.
    const SourceCase cases[] = {
        {"row 0, falling down", {"o", "o"}, {}, 0, 0, true},
        {"below an existing cell", {"o", "o"}, {}, 1, 0, false},
        {"a spawner anywhere", {"o", "S"}, {}, 1, 0, true},
        {"below a solid gap with cells diagonally above", {"ooo", "o.o", "ooo"}, {}, 2, 1, false},
        {"below a solid gap, nothing diagonally above", {".o.", "...", ".o."}, {}, 2, 1, true},
        {"below a solid gap, a diagonal cell on the right", {"..", ".o", "o."}, {}, 2, 0, false},
        {"below a solid gap, a diagonal cell on the left", {"..", "o.", ".o"}, {}, 2, 1, false},
        {"below pass-through holes reaching row 0", {"p", "p", "p", "o"}, {}, 3, 0, true},
        {"below pass-through holes ending at a cell", {"o", "p", "p", "p", "o"}, {}, 4, 0, false},
        {"a portal exit in row 0",
         {"oo"},
         {{0, 0, kCell | holeOut(1)}, {0, 1, kCell | holeIn(1)}},
         0,
         0,
         false},
        {"an exit without entrance loses its number", {"o"}, {{0, 0, kCell | holeOut(1)}}, 0, 0, true},
        {"a gravity that feeds nothing", {"o"}, {{0, 0, kCell | gravity(3)}}, 0, 0, false},
        {"rising, the last row", {"o", "o"}, {{0, 0, kCell | down}, {1, 0, kCell | down}}, 1, 0, true},
        {"rising, above a cell", {"o", "o"}, {{0, 0, kCell | down}, {1, 0, kCell | down}}, 0, 0, false},
        {"from the left, column 0", {"oo"}, {{0, 0, kCell | left}, {0, 1, kCell | left}}, 0, 0, true},
        {"from the left, column 1", {"oo"}, {{0, 0, kCell | left}, {0, 1, kCell | left}}, 0, 1, false},
        {"from the right, the last column",
         {"oo"},
         {{0, 0, kCell | right}, {0, 1, kCell | right}},
         0,
         1,
         true},
        {"from the right, column 0", {"oo"}, {{0, 0, kCell | right}, {0, 1, kCell | right}}, 0, 0, false},
        // A board whose cells start lower down ends at its own last row.
        {"rising, a lower board's last row", {}, {{3, 0, kCell | down}, {4, 0, kCell | down}}, 4, 0, true},
        {"rising, a lower board's first row", {}, {{3, 0, kCell | down}, {4, 0, kCell | down}}, 3, 0, false},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.what);
        LevelSketch sketch = LevelSketch::single(c.map, {});
        // Codes win over the picture. The last two cases have no picture at all, so their board
        // consists of the coded cells in rows 3 and 4.
        sketch.board().mapCodes = c.codes;
        ASSERT_TRUE(load(sketch)) << loadError;
        EXPECT_EQ(cell(c.row, c.col)->isSource, c.isSource);
        // The flag and the source object are set separately visible, so both are checked: a
        // flagged cell without a source would get no candies.
        EXPECT_EQ(cell(c.row, c.col)->source != nullptr, c.isSource) << "the play field's candy source";
        // A fresh fixture for each case takes the old board down and seeds the generator again.
        // The calls must stay paired in this order, since the test framework runs its own TearDown
        // after the last SetUp.
        TearDown();
        SetUp();
    }
}

// Disabling and enabling are checked as a pair: what the first takes away, the second has to give
// back.
TEST_F(BoardGridTest, DisablingTheBoardEndsItsSources) {
    ASSERT_TRUE(load(LevelSketch::filled(2, 2))) << loadError;
    ASSERT_TRUE(cell(0, 1)->isSource);
    // One source for each of the two columns, in row 0. The cells of row 1 are fed from above.
    EXPECT_EQ(sources().count(), 2);
    enableBoard(board, false);
    EXPECT_FALSE(cell(0, 1)->isSource);
    EXPECT_EQ(cell(0, 1)->source, nullptr);
    EXPECT_EQ(sources().count(), 0);
    EXPECT_FALSE(cell(0, 1)->isEnabled());
    EXPECT_EQ(board->busyCount, 1) << "a disabled board stays locked";
    // Enabling releases the one lock that disabling took, so the busy count returns from 1 to 0. A
    // loop that waits for a board that is not busy depends on that balance.
    enableBoard(board, true);
    EXPECT_TRUE(cell(0, 1)->isSource);
    EXPECT_EQ(sources().count(), 2);
    EXPECT_EQ(board->busyCount, 0);
}

// A level moves on to its next board while the old one may still be busy: a
// bomb's late blast can land on it during the change, and the candies it breaks
// end their lives after the board has been disabled. Their slots are freed all the
// same: a slot left naming a candy back in its pool made the board hand that candy
// back a second time when it was destroyed (heap corruption at the level's end).
TEST_F(BoardGridTest, CandiesBrokenAroundABoardChangeLeaveTheirSlots) {
    // The two cases differ only in whether the hit comes before or after the change. In both, the
    // candy's life ends on a board that is already disabled.
    struct Case {
        const char* what;
        bool hitBeforeDisabling;
    };
    for (const Case& c :
         {Case{"hit, then the board is disabled", true}, Case{"hit on the disabled board", false}}) {
        SCOPED_TRACE(c.what);
        LevelSketch plan = LevelSketch::single({"ooo"}, {"123"});
        plan.board().link = 1;
        // The copy is taken after link is set, so both boards carry the same link value.
        plan.boards.push_back(plan.board());
        ASSERT_TRUE(load(plan)) << loadError;
        // The pointer is kept through the whole change, because later the slot should be empty and
        // the candy can no longer be reached through the board.
        CandySprite* candy = candyAt(0, 1);
        ASSERT_NE(candy, nullptr);
        if (c.hitBeforeDisabling)
            candy->destroy(7, ExplosionReason::Bomb, 0, false, ExplosionReason::Match, CandyColor::None);
        // The old board is disabled before the next one is enabled, and `board` goes on naming the
        // old one, so the checks below look at the board that was left.
        enableBoard(board, false);
        enableBoard(boards()[1], true);
        if (!c.hitBeforeDisabling)
            candy->destroy(7, ExplosionReason::Bomb, 0, false, ExplosionReason::Match, CandyColor::None);
        // Half a second of real frames lets the candy finish being destroyed and reach its pool.
        stepSeconds(0.5f);
        EXPECT_TRUE(SpawnManager::getInstance()->isPooled(candy));
        // Being pooled is not enough: the slot must be empty too, or taking the board down would
        // return the same candy again.
        EXPECT_EQ(board->getCandy(0, 1), nullptr);
        EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
        EXPECT_EQ(board->getCandy(0, 0)->kind.color, CandyColor::Color1) << "its neighbours stay";
        TearDown();  // the old board hands its elements back: each of them once
        SetUp();
    }
}

TEST_F(BoardGridTest, ABoardAwayFromTheCornerIsEnabledWhole) {
    // Six empty strings are rows of holes, and ten dots move the first cell to column 10. The
    // board's extent therefore starts at (6, 10), and loops that assumed (0, 0) would miss cells
    // here.
    LevelSketch sketch = LevelSketch::single({"", "", "", "", "", "", "..........ooo", "..........ooo"}, {});
    ASSERT_TRUE(load(sketch)) << loadError;
    ASSERT_EQ(board->info.minRow, 6);
    ASSERT_EQ(board->info.minCol, 10);
    for (int r = 6; r <= 7; ++r)
        for (int c = 10; c <= 11; ++c) {
            EXPECT_TRUE(cell(r, c)->isEnabled()) << r << "," << c;
            EXPECT_EQ(cell(r, c)->isSource, r == 6) << r << "," << c;
        }
    // Only row 6 has nothing above that could feed it, so there is one source in each of columns
    // 10 and 11.
    EXPECT_EQ(sources().count(), 2);
}

// ---- portals

TEST_F(BoardGridTest, PortalsLinkToTheFirstPartnerAndLoseAnUnmatchedNumber) {
    // Number 1 has one entrance and two exits, number 2 has an entrance without an exit, and
    // number 3 has an exit without an entrance.
    LevelSketch sketch = LevelSketch::filled(3, 3);
    sketch.board().mapCodes = {{0, 0, kCell | holeIn(1)},
                               {1, 2, kCell | holeOut(1)},
                               {2, 0, kCell | holeOut(1)},
                               {0, 2, kCell | holeIn(2)},
                               {2, 2, kCell | holeOut(3)}};
    ASSERT_TRUE(loadWithPieces(sketch)) << loadError;
    // Going row by row, (1, 2) is met before (2, 0), so the entrance leads there, even though both
    // exits have the same number.
    EXPECT_EQ(cell(0, 0)->holeExit, cell(1, 2)) << "the first exit row by row";
    EXPECT_EQ(cell(1, 2)->holeEntrance, cell(0, 0));
    // The second exit still points back at the entrance, so following holeEntrance and then
    // holeExit from (2, 0) ends at (1, 2), not where it began.
    EXPECT_EQ(cell(2, 0)->holeEntrance, cell(0, 0));
    // The number itself is set to 0, not just the link, so code that tests info.holeIn sees an
    // ordinary cell.
    EXPECT_EQ(cell(0, 2)->info.holeIn, 0);
    EXPECT_EQ(cell(0, 2)->holeExit, nullptr);
    EXPECT_EQ(cell(2, 2)->info.holeOut, 0);
    EXPECT_NE(cell(0, 0)->findNode("match/elems/hole_in.csb"), nullptr);
    EXPECT_NE(cell(1, 2)->findNode("match/elems/hole_out.csb"), nullptr);
    EXPECT_EQ(cell(0, 2)->findNode("match/elems/hole_in.csb"), nullptr) << "no marker for a dropped number";
    EXPECT_EQ(cell(2, 2)->findNode("match/elems/hole_out.csb"), nullptr);
}

// ---- walls

TEST_F(BoardGridTest, WallsBlockSideNeighboursOnlyWhenAsked) {
    LevelSketch sketch = LevelSketch::filled(3, 3);
    // The single code gives (1, 1) an upper and a left wall. The checks below also read them from
    // the other side, as the bottom wall of (0, 1) and the right wall of (1, 0).
    sketch.board().mapCodes = {{1, 1, kCell | kWallUp | kWallLeft}};
    ASSERT_TRUE(load(sketch)) << loadError;
    const Cell* upper = cell(0, 1);
    const Cell* middle = cell(1, 1);
    EXPECT_TRUE(upper->hasBottomWall());
    EXPECT_TRUE(upper->hasWall(4));
    // The argument is a mask of sides, 1 up, 2 left, 4 down and 8 right, and the answer is true
    // when one of them has a wall. This mask leaves out the one side that has it.
    EXPECT_FALSE(upper->hasWall(1 | 2 | 8));
    EXPECT_TRUE(cell(1, 0)->hasRightWall());
    EXPECT_TRUE(middle->hasWall(1));
    EXPECT_TRUE(middle->hasWall(2));
    EXPECT_FALSE(middle->hasWall(4 | 8));

    // The last argument chooses whether walls count. With true the walled neighbour is reported as
    // null, the same answer as for a place off the grid, so a caller cannot tell the two apart.
    EXPECT_EQ(board->getNeighborCell(upper, pro::Direction8::Down, true), nullptr);
    EXPECT_EQ(board->getNeighborCell(upper, pro::Direction8::Down, false), middle);
    EXPECT_EQ(board->getNeighborCell(cell(1, 0), pro::Direction8::Right, true), nullptr);
    EXPECT_EQ(board->getNeighborCell(cell(0, 2), pro::Direction8::DownLeft, true), middle)
        << "diagonals ignore walls";
    // The edge of the grid stops the query even when walls are ignored.
    EXPECT_EQ(board->getNeighborCell(cell(0, 0), pro::Direction8::Up, false), nullptr) << "off the grid";
}

TEST_F(BoardGridTest, WallPicturesJoinTheWallsMeetingAtEachCorner) {
    LevelSketch sketch = LevelSketch::single({"ooo.", "ooo.", "ooo."}, {});
    sketch.board().mapCodes = {
        {1, 1, kCell | kWallUp | kWallLeft},  // 3 at its own corner; 8 right of it, 4 below it
        {0, 2, kCell | kWallUp},              // 2, and 8 for the missing cell to its right
        {8, 0, kCell | kWallLeft},            // last grid row: 1 and an extra 4 below
        {0, 11, kCell | kWallUp},             // last grid column: 2 and an extra 8 to the right
    };
    ASSERT_TRUE(load(sketch)) << loadError;
    // The number in a picture's name adds up the wall arms that leave its corner: 1 down, 2 right,
    // 4 up, 8 left. Cell (1, 1) has a left wall running down and an upper wall running right from
    // its top-left corner, giving 1 + 2 = 3 at (0.5, 0.5). The far ends of those walls give the 4
    // and the 8.
    const std::vector<std::string> expected = {
        "1.png @ " + at(7.5f, -0.5f), "2.png @ " + at(-0.5f, 1.5f),  "2.png @ " + at(-0.5f, 10.5f),
        "3.png @ " + at(0.5f, 0.5f),  "4.png @ " + at(1.5f, 0.5f),   "4.png @ " + at(8.5f, -0.5f),
        "8.png @ " + at(-0.5f, 2.5f), "8.png @ " + at(-0.5f, 11.5f), "8.png @ " + at(0.5f, 1.5f),
    };
    // piecesIn returns its strings in sorted order, so the expected ones are sorted too and can
    // stay grouped by number above.
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(piecesIn(BoardServices::kZWalls, "match/images/board/wall_"), sorted);
    // Each wall picture is scaled by cell size over 164, about 0.457 for a cell of 75.
    for (const engine::Node* n : layer->getLayer(BoardServices::kZWalls)->getChildren())
        EXPECT_FLOAT_EQ(n->getScale(), kCellSize / 164.0f);

    // The missing cell right of (0, 2) carries the wall piece but is never enabled.
    const Cell* missing = cell(0, 3);
    ASSERT_FALSE(missing->exists());
    // The one node is the 8.png at the corner (-0.5, 2.5), the top-left corner of this cell.
    // Having a node does not make it a cell: border and plate are absent.
    EXPECT_EQ(missing->nodes.count(), 1);
    EXPECT_FALSE(missing->isEnabled());
    EXPECT_TRUE(cell(0, 2)->isEnabled());
}

// ---- background pieces

TEST_F(BoardGridTest, CellsGetTheirBorderPlateAndMarkers) {
    // One board carries a case of each marker: a plain drop exit, an exit that is also a spawner,
    // both ends of a portal and a colour changer.
    LevelSketch sketch = LevelSketch::filled(3, 3);
    sketch.board().mapCodes = {{2, 1, kCell | kDropExit | gravity(8)},
                               {2, 2, kCell | kDropExit | kSpawner},
                               {0, 0, kCell | holeIn(5) | gravity(2)},
                               {1, 1, kCell | holeOut(5) | gravity(4)}};
    sketch.board().map2 = {{0, 2, 3}};  // a colour changer of colour 3
    ASSERT_TRUE(loadWithPieces(sketch)) << loadError;

    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const Cell* cl = cell(r, c);
            // The order in nodes is fixed, border first and plate second, and the indexes below
            // rely on it. Markers come in addition, hence at least 2.
            ASSERT_GE(cl->nodes.count(), 2);
            const engine::Node* border = cl->nodes[0];
            EXPECT_EQ(border->getName(), "match/elems/cell_border.csb");
            EXPECT_EQ(border->getParent(), layer->getLayer(BoardServices::kZCells));
            EXPECT_FLOAT_EQ(border->getScale(), kCellSize / 102.0f);
            const engine::Node* plate = cl->nodes[1];
            // The two plates form a chequerboard: (0, 0) has an even sum and gets plate 0, (0, 1)
            // an odd one and gets plate 1.
            EXPECT_EQ(plate->getName(), (r + c) % 2 ? "match/images/board/plate_bg_1.png"
                                                    : "match/images/board/plate_bg_0.png");
            EXPECT_FLOAT_EQ(plate->getScale(), kCellSize / 101.0f);
            EXPECT_EQ(plate->getPosition(), board->getCellPos(static_cast<float>(r), static_cast<float>(c)));
        }
    // The corner cell misses up, left and every diagonal but down-right.
    EXPECT_EQ(cell(0, 0)->border, 1 | 2 | 16 | 32 | 128);
    // A bit is set for each missing neighbour, and the centre of a 3 x 3 block misses none. The
    // corner's sum is 179; the bit left out among the diagonals, 64, belongs to the neighbour down
    // and right.
    EXPECT_EQ(cell(1, 1)->border, 0);

    const engine::Node* exitMarker = cell(2, 1)->findNode("match/elems/drop_out.csb");
    ASSERT_NE(exitMarker, nullptr);
    EXPECT_EQ(exitMarker->getParent(), layer->getLayer(BoardServices::kZWalls));
    // Markers turn with the cell's gravity: 8 gives 90 degrees, and below 2 gives -90 and 4 gives
    // 180.
    EXPECT_FLOAT_EQ(exitMarker->getRotation(), 90.0f);
    EXPECT_FLOAT_EQ(exitMarker->getScale(), kCellSize / 100.0f);
    EXPECT_GT(exitMarker->getNumberOfRunningActions(), 0) << "its animation plays";
    // Cell (2, 2) has both the exit and the spawner bit, and the spawner bit suppresses the
    // marker.
    EXPECT_EQ(cell(2, 2)->findNode("match/elems/drop_out.csb"), nullptr) << "a spawner shows no exit";
    EXPECT_FLOAT_EQ(cell(0, 0)->findNode("match/elems/hole_in.csb")->getRotation(), -90.0f);
    EXPECT_FLOAT_EQ(cell(1, 1)->findNode("match/elems/hole_out.csb")->getRotation(), 180.0f);

    const engine::Node* rug = cell(0, 2)->findNode("match/images/candy/DyeRug_3.png");
    ASSERT_NE(rug, nullptr);
    EXPECT_EQ(rug->getParent(), layer->getLayer(BoardServices::kZDecorations));
    // The z order of 1 places the rug above pieces of the same layer that have 0.
    EXPECT_EQ(rug->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(rug->getScale(), kCellSize / 90.0f);

    // Hiding a cell hides all of its pieces.
    cell(2, 1)->setVisible(false);
    EXPECT_FALSE(exitMarker->isVisible());
    // Visibility also drives the enabled state, so a hidden cell stops taking part in play as well
    // as being undrawn.
    EXPECT_FALSE(cell(2, 1)->isEnabled());
}

TEST_F(BoardGridTest, BeltAndRailPiecesTurnByTheirTypeAndFillOneCell) {
    // Two closed 2 x 2 loops (both turning senses) and straight runs: all twelve belt types.
    LevelSketch sketch = LevelSketch::filled(4, 8);
    // The loops fill columns 0 to 3 of the first two rows, one with types 9 to 12 and one with 5
    // to 8. The straight types 1 to 4 take two cells each, which makes 16 belts of 12 types.
    sketch.board().mapCodes = {{0, 0, belt(12)}, {0, 1, belt(9)}, {1, 1, belt(10)}, {1, 0, belt(11)},
                               {0, 2, belt(8)},  {1, 2, belt(7)}, {1, 3, belt(6)},  {0, 3, belt(5)},
                               {0, 4, belt(1)},  {0, 5, belt(1)}, {1, 4, belt(2)},  {1, 5, belt(2)},
                               {2, 0, belt(3)},  {3, 0, belt(3)}, {2, 1, belt(4)},  {3, 1, belt(4)}};
    // Rails: 1 and 3 straight, 9..12 curves.
    sketch.board().map2 = {{2, 3, 1 << 4},  {2, 4, 3 << 4},  {2, 5, 9 << 4},
                           {2, 6, 10 << 4}, {2, 7, 11 << 4}, {3, 3, 12 << 4}};
    ASSERT_TRUE(load(sketch)) << loadError;

    // Indexed by belt type, with entry 0 unused. Types 1 and 2 share a turn, as do 3 and 4, and
    // the curves 5 to 8 go through the same four turns as 9 to 12, so opposite directions look
    // alike.
    const float beltTurn[13] = {0, 0, 0, 90, 90, -90, 0, 90, 180, -90, 0, 90, 180};
    std::vector<int> typesSeen;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c) {
            const int type = cell(r, c)->info.conveyer;
            if (type == 0) continue;
            typesSeen.push_back(type);
            const char* name = type <= 4 ? "match/images/board/conveyer_straight.png"
                                         : "match/images/board/conveyer_curve.png";
            const engine::Node* piece = cell(r, c)->findNode(name);
            ASSERT_NE(piece, nullptr) << type;
            EXPECT_EQ(piece->getParent(), layer->getLayer(BoardServices::kZDecorations));
            EXPECT_FLOAT_EQ(piece->getRotation(), beltTurn[type]) << "belt type " << type;
            // Scale times content size is compared, not the scale alone, so the check holds for a
            // picture of any size. Width and height are checked apart because the picture need not
            // be square.
            EXPECT_FLOAT_EQ(piece->getScaleX() * piece->getContentSize().width, kCellSize);
            EXPECT_FLOAT_EQ(piece->getScaleY() * piece->getContentSize().height, kCellSize);
        }
    // unique drops only equal neighbours, so the types must be sorted first. The 16 entries then
    // shrink to 12.
    std::sort(typesSeen.begin(), typesSeen.end());
    typesSeen.erase(std::unique(typesSeen.begin(), typesSeen.end()), typesSeen.end());
    EXPECT_EQ(typesSeen.size(), 12u) << "every belt type is drawn";

    // A rail code is stored from bit 4 of the second cell code: 3 << 4 is 48 and is read back as
    // road 3.
    const std::map<int, std::pair<const char*, float>> rails = {
        {1, {"Normal", 0.0f}}, {3, {"Normal", 90.0f}}, {9, {"Turn", -90.0f}},
        {10, {"Turn", 0.0f}},  {11, {"Turn", 90.0f}},  {12, {"Turn", 180.0f}}};
    int railsSeen = 0;
    for (int r = 2; r < 4; ++r)
        for (int c = 3; c < 8; ++c) {
            const int road = cell(r, c)->info.road;
            if (road == 0) continue;
            ++railsSeen;
            // at throws for a rail that is not in the table, so an unexpected code fails the test
            // instead of being compared with an empty entry.
            const auto& [kind, turn] = rails.at(road);
            const engine::Node* piece =
                cell(r, c)->findNode(std::string("match/images/board/RoadNode") + kind + ".png");
            ASSERT_NE(piece, nullptr) << road;
            EXPECT_FLOAT_EQ(piece->getRotation(), turn) << "rail " << road;
            EXPECT_FLOAT_EQ(piece->getScaleX() * piece->getContentSize().width, kCellSize);
        }
    // The loop skips cells without a rail, so it would pass on a board where none were read. The
    // count rules that out.
    EXPECT_EQ(railsSeen, 6);
}

// ---- initial elements

TEST_F(BoardGridTest, InitialPlainCandiesNeverRepeatTheirUpperOrLeftNeighbour) {
    for (unsigned seed : {1u, 7u, 99u}) {
        // SetUp has seeded the generator with 1, so another seed has to be set after it and before
        // load, which draws the random colours.
        pro::Math::seed(seed);
        LevelSketch sketch = LevelSketch::single(std::vector<std::string>(9, std::string(12, 'o')),
                                                 std::vector<std::string>(9, std::string(12, '0')));
        // Three colours are the fewest for which this can hold: with 1 above and 2 to the left, 3
        // is the one choice left.
        sketch.colors = {1, 10, 2, 10, 3, 10};
        ASSERT_TRUE(load(sketch)) << loadError;
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 12; ++c) {
                const CandySprite* e = candyAt(r, c);
                ASSERT_NE(e, nullptr);
                // Row 0 has no upper neighbour and column 0 no left one. Checking these two
                // directions covers each neighbouring pair once, since the other two are the same
                // pairs seen from the far side.
                if (r > 0) {
                    EXPECT_NE(e->kind.color, candyAt(r - 1, c)->kind.color) << r << "," << c;
                }
                if (c > 0) {
                    EXPECT_NE(e->kind.color, candyAt(r, c - 1)->kind.color) << r << "," << c;
                }
            }
        EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
        TearDown();
        SetUp();
    }
}

TEST_F(BoardGridTest, InitialElementsTakeTheirLayersAndCompletedKinds) {
    const std::vector<CandyType> standIns = {
        CandyType::Table,     CandyType::Padlock,   CandyType::Station, CandyType::Train,
        CandyType::Lawnmower, CandyType::Button,    CandyType::Frozen,  CandyType::Tied,
        CandyType::Chained,   CandyType::Tile,      CandyType::Carpet,  CandyType::IceCookie,
        CandyType::Curtain,   CandyType::BlockArea, CandyType::Ground,  CandyType::Firework};
    // Four of each are needed for the table, which takes an anchor and three parts. The pools are
    // filled before load because set-up draws from them.
    for (CandyType t : standIns) stockPool(t, 4);

    LevelSketch sketch = LevelSketch::filled(6, 7);
    BoardSketch& b = sketch.board();
    // A layout code packs several layers: id from bit 0, colour from 8, floor from 12, ice from
    // 16, tie from 18, chain at 20, curtain from 21, block area at 23 and level from 24. The code
    // for (2, 0) is 1 + 256 + 65536 + 524288 + 1048576 = 1638657: a candy of colour 1 under ice 1,
    // tie 2 and a chain.
    b.layoutCodes = {
        {0, 0, element(33, 0, 3)},                                  // a table of three dishes, 2 x 2
        {0, 2, element(5, 2)},                                      // a padlock of colour 2
        {0, 3, element(32, 0, 2)},                                  // a station
        {0, 4, element(32, 0, 1)},                                  // a train on a rail piece
        {1, 2, element(27, 1)},                                     // a lawnmower
        {1, 3, element(30, 4)},                                     // a button
        {1, 4, element(6)},                                         // a firework
        {2, 0, element(1, 1) | (1 << 16) | (2 << 18) | (1 << 20)},  // ice 1, tie 2, chain
        {2, 1, element(1, 2) | (3 << 12)},                          // a two-layer tile
        {2, 2, element(1, 3) | (6 << 12)},                          // a two-layer ice cookie
        {2, 3, element(1, 4) | (1 << 12)},                          // a carpet
        {3, 4, kNothing | (2 << 21)},                               // curtain variant 2, 3 x 3
        {3, 0, kNothing | (1 << 23)},                               // a block area, 3 x 4
    };
    // Ground belongs to the cell code, not the layout. It is given at the top-left cell of the
    // area it covers.
    b.mapCodes = {{0, 5, kCell | groundSize(2)}};
    b.map2 = {{0, 4, 3 << 4}, {3, 0, (12 << 8) | (7 << 16)}};
    // The second layout codes complete the kinds made from the first: 3 becomes the chain's extra
    // value, 8 the lawnmower's side and 5 the button's group.
    b.layout2 = {{2, 0, 3 << 8}, {1, 2, 8 << 16}, {1, 3, 5}};
    ASSERT_TRUE(load(sketch)) << loadError;
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));

    // The table: anchor with its level, three parts of level 0, centred on 2 x 2.
    const CandySprite* anchor = candyAt(0, 0);
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->kind, CandyKind(CandyType::Table, CandyColor::None, 3));
    // The anchor is stored at (0, 0) but drawn in the middle of its 2 x 2 cells, so its position
    // is not that of its own cell.
    EXPECT_EQ(anchor->getPosition(), board->getCellPos(0.5f, 0.5f));
    for (auto [r, c] : {std::pair{0, 1}, {1, 0}, {1, 1}}) {
        const CandySprite* part = candyAt(r, c);
        ASSERT_NE(part, nullptr) << r << "," << c;
        EXPECT_NE(part, anchor);
        // Level 0 tells the parts from the anchor, which alone carries the dish count of 3.
        EXPECT_EQ(part->kind, CandyKind(CandyType::Table, CandyColor::None, 0));
    }

    // The padlock stays in the candy layer and is drawn in the overlay layer.
    const CandySprite* padlock = candyAt(0, 2);
    ASSERT_NE(padlock, nullptr);
    EXPECT_EQ(padlock->kind.type, CandyType::Padlock);
    // The layer an element is stored in and the layer it is drawn in differ here. Code that looks
    // for overlays through getTopCandies will not find a padlock.
    EXPECT_TRUE(board->getTopCandies(0, 2).empty());
    EXPECT_EQ(padlock->getParent(), layer->getLayer(BoardServices::kZTops));
    EXPECT_EQ(padlock->getLocalZOrder(), 2);

    EXPECT_EQ(candyAt(0, 3)->kind.type, CandyType::Station);
    EXPECT_EQ(candyAt(0, 3)->getLocalZOrder(), 1);
    // Station and train share layout id 32 and are told apart by the code's level, 2 or 1. The
    // train's own level is then taken from the rail under it, 3 << 4 in map2.
    EXPECT_EQ(candyAt(0, 4)->kind, CandyKind(CandyType::Train, CandyColor::None, 3))
        << "level = the rail piece";
    EXPECT_EQ(candyAt(1, 2)->kind.extra, 8) << "the lawnmower faces its side";
    EXPECT_EQ(candyAt(1, 3)->kind.extra, 5) << "the button's group";
    // The layout code names no colour; set-up fills in the firework's own.
    EXPECT_EQ(candyAt(1, 4)->kind.color, CandyColor::Firework);

    // Overlays, innermost first, each attached once.
    const pro::List<CandySprite*>& tops = board->getTopCandies(2, 0);
    ASSERT_EQ(tops.count(), 3);
    EXPECT_EQ(tops[0]->kind, CandyKind(CandyType::Frozen, CandyColor::None, 1));
    EXPECT_EQ(tops[1]->kind, CandyKind(CandyType::Tied, CandyColor::None, 2));
    EXPECT_EQ(tops[2]->kind, CandyKind(CandyType::Chained, CandyColor::None, 1, 3));
    for (const CandySprite* t : tops) {
        // The cast is valid because the pools of these three types were stocked with
        // StandInElement above.
        EXPECT_EQ(static_cast<const StandInElement*>(t)->attachCount, 1);
        EXPECT_EQ(t->getParent(), layer->getLayer(BoardServices::kZTops));
    }

    for (int c = 1; c <= 3; ++c) ASSERT_NE(board->getBottomCandy(2, c), nullptr) << c;
    // The floor field selects type and layers together: 1 is a carpet, 3 a tile of two layers and
    // 6 an ice cookie of two layers.
    EXPECT_EQ(board->getBottomCandy(2, 1)->kind, CandyKind(CandyType::Tile, CandyColor::None, 2));
    EXPECT_EQ(board->getBottomCandy(2, 2)->kind, CandyKind(CandyType::IceCookie, CandyColor::None, 2));
    EXPECT_EQ(board->getBottomCandy(2, 3)->kind, CandyKind(CandyType::Carpet));
    EXPECT_EQ(board->getBottomCandy(2, 3)->getParent(), layer->getLayer(BoardServices::kZBottoms));

    // Curtains and block areas go to the curtain layer, in no slot.
    std::vector<CandyKind> curtainLayer;
    // The cast relies on this layer holding nothing but elements.
    for (const engine::Node* n : layer->getLayer(BoardServices::kZCurtains)->getChildren())
        curtainLayer.push_back(static_cast<const CandySprite*>(n)->kind);
    // The comparison includes the child order: the block area at (3, 0) stands before the curtain
    // at (3, 4). The curtain's code 2 comes out as level 1, and the block area takes 12 and 7 from
    // its second cell code.
    EXPECT_EQ(curtainLayer, (std::vector<CandyKind>{CandyKind(CandyType::BlockArea, CandyColor::None, 12, 7),
                                                    CandyKind(CandyType::Curtain, CandyColor::None, 1)}));

    // The ground stands at its top-left cell, centred on its 2 x 2.
    const CandySprite* ground = board->getGroundCandy(0, 5);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->kind, CandyKind(CandyType::Ground, CandyColor::None, 2));
    EXPECT_EQ(ground->getParent(), layer->getLayer(BoardServices::kZGrounds));
    // A 2 x 2 ground at (0, 5) is centred half a cell further down and right, at (0.5, 5.5).
    EXPECT_EQ(ground->getPosition(), board->getCellPos(0.5f, 5.5f));
}

TEST_F(BoardGridTest, ABoardGivesEveryElementBackToItsPoolWhenItGoes) {
    const CandyType types[] = {CandyType::Stone, CandyType::Ground, CandyType::Tile, CandyType::Frozen,
                               CandyType::Curtain};
    // Two of each type go into the pools, so any other number at the end means an element was lost
    // or handed back twice.
    for (CandyType t : types) stockPool(t, 2);
    LevelSketch sketch = LevelSketch::filled(3, 3);
    // The first code puts a stone, a tile, ice and a curtain on one cell. With the second stone
    // and the ground, set-up uses two stones and one of each other type.
    sketch.board().layoutCodes = {{0, 0, element(17, 0, 1) | (2 << 12) | (1 << 16) | (1 << 21)},
                                  {0, 1, element(17, 0, 1)}};
    sketch.board().mapCodes = {{1, 1, kCell | groundSize(1)}};
    ASSERT_TRUE(load(sketch)) << loadError;
    auto pooled = [](CandyType t) { return SpawnManager::getInstance()->getPoolCount(toInt(t)); };
    // Shows that the elements really came from the stocked pools. Without this, the final counts
    // would also hold if nothing had been taken.
    EXPECT_EQ(pooled(CandyType::Stone), 0);
    EXPECT_EQ(pooled(CandyType::Tile), 1);
    // Curtains keep their own list on the board.
    board->curtains.add(
        static_cast<CandySprite*>(layer->getLayer(BoardServices::kZCurtains)->getChildren()[0]));

    unload();
    // Stones come back from 0 to 2 and the others from 1 to 2, whichever list of the board held
    // them.
    for (CandyType t : types) EXPECT_EQ(pooled(t), 2) << toInt(t);
}

// ---- queries

TEST_F(BoardGridTest, CellAndCandyQueriesScanRowByRow) {
    ASSERT_TRUE(load(LevelSketch::single({"ooo", "o.o", "ooo"}, {"121", "2.3", "132"}))) << loadError;
    // The inner lambda copies c, since the outer parameter is gone by the time it is called. The
    // test of e is needed because a cell may have no candy.
    auto colour = [](int c) { return [c](Cell*, CandySprite* e) { return e && toInt(e->kind.color) == c; }; };

    // The grid goes on past the 3 x 3 picture with cells that do not exist. Without the column
    // limit the first match would be (0, 3), not the hole in the middle.
    EXPECT_EQ(board->getCell([](Cell* c) { return !c->exists() && c->getCol() < 3; }), cell(1, 1));
    EXPECT_EQ(board->getCell(
                  [](Cell* c) { return c->getCandy() && c->getCandy()->kind.color == CandyColor::Color3; }),
              cell(1, 2));
    pro::List<Cell*> cells;
    EXPECT_EQ(board->getCells([](Cell* c) { return c->getRow() == 0 && c->getCol() < 3; }, cells, false), 3);
    // The last argument keeps what the list holds and skips duplicates. The return value counts
    // additions, so column 0 gives 2, not 3.
    EXPECT_EQ(board->getCells([](Cell* c) { return c->getCol() == 0 && c->getRow() < 3; }, cells, true), 2)
        << "(0, 0) is listed already";

    pro::List<CandySprite*> found;
    EXPECT_EQ(board->getCandies(colour(2), found, false), 3);
    EXPECT_EQ(found[0], candyAt(0, 1));
    EXPECT_EQ(found[1], candyAt(1, 0));
    EXPECT_EQ(found[2], candyAt(2, 2));
    EXPECT_EQ(board->getCandies(colour(2), found, true), 0);

    // An element counts as dying through either the flag or the state, so one of each is set up
    // here and both must be left out.
    candyAt(0, 1)->destroying = true;
    candyAt(2, 2)->state = ElementState::Destroying;
    pro::List<CandySprite*> alive;
    EXPECT_EQ(board->getAliveCandies(colour(2), alive, false), 1);
    EXPECT_EQ(alive[0], candyAt(1, 0));
    pro::List<Cell*> aliveCells;
    // Either output list may be null when the caller does not need it.
    EXPECT_EQ(board->getAliveCellsAndCandies(colour(2), &aliveCells, nullptr), 1);
    EXPECT_EQ(aliveCells[0], cell(1, 0));
    // With both lists null the call just counts. Eight candies stand on the board and two are
    // dying, which leaves 6; cells without a candy are not counted, although the condition accepts
    // everything.
    EXPECT_EQ(board->getAliveCellsAndCandies([](Cell*, CandySprite*) { return true; }, nullptr, nullptr), 6);
    candyAt(0, 1)->destroying = false;
    candyAt(2, 2)->state = ElementState::Idle;
}

TEST_F(BoardGridTest, NeighbourQueriesGoSidesFirstThenDiagonals) {
    LevelSketch sketch = LevelSketch::single({"ooo", "ooo", "ooo"}, {"123", "456", "712"});
    sketch.board().mapCodes = {{1, 2, kCell | kWallLeft}};
    ASSERT_TRUE(load(sketch)) << loadError;
    auto all = [](Cell*, CandySprite*) { return true; };
    const Cell* centre = cell(1, 1);

    pro::List<Cell*> sides;
    // The last argument is how many directions are tried, 4 for the sides or 8 with the diagonals.
    // The sides come in the order up, left, down, right.
    EXPECT_EQ(board->getNeighborCells(centre, all, sides, false, 4), 4);
    EXPECT_EQ(sides[0], cell(0, 1));
    EXPECT_EQ(sides[1], cell(1, 0));
    EXPECT_EQ(sides[2], cell(2, 1));
    EXPECT_EQ(sides[3], cell(1, 2));

    pro::List<Cell*> walled;
    // With the right side dropped, the entries after it move up by one, so the first diagonal is
    // at index 3. An index into this list does not name a direction.
    EXPECT_EQ(board->getNeighborCells(centre, all, walled, true, 8), 7) << "the wall hides the right side";
    EXPECT_EQ(walled[3], cell(0, 0)) << "up-left follows the sides";
    EXPECT_EQ(walled[6], cell(0, 2));

    // Growing a list from itself reaches every cell of the 3 x 3 once.
    pro::List<Cell*> grown;
    grown.add(cell(0, 0));
    board->getNeighborCells(grown, all, grown, false, 4);
    board->getNeighborCells(grown, all, grown, false, 4);
    // A pass goes one side step out from the cells listed when it began, even though it adds to
    // that same list: 1 cell becomes 3, then 6. Cells already listed are not added again.
    EXPECT_EQ(grown.count(), 6);

    pro::List<CandySprite*> around;
    auto above4 = [](Cell*, CandySprite* e) { return toInt(e->kind.color) > 4; };
    EXPECT_EQ(board->getNeighborCandies(candyAt(1, 1), above4, around, true), 0) << "2, 4, 1 and (walled) 6";
    // The list is not cleared between calls, so the next call, which ignores walls, adds and
    // counts just the candy it had not found before.
    EXPECT_EQ(board->getNeighborCandies(candyAt(1, 1), all, around, true), 3);
    EXPECT_EQ(board->getNeighborCandies(candyAt(1, 1), all, around, false), 1) << "only (1, 2) is new";

    pro::IntVec2 out;
    EXPECT_TRUE(board->getNeighborPos({0, 0}, pro::Direction::Right, &out));
    EXPECT_EQ(out, (pro::IntVec2{0, 1}));
    // The result tells whether the place is a neighbour on the grid, but the position is written
    // either way. A caller must test the result before using (-1, 0) as an index.
    EXPECT_FALSE(board->getNeighborPos({0, 0}, pro::Direction::Up, &out));
    EXPECT_EQ(out, (pro::IntVec2{-1, 0}));
    // None gives back the starting position and false, although (4, 4) lies on the grid.
    EXPECT_FALSE(board->getNeighborPos({4, 4}, pro::Direction::None, &out));
    EXPECT_EQ(out, (pro::IntVec2{4, 4}));

    // Cells know their grid neighbours, existing or not, up to the grid's edge.
    EXPECT_EQ(cell(0, 0)->getTopCell(), nullptr);
    EXPECT_EQ(cell(0, 0)->getLeftBottomCell(), nullptr);
    // Neighbour cells are limited by the grid, not by the board's shape, so a non-null result
    // still has to be asked whether it exists.
    EXPECT_EQ(cell(2, 2)->getBottomRightCell(), cell(3, 3));
    EXPECT_FALSE(cell(3, 3)->exists());
    EXPECT_EQ(cell(2, 2)->getRightTopCell(), cell(1, 3));
    EXPECT_EQ(cell(1, 1)->getTopLeftCell(), cell(0, 0));
}

TEST_F(BoardGridTest, OverlayStacksOffTheGridStayEmpty) {
    ASSERT_TRUE(load(LevelSketch::filled(2, 2))) << loadError;
    // A plain candy serves as the overlay, since the stack accepts an element of any type and the
    // lookup goes by the type in its kind.
    CandySprite* tie = putTop(0, 0, CandyKind(CandyType::Color, CandyColor::Color1));
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(board->getTopCandy(0, 0, CandyType::Color), tie);
    EXPECT_EQ(board->getTopCandy(0, 0, CandyType::Tied), nullptr);
    EXPECT_EQ(cell(0, 0)->getTopmostCandy(), tie);
    EXPECT_EQ(cell(0, 1)->getTopmostCandy(), nullptr);

    // Adding off the grid is ignored, and reading there gives an empty list, so callers near an
    // edge need no check of their own. Row 9 and column 12 are the first ones outside.
    board->addTopCandy(-1, 3, tie);
    board->addTopCandy(9, 0, tie);
    EXPECT_TRUE(board->getTopCandies(9, 0).empty());
    EXPECT_TRUE(board->getTopCandies(-1, 3).empty());
    EXPECT_EQ(board->getCandy(9, 0), nullptr);
    EXPECT_EQ(board->getCell(0, 12), nullptr);
}

TEST_F(BoardGridTest, BoardIsQuietOnlyWhileNothingMovesOrBreaks) {
    ASSERT_TRUE(load(LevelSketch::single({"oo"}, {"12"}))) << loadError;
    EXPECT_TRUE(board->checkQuiet());
    struct Case {
        ElementState state;
        bool quiet;
    };
    // An appearing element does not disturb the quiet, while a lifted or dying one does. Idle
    // comes last, which also leaves the candy as it was found.
    for (const Case& c : {Case{ElementState::Appearing, true}, Case{ElementState::Lifted, false},
                          Case{ElementState::Destroying, false}, Case{ElementState::Idle, true}}) {
        candyAt(0, 1)->state = c.state;
        EXPECT_EQ(board->checkQuiet(), c.quiet) << static_cast<int>(c.state);
    }
}

// ---- hits on the cell

// A floor element that loses one layer per hit and leaves its slot at the last.
class LayeredFloor : public StandInElement {
public:
    static LayeredFloor* create() { return engine::createObject<LayeredFloor>(); }
    void destroy(int, ExplosionReason, int, bool, ExplosionReason, CandyColor) override {
        ++hits;
        // The level drops before the test: 3 becomes 2, then 1, and the third hit makes it 0 and
        // goes on to the removal. An element without a board is not removed, as it has no slot to
        // free.
        if (--kind.level >= 1 || !board) return;
        // The slot is cleared before the element goes to its pool, so the board cannot name an
        // element that may be spawned elsewhere.
        board->setBottomCandy(row, col, nullptr);
        // Leaving the parent drops the parent's reference, which could be the last one. This one
        // keeps the object alive until the pool has taken it.
        engine::RefPtr<CandySprite> keep = this;
        removeFromParentAndCleanup(true);
        SpawnManager::getInstance()->returnCandySprite(this);
    }
    int hits = 0;

protected:
    ENGINE_ALLOW_CREATE;
    LayeredFloor() = default;
};

// An overlay or candy that shields the floor.
class Shield : public StandInElement {
public:
    static Shield* create() { return engine::createObject<Shield>(); }
    // The single answer that matters to the floor: with true, a hit on the cell stops here and
    // does not reach the element underneath.
    bool isBottomCoverable() const override { return true; }

protected:
    ENGINE_ALLOW_CREATE;
    Shield() = default;
};

TEST_F(BoardGridTest, FloorHitsRespectShieldsAndALawnmowerStripsEveryLayer) {
    ASSERT_TRUE(load(LevelSketch::filled(1, 4))) << loadError;
    // The list is in spawning order and the tiles are placed from column 0 up, so tiles[c] is the
    // floor of column c. The pointers stay usable after a tile has left the board.
    std::vector<LayeredFloor*> tiles = stockPool<LayeredFloor>(CandyType::Tile, 4);
    for (int c = 0; c < 4; ++c) putBottom(0, c, CandyKind(CandyType::Tile, CandyColor::None, 3));
    stockPool<Shield>(CandyType::Frozen, 1);
    putTop(0, 1, CandyKind(CandyType::Frozen, CandyColor::None, 1));
    // The same shield is used once as an overlay and once as a candy, because either layer can
    // protect the floor.
    stockPool<Shield>(CandyType::Stone, 1);
    put(0, 2, CandyKind(CandyType::Stone));

    for (int c = 0; c < 3; ++c) cell(0, c)->destroyBottom(1, ExplosionReason::Match, false);
    EXPECT_EQ(tiles[0]->hits, 1);
    EXPECT_EQ(tiles[0]->kind.level, 2);
    EXPECT_EQ(tiles[1]->hits, 0) << "under an ice block";
    EXPECT_EQ(tiles[2]->hits, 0) << "under a bottom-covering candy";

    // One call with the lawnmower as the reason repeats the hit until the slot is empty: level 3
    // takes three hits. The match above took a single layer.
    cell(0, 3)->destroyBottom(2, ExplosionReason::Lawnmower, false);
    EXPECT_EQ(tiles[3]->hits, 3);
    EXPECT_EQ(board->getBottomCandy(0, 3), nullptr);

    // A timed hit lands after its delay; walls alone do nothing.
    cell(0, 0)->destroyDelay(0.5f, 0, true, 3, ExplosionReason::Bomb, false);
    // The mask 15 is 1 + 2 + 4 + 8, the four walls, and false leaves the floor out. This hit is
    // due first, at 0.1 s, so a wrong effect on the floor would show in the check at 0.45 s.
    cell(0, 0)->destroyDelay(0.1f, 15, false, 4, ExplosionReason::Bomb, false);
    stepSeconds(0.45f);
    EXPECT_EQ(tiles[0]->hits, 1);
    // The clock now stands at 0.55 s, just past the delay of 0.5 s. The margins of 0.05 s on both
    // sides are three frames.
    stepSeconds(0.1f);
    EXPECT_EQ(tiles[0]->hits, 2);
    // A further half second shows that the delayed hit lands once and does not repeat.
    stepSeconds(0.5f);
    EXPECT_EQ(tiles[0]->hits, 2);
}

TEST_F(BoardGridTest, CarpetSpreadsLaterOnlyWhereNoFloorIs) {
    ASSERT_TRUE(load(LevelSketch::filled(1, 3))) << loadError;
    // One carpet would do for the one free cell. The extra ones make sure that a carpet missing
    // from the other two cells is not due to an empty pool.
    stockPool(CandyType::Carpet, 4);
    stockPool(CandyType::Purplebox, 1);
    put(0, 1, CandyKind(CandyType::Purplebox));
    stockPool(CandyType::Tile, 1);
    putBottom(0, 2, CandyKind(CandyType::Tile, CandyColor::None, 1));

    // Three cells get the same call: one free, one under a purple box and one with a tile on its
    // floor. Just the first should end up with a carpet.
    for (int c = 0; c < 3; ++c) cell(0, c)->spreadCarpet(0.3f);
    stepSeconds(0.25f);
    EXPECT_EQ(board->getBottomCandy(0, 0), nullptr);
    // The time is now 0.35 s, past the delay of 0.3 s, while the check before it was made at 0.25
    // s.
    stepSeconds(0.1f);
    ASSERT_NE(board->getBottomCandy(0, 0), nullptr);
    EXPECT_EQ(board->getBottomCandy(0, 0)->kind.type, CandyType::Carpet);
    EXPECT_EQ(board->getBottomCandy(0, 1), nullptr) << "not under a purple box";
    EXPECT_EQ(board->getBottomCandy(0, 2)->kind.type, CandyType::Tile);
}

}  // namespace
