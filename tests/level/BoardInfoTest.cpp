// Reading boards: the bit layout of cell codes, second codes by triples, belt
// cycles, the board's extent and the spawner flag.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <vector>

#include "level/BoardInfo.h"
#include "level/LevelTestUtil.h"

namespace {

using pro::IntVec2;

TEST(CellCodes, MapCodesDecodeBitByBit) {
    CellInfo cell;
    // Code 0 is a hole in the board: the exists bit is clear, but gravity still comes out as 1, so
    // code that reads gravity gets a usable direction even here.
    cell.init(2, 3, 0, 0);
    EXPECT_FALSE(cell.exists);
    EXPECT_EQ(cell.gravity, 1);  // 0 reads as "from above"

    // Bits 0 to 3 are the four flags, walls start at bit 4, the portal entrance at bit 8, its exit
    // at bit 14, gravity at bit 20 and the ground size at bit 24. An exit of 63 fills bits 14 to
    // 19 right up against gravity, so a mask one bit too narrow or too wide changes one of the
    // expected values.
    const int32_t code = 1 | 2 | 4 | 8 | (3 << 4) | (5 << 8) | (63 << 14) | (8 << 20) | (9 << 24);
    // The second code packs the changer colour from bit 0, the road from bit 4 and the two area
    // parameters from bits 8 and 16. 200 needs all eight bits of its field, 16 to 23.
    cell.init(2, 3, code, 7 | (9 << 4) | (34 << 8) | (200 << 16));
    EXPECT_EQ(cell.row, 2);
    EXPECT_EQ(cell.col, 3);
    EXPECT_TRUE(cell.exists);
    EXPECT_TRUE(cell.passThrough);
    EXPECT_TRUE(cell.spawner);
    EXPECT_TRUE(cell.dropExit);
    EXPECT_EQ(cell.walls, 3);
    EXPECT_EQ(cell.holeIn, 5);
    EXPECT_EQ(cell.holeOut, 63);
    EXPECT_EQ(cell.gravity, 8);
    EXPECT_EQ(cell.groundSize, 9);
    EXPECT_EQ(cell.conveyer, 0);
    EXPECT_EQ(cell.changerColor, 7);
    EXPECT_EQ(cell.road, 9);
    EXPECT_EQ(cell.areaParam1, 34);
    EXPECT_EQ(cell.areaParam2, 200);
    // Decoding a cell leaves its belt links unset; they need the neighbouring cells and are filled
    // in when a whole board is read.
    EXPECT_EQ(cell.nextConveyer, IntVec2::MINUS_ONE);

    // The belt sits in the top four bits: a negative code decodes like its unsigned twin.
    cell.init(0, 0, static_cast<int32_t>(0xC0000001u), 0);
    // Shifting the signed code down by 28 bits would spread the sign and give -4; 12 comes out
    // only if the shift is unsigned or the result is masked to four bits.
    EXPECT_EQ(cell.conveyer, 12);
    EXPECT_TRUE(cell.exists);
}

TEST(CellCodes, LayoutCodesDecodeBitByBit) {
    InitCandyInfo init;
    // The id takes bits 0 to 7, colour and bottom four bits each from 8 and 12, frozen and tied
    // two bits each from 16 and 18, chained bit 20, curtain bits 21 and 22, the block area bit 23
    // and the level bits 24 to 31. A level of 250 sets the top bit, so the code is negative as an
    // int32_t and a sign-extending read would return -6.
    const uint32_t code = 27u | (5u << 8) | (6u << 12) | (3u << 16) | (2u << 18) | (1u << 20) | (3u << 21) |
                          (1u << 23) | (250u << 24);
    init.init(static_cast<int32_t>(code), 17 | (33 << 8) | (8 << 16));
    EXPECT_EQ(init.id, 27);
    EXPECT_EQ(init.color, 5);
    EXPECT_EQ(init.bottom, 6);
    EXPECT_EQ(init.frozen, 3);
    EXPECT_EQ(init.tied, 2);
    EXPECT_EQ(init.chained, 1);
    EXPECT_EQ(init.curtain, 3);
    EXPECT_EQ(init.blockArea, 1);
    EXPECT_EQ(init.level, 250);
    EXPECT_EQ(init.buttonGroup, 17);
    EXPECT_EQ(init.chainGroup, 33);
    EXPECT_EQ(init.mowerDir, 8);
}

TEST(BoardInfo, BeltNeighboursFollowTheTable) {
    struct Case {
        ConveyerType type;
        IntVec2 next;
        IntVec2 prev;
    };
    // Row and column differ, so an answer with the two swapped cannot match.
    const IntVec2 p{4, 5};
    // Rows grow downwards: up is row 3 and down is row 5.
    const IntVec2 up{3, 5}, down{5, 5}, left{4, 4}, right{4, 6};
    // A piece is named by the side it takes from and the side it passes to, so BottomToLeft at (4,
    // 5) has (5, 5) before it and (4, 4) after it. The twelve pieces stand in the order of their
    // numbers, 1 to 12, which the boards below use. The last row pins down an unknown piece: it
    // has no next cell, but its previous cell is its own position.
    const Case cases[] = {
        {ConveyerType::LeftToRight, right, left},
        {ConveyerType::RightToLeft, left, right},
        {ConveyerType::TopToBottom, down, up},
        {ConveyerType::BottomToTop, up, down},
        {ConveyerType::BottomToLeft, left, down},
        {ConveyerType::LeftToTop, up, left},
        {ConveyerType::TopToRight, right, up},
        {ConveyerType::RightToBottom, down, right},
        {ConveyerType::LeftToBottom, down, left},
        {ConveyerType::TopToLeft, left, up},
        {ConveyerType::RightToTop, up, right},
        {ConveyerType::BottomToRight, right, down},
        {ConveyerType::None, IntVec2::MINUS_ONE, IntVec2::MINUS_ONE},
        {static_cast<ConveyerType>(13), IntVec2::MINUS_ONE, p},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoardInfo::getNextConveyerPos(p, c.type), c.next) << "type " << toInt(c.type);
        EXPECT_EQ(BoardInfo::getPrevConveyerPos(p, c.type), c.prev) << "type " << toInt(c.type);
    }
    CellInfo hole;
    hole.init(4, 5, static_cast<int32_t>(1u << 28), 0);  // a belt piece on a cell that does not exist
    // By position and type alone, piece 1 at (4, 5) would pass to (4, 6). The overload that takes
    // a cell looks at the exists bit first and gives no neighbour for a hole.
    EXPECT_EQ(BoardInfo::getNextConveyerPos(hole), IntVec2::MINUS_ONE);
    EXPECT_EQ(BoardInfo::getPrevConveyerPos(hole), IntVec2::MINUS_ONE);
}

// A full board of plain cells with belt pieces at the given cells.
struct BeltBoard {
    // Each entry is a cell and the number of its belt piece.
    std::vector<std::pair<IntVec2, int>> belts;
    BoardInfo board;
    LevelReport report;

    // Has to return void because ASSERT_TRUE leaves the function with a plain return. The pieces
    // are written into the level text and read back, so the tests go through the same decoding as
    // a real board.
    void build() {
        std::string text = leveltest::readFixture("basic.txt");
        for (const auto& [pos, type] : belts) {
            const std::string ptr =
                "/boards/0/map/" + std::to_string(pos.row) + "/" + std::to_string(pos.col);
            // The low bit makes the cell exist. The shift is unsigned because pieces from 8 up
            // reach the sign bit: piece 12 gives 3221225473, which does not fit an int32_t.
            text =
                leveltest::edit(text, ptr.c_str(), std::to_string(1u | (static_cast<uint32_t>(type) << 28)));
        }
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        ASSERT_TRUE(board.init(0, doc["boards"][0], report, "boards[0]"));
    }
    // Copies each cycle into a plain vector so that a test can compare the whole list, order
    // included, with a literal.
    std::vector<std::vector<IntVec2>> cycles() const {
        std::vector<std::vector<IntVec2>> out;
        for (const auto& cycle : board.conveyers) out.emplace_back(cycle.begin(), cycle.end());
        return out;
    }
};

TEST(BoardInfo, TwoBeltPiecesInARowBecomeACycle) {
    // Both pieces run left to right. (2, 4) points on to (2, 5), which carries no belt, so the end
    // is linked back to the start.
    BeltBoard b{{{{2, 3}, 1}, {{2, 4}, 1}}};
    b.build();
    EXPECT_EQ(b.cycles(), (std::vector<std::vector<IntVec2>>{{{2, 3}, {2, 4}}}));
    EXPECT_EQ(b.board.cells[2][3].nextConveyer, IntVec2(2, 4));
    EXPECT_EQ(b.board.cells[2][4].nextConveyer, IntVec2(2, 3));  // the last piece passes to the first
    EXPECT_EQ(b.board.cells[2][3].prevConveyer, IntVec2(2, 4));
    EXPECT_EQ(b.board.cells[2][4].prevConveyer, IntVec2(2, 3));
    ASSERT_EQ(b.report.warningCount(), 1);  // the belt is open at its end
    EXPECT_NE(b.report.findings()[0].message.find("does not close"), std::string::npos);
}

TEST(BoardInfo, AnIsolatedBeltPieceIsRemoved) {
    // A top-to-bottom piece at (5, 5) would link (4, 5) and (6, 5), and neither has a belt.
    BeltBoard b{{{{5, 5}, 3}}};
    b.build();
    // The piece is cleared from the cell itself, so later readers see a plain cell and not a belt
    // without links.
    EXPECT_EQ(b.board.cells[5][5].conveyer, 0);
    EXPECT_TRUE(b.cycles().empty());
    ASSERT_EQ(b.report.warningCount(), 1);
    EXPECT_EQ(b.report.findings()[0].path, "boards[0].map[5][5]");
}

TEST(BoardInfo, AClosedRingKeepsItsRunningOrderAndWarnsOfNothing) {
    // Clockwise around a 2 x 3 block, starting at the top-left corner.
    BeltBoard b{{{{1, 1}, 12}, {{1, 2}, 1}, {{1, 3}, 9}, {{2, 3}, 10}, {{2, 2}, 2}, {{2, 1}, 11}}};
    b.build();
    // The list starts at (1, 1), the first belt cell in row order, and then follows the links: 12
    // leads right, 9 turns down at (1, 3), 10 turns left at (2, 3) and 11 turns up at (2, 1), back
    // to the start.
    EXPECT_EQ(b.cycles(),
              (std::vector<std::vector<IntVec2>>{{{1, 1}, {1, 2}, {1, 3}, {2, 3}, {2, 2}, {2, 1}}}));
    EXPECT_EQ(b.report.findings().size(), 0u);
    // Copies are deep and in the same order.
    const BoardInfo::ConveyerList copy = b.board.getConveyerList();
    // Changed after the first copy and before the second: the first must still hold (1, 1), the
    // second must pick up (8, 8).
    b.board.conveyers[0][0] = IntVec2(8, 8);
    EXPECT_EQ(copy[0][0], IntVec2(1, 1));
    BoardInfo other;
    other.copyFrom(b.board);
    EXPECT_EQ(other.conveyers[0][0], IntVec2(8, 8));
    // The links stored in the cells are copied along with the cycle list.
    EXPECT_EQ(other.cells[1][3].nextConveyer, IntVec2(2, 3));
}

TEST(BoardInfo, AMergingBeltSplitsIntoLoopsWithoutHanging) {
    // (4, 2) -> (4, 3) -> (4, 4) runs right; (5, 4) -> (4, 4) pushes up into it
    // from below, but (4, 4) takes from the left, so the side branch (6, 4) -> (5, 4)
    // closes on itself.
    BeltBoard b{{{{4, 2}, 1}, {{4, 3}, 1}, {{4, 4}, 1}, {{6, 4}, 4}, {{5, 4}, 4}}};
    b.build();
    // (5, 4) comes before (6, 4) because it is the first of the two in row order. Its link up to
    // (4, 4) is dropped, since that cell already takes from (4, 3), and replaced by one to (6, 4).
    EXPECT_EQ(b.cycles(), (std::vector<std::vector<IntVec2>>{{{4, 2}, {4, 3}, {4, 4}}, {{5, 4}, {6, 4}}}));
    bool merged = false;
    // The open ends may be reported as well, so the merge is looked for among all findings and not
    // at a fixed index.
    for (const LevelFinding& f : b.report.findings())
        merged = merged || f.message.find("merge") != std::string::npos;
    EXPECT_TRUE(merged);
    // Every belt cell is in exactly one cycle and its links agree both ways.
    for (const auto& cycle : b.board.conveyers)
        for (const IntVec2& p : cycle) {
            // The rule for each linked cell: the previous cell of its next cell is the cell
            // itself.
            const IntVec2 n = b.board.cells[p.row][p.col].nextConveyer;
            EXPECT_EQ(b.board.cells[n.row][n.col].prevConveyer, p);
        }
}

TEST(BoardInfo, ExtentAndSpawnerFlagCoverOnlyExistingCells) {
    std::string text = leveltest::readFixture("basic.txt");
    std::string map = "[";
    for (int r = 0; r < kBoardRows; ++r) {
        map += r ? ",[" : "[";
        for (int c = 0; c < kBoardCols; ++c) {
            const bool inside = r >= 2 && r <= 6 && c >= 3 && c <= 9;
            // Code 5 is exists plus spawner, 1 a plain cell, and 4 a spawner bit on a hole, which
            // must not count.
            map +=
                (c ? "," : "") + std::string(inside ? (r == 2 && c == 5 ? "5" : "1") : (r == 0 ? "4" : "0"));
        }
        map += "]";
    }
    map += "]";
    rapidjson::Document doc;
    const std::string edited = leveltest::edit(text, "/boards/0/map", map);
    doc.Parse(edited.c_str());
    BoardInfo board;
    ASSERT_TRUE(board.init(0, doc["boards"][0]));
    EXPECT_EQ(board.minRow, 2);
    EXPECT_EQ(board.maxRow, 6);
    EXPECT_EQ(board.minCol, 3);
    EXPECT_EQ(board.maxCol, 9);
    EXPECT_TRUE(board.hasSpawnerCell);  // (2, 5); the spawner bits of row 0 are on holes

    // The same board object is read again, so init has to clear the flag and the extent left by
    // the earlier read.
    doc.Parse(leveltest::edit(edited, "/boards/0/map/2/5", "1").c_str());
    ASSERT_TRUE(board.init(0, doc["boards"][0]));
    EXPECT_FALSE(board.hasSpawnerCell);

    std::string empty = "[";
    for (int r = 0; r < kBoardRows; ++r) empty += std::string(r ? "," : "") + "[0,0,0,0,0,0,0,0,0,0,0,0]";
    doc.Parse(leveltest::edit(text, "/boards/0/map", empty + "]").c_str());
    ASSERT_TRUE(board.init(0, doc["boards"][0]));
    // With no cell the minimums stay one past the last row and column and the maximums at -1, so a
    // loop from minimum to maximum runs zero times.
    EXPECT_EQ(board.minRow, 9);
    EXPECT_EQ(board.minCol, 12);
    EXPECT_EQ(board.maxRow, -1);
    EXPECT_EQ(board.maxCol, -1);
}

TEST(BoardInfo, SecondCodesComeFromTriplesAndDefaultToZero) {
    std::string text = leveltest::readFixture("basic.txt");
    // Each triple is row, column, code. 119 is 7 | (7 << 4), so it sets both the changer colour
    // and the road to 7.
    text = leveltest::edit(text, "/boards/0/map2", "[3, 4, 119, 8, 11, 5, 3, 4]");  // trailing pair ignored
    // 524288 is 8 << 16, the bits of the mower's direction.
    text = leveltest::edit(text, "/boards/0/layout2", "[0, 0, 524288]");
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    BoardInfo board;
    LevelReport report;
    ASSERT_TRUE(board.init(0, doc["boards"][0], report, "boards[0]"));
    EXPECT_EQ(board.cells[3][4].changerColor, 7);
    EXPECT_EQ(board.cells[3][4].road, 7);
    EXPECT_EQ(board.cells[8][11].changerColor, 5);
    // Shows that the triple's first number is the row: swapped, the code for (3, 4) would land
    // here.
    EXPECT_EQ(board.cells[4][3].changerColor, 0);
    EXPECT_EQ(board.initCandies[0][0].mowerDir, 8);
    EXPECT_EQ(board.initCandies[0][1].mowerDir, 0);
    EXPECT_EQ(report.warningCount(), 1);  // the two values left over
}

}  // namespace
