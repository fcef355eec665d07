// Groups on a real board: which candies a centre cell gathers, in what order, what
// shape they make, which candies may join (colour, state, chains, reservations),
// and how reservations keep two groups of one search apart.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardFixture.h"
#include "board/BoardInvariants.h"
#include "board/CandyList.h"
#include "board/Cell.h"
#include "board/MatchStandIn.h"
#include "candies/CandySprite.h"

namespace {

using testing_support::LevelSketch;
using testing_support::SwapBoardFixture;

// Gives the members as "row,col" pairs in list order, so one string compare checks who joined the
// group and in what order. An empty list gives an empty string.
std::string positions(const CandyList& list) {
    std::string out;
    for (const CandySprite* c : list.candies)
        out += (out.empty() ? "" : " ") + std::to_string(c->row) + "," + std::to_string(c->col);
    return out;
}

// A level of plain candies, one layout character per cell.
LevelSketch plainLevel(std::vector<std::string> layout) {
    // The map gets a row of 'o' for each layout row, of the same length, so the two grids have the
    // same shape. It has to be filled before the layout is moved away in the return.
    std::vector<std::string> map;
    map.reserve(layout.size());
    for (const std::string& row : layout) map.emplace_back(row.size(), 'o');
    return LevelSketch::single(std::move(map), std::move(layout));
}

class MatchBoardTest : public SwapBoardFixture {};

// One layout searched from one centre. The same layout can give another group from another centre,
// so the centre is part of the case and not just a place to start.
struct BoardShapeCase {
    const char* name;
    std::vector<std::string> layout;
    pro::IntVec2 centre;
    ConvertType type;
    const char* members;  // centre first
    int dryResult;        // without a member list
};

// GoogleTest finds this overload by the parameter's type and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const BoardShapeCase& c, std::ostream* os) { *os << c.name; }

class MatchBoardShapes : public SwapBoardFixture, public testing::WithParamInterface<BoardShapeCase> {};

// Searches the same centre twice, first without a list and then with one. Neither call reserves,
// so the second still finds the candies free. The number returned must not depend on whether the
// caller wants the members.
TEST_P(MatchBoardShapes, CentreGathersItsGroupInOrder) {
    const BoardShapeCase& c = GetParam();
    ASSERT_TRUE(load(plainLevel(c.layout))) << loadError;
    EXPECT_EQ(board->canBeBroken(c.centre, nullptr, false, nullptr), c.dryResult) << c.name;

    CandyList list(0);
    const int count = board->canBeBroken(c.centre, &list, false, nullptr);
    EXPECT_EQ(count, list.candies.count()) << c.name;
    EXPECT_EQ(list.convertType, c.type) << c.name;
    EXPECT_EQ(positions(list), c.members) << c.name;
    for (const CandySprite* m : list.candies) EXPECT_FALSE(m->skipNextHit) << c.name << ": nothing reserved";
}

// In the rainbow case the column through the centre also holds a 5 below it, at (3,2). That arm is
// one candy long and is left out, while the two above, (0,2) and (1,2), join: 5 + 2 = 7. In the
// square case the order is the centre, its neighbour below, its neighbour to the right, then the
// diagonal corner.
const BoardShapeCase kBoardShapes[] = {
    {"an L from its corner is a bomb",
     {"1234", "1342", "1112"},
     {2, 0},
     ConvertType::Bomb,
     "2,0 0,0 1,0 2,1 2,2",
     5},
    {"the same L from the end of an arm is a line",
     {"1234", "1342", "1112"},
     {0, 0},
     ConvertType::None,
     "0,0 1,0 2,0",
     3},
    {"a 2 x 2 square is a minibomb",
     {"3443", "1442", "3123"},
     {0, 1},
     ConvertType::Minibomb,
     "0,1 1,1 0,2 1,2",
     4},
    {"a line of five is a rainbow and takes its arms of two",
     {"23532", "34543", "55555", "24542"},
     {2, 2},
     ConvertType::Rainbow,
     "2,2 2,0 2,1 2,3 2,4 0,2 1,2",
     7},
    {"a line of four beside a square is striped, never a square",
     {"66123", "66661"},
     {1, 0},
     ConvertType::Vertical,
     "1,0 1,1 1,2 1,3",
     4},
};

INSTANTIATE_TEST_SUITE_P(Shapes, MatchBoardShapes, testing::ValuesIn(kBoardShapes));

// The L holds 5 candies and (0,0) is one of them, so once it is reserved a search from there gives
// 0. After the reservations are cleared the same centre finds its column of three again, which
// shows that the 0 came from the marks alone.
TEST_F(MatchBoardTest, ReserveMarksEveryMemberAndHidesThemFromTheNextSearch) {
    ASSERT_TRUE(load(plainLevel({"1234", "1342", "1112"}))) << loadError;
    CandyList bomb(0);
    EXPECT_EQ(board->canBeBroken({2, 0}, &bomb, true, nullptr), 5);
    for (const CandySprite* m : bomb.candies) EXPECT_TRUE(m->skipNextHit);

    // The arm's end sees nothing now, and a reserved centre counts for nothing.
    EXPECT_EQ(board->canBeBroken({0, 0}, nullptr, false, nullptr), 0);
    EXPECT_EQ(board->canBeBroken({2, 2}, nullptr, false, nullptr), 0);

    board->clearCandiesReserved();
    for (const CandySprite* m : bomb.candies) EXPECT_FALSE(m->skipNextHit);
    EXPECT_EQ(board->canBeBroken({0, 0}, nullptr, false, nullptr), 3);
}

// The list starts with a 4 from row 1 that has nothing to do with the line of 1s. The result is
// the length of the whole list, 1 + 3 = 4, not the size of the new group, and the reservation
// covers the whole list too. A caller that passes a list already in use must expect both.
TEST_F(MatchBoardTest, ReserveAlsoMarksMembersTheCallerListedBefore) {
    ASSERT_TRUE(load(plainLevel({"111", "234"}))) << loadError;
    CandyList list(0);
    list.candies.add(candyAt(1, 2));
    EXPECT_EQ(board->canBeBroken({0, 1}, &list, true, nullptr), 4);
    EXPECT_EQ(list.candies[0], candyAt(1, 2));
    EXPECT_EQ(list.candies[1], candyAt(0, 1)) << "the centre comes first among the appended members";
    EXPECT_TRUE(candyAt(1, 2)->skipNextHit);
}

// Searching every centre with reservations, as a cascade does, never puts one
// candy into two groups, even where groups overlap.
class MatchReservations : public SwapBoardFixture {
protected:
    // Every centre row by row, each group kept; `reserve` as the cascade search does.
    std::vector<std::unique_ptr<CandyList>> searchAll(bool reserve) {
        // Row-major order decides who gets a disputed candy: with reservations the earlier centre
        // takes it. Without them one line is found again from several of its members, so the
        // result holds the same group more than once. Centres that find nothing leave no entry.
        // The bounds fit a 5 x 5 layout.
        std::vector<std::unique_ptr<CandyList>> groups;
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 5; ++c) {
                auto group = std::make_unique<CandyList>(0);
                if (board->canBeBroken({r, c}, group.get(), reserve, nullptr) > 0)
                    groups.push_back(std::move(group));
            }
        }
        return groups;
    }
    // Counts repeats, not distinct candies: insert reports false for a candy already claimed, so
    // one that sits in three groups adds 2.
    static int sharedMembers(const std::vector<std::unique_ptr<CandyList>>& groups) {
        std::set<const CandySprite*> claimed;
        int shared = 0;
        for (const auto& g : groups)
            for (const CandySprite* m : g->candies)
                if (!claimed.insert(m).second) ++shared;
        return shared;
    }
};

// Traced with reservations: (0,0) takes its column down to (2,0). Then (2,1) has just (2,2) beside
// it, a run of two, and gets nothing. Then (2,2) goes down through (3,2) and (4,2) for a line of
// three, and its left arm of one is not taken. Of the seven 1s, 3 + 3 are claimed and (2,1) stays
// free.
TEST_F(MatchReservations, OverlappingGroupsOfOneSearchNeverShareACandy) {
    // The 1s: a column of three from (0, 0) whose foot is the corner of an L, and a
    // column of three hanging from the L's far end.
    ASSERT_TRUE(load(plainLevel({"12345", "13452", "11123", "24134", "35145"}))) << loadError;
    const auto free = searchAll(false);
    ASSERT_GT(sharedMembers(free), 0) << "without reservations these groups overlap";
    board->clearCandiesReserved();

    const auto groups = searchAll(true);
    EXPECT_EQ(sharedMembers(groups), 0);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(positions(*groups[0]), "0,0 1,0 2,0");
    EXPECT_EQ(positions(*groups[1]), "2,2 3,2 4,2");
    EXPECT_FALSE(candyAt(2, 1)->skipNextHit) << "left over between the two groups";
}

// The changes made to the partner or to the centre, one for each case, so a result that differs
// from the plain line's 3 has a single cause.
enum class Change {
    None,
    PartnerAppearing,
    PartnerFalling,
    PartnerDestroying,
    PartnerReserved,
    PartnerChained,
    PartnerOtherColour,
    PartnerColourlessStriped,
    PartnerColouredStriped,
    PartnerNotMatchable,
    CentreChained,
    CentreReserved,
    CentreFalling,
    CentreColourlessBomb,
};

struct PartnerCase {
    const char* name;
    Change change;  // made to the line 1 1 1 centred on (0, 1); the partner is (0, 2)
    int expected;
};

void PrintTo(const PartnerCase& c, std::ostream* os) { *os << c.name; }

class MatchPartners : public SwapBoardFixture, public testing::WithParamInterface<PartnerCase> {
protected:
    void apply(Change change) {
        switch (change) {
            case Change::None:
                break;
            case Change::PartnerAppearing:
                candyAt(0, 2)->state = ElementState::Appearing;
                break;
            case Change::PartnerFalling:
                candyAt(0, 2)->state = ElementState::Lifted;
                break;
            case Change::PartnerDestroying:
                candyAt(0, 2)->state = ElementState::Destroying;
                break;
            case Change::PartnerReserved:
                candyAt(0, 2)->skipNextHit = true;
                break;
            case Change::PartnerChained:
                board->getCell(0, 2)->matchLocks = 1;
                break;
            case Change::PartnerOtherColour:
                putColor(0, 2, 4);
                break;
            case Change::PartnerColourlessStriped:
                putStandIn(0, 2, CandyKind(CandyType::Horizontal));
                break;
            case Change::PartnerColouredStriped:
                putStandIn(0, 2, CandyKind(CandyType::Horizontal, CandyColor::Color1));
                break;
            case Change::PartnerNotMatchable:
                // The colour still fits and the candy can still move; the first answer, matchable,
                // is the one turned off. The case therefore shows that the element's own rule
                // counts as well as its colour.
                putStandIn(0, 2, CandyKind(CandyType::Color, CandyColor::Color1), {false, true, false});
                break;
            case Change::CentreChained:
                board->getCell(0, 1)->matchLocks = 1;
                break;
            case Change::CentreReserved:
                candyAt(0, 1)->skipNextHit = true;
                break;
            case Change::CentreFalling:
                candyAt(0, 1)->state = ElementState::Lifted;
                break;
            case Change::CentreColourlessBomb:
                putStandIn(0, 1, CandyKind(CandyType::Bomb));
                break;
        }
    }
};

// The line is exactly three long, since (0,3) is a 2. Losing one partner leaves a run of two,
// which is no group, so the result drops to 0 and not to 2.
TEST_P(MatchPartners, DecideWhoJoinsTheGroup) {
    const PartnerCase& c = GetParam();
    ASSERT_TRUE(load(plainLevel({"1112", "2343"}))) << loadError;
    apply(c.change);
    EXPECT_EQ(board->canBeBroken({0, 1}, nullptr, false, nullptr), c.expected) << c.name;
}

// Appearing counts as present, while Lifted and Destroying do not. A lock on the partner's cell
// keeps the partner out, but the same lock on the centre's cell changes nothing in this form of
// the call, so its callers have to look at that lock themselves.
const PartnerCase kPartners[] = {
    {"a plain partner", Change::None, 3},
    {"a partner just created", Change::PartnerAppearing, 3},
    {"a partner still falling", Change::PartnerFalling, 0},
    {"a partner being destroyed", Change::PartnerDestroying, 0},
    {"a reserved partner", Change::PartnerReserved, 0},
    {"a chained partner", Change::PartnerChained, 0},
    {"a partner of another colour", Change::PartnerOtherColour, 0},
    {"a striped candy made in play has no colour", Change::PartnerColourlessStriped, 0},
    {"a striped candy the level gave a colour", Change::PartnerColouredStriped, 3},
    {"an element that does not match", Change::PartnerNotMatchable, 0},
    {"the centre's own chain is its caller's business", Change::CentreChained, 3},
    {"a reserved centre", Change::CentreReserved, 0},
    {"a falling centre", Change::CentreFalling, 0},
    {"a colourless centre", Change::CentreColourlessBomb, 0},
};

INSTANTIATE_TEST_SUITE_P(Rules, MatchPartners, testing::ValuesIn(kPartners));

// The special at (0,3) cuts the row into a run of three, (0,0) to (0,2), and a lone candy at
// (0,4). The first still matches and the second gives 0.
TEST_F(MatchBoardTest, ColourlessSpecialSplitsALineOfFive) {
    ASSERT_TRUE(load(plainLevel({"11111", "23423"}))) << loadError;
    EXPECT_EQ(board->canBeBroken({0, 2}, nullptr, false, nullptr), 5);
    putStandIn(0, 3, CandyKind(CandyType::Vertical));
    EXPECT_EQ(board->canBeBroken({0, 1}, nullptr, false, nullptr), 3);
    EXPECT_EQ(board->canBeBroken({0, 4}, nullptr, false, nullptr), 0);
}

// The form taking a row and a column checks the cell before it searches: it gives 0 for the
// missing cell at (0,3), for rows outside the grid and for a locked centre. The last two lines ask
// both forms about the same locked cell and get 0 and 3.
TEST_F(MatchBoardTest, CellCheckOfTheShortFormRefusesChainsMissingCellsAndTheOffGrid) {
    LevelSketch sketch = LevelSketch::single({"ooo.", "oooo"}, {"111.", "2344"});
    ASSERT_TRUE(load(sketch)) << loadError;
    EXPECT_EQ(board->canBeBroken(0, 1), 3);
    EXPECT_EQ(board->canBeBroken(0, 3), 0);
    EXPECT_EQ(board->canBeBroken(-1, 0), 0);
    EXPECT_EQ(board->canBeBroken(9, 0), 0);
    board->getCell(0, 1)->matchLocks = 1;
    EXPECT_EQ(board->canBeBroken(0, 1), 0);
    EXPECT_EQ(board->canBeBroken({0, 1}, nullptr, false, nullptr), 3);
}

TEST_F(MatchBoardTest, InfoDescribesTheGroupItFound) {
    ASSERT_TRUE(load(plainLevel({"1234", "1342", "1112"}))) << loadError;
    // Filled with 9s so that a slot the search does not write can be told from one it sets to 0.
    // For this L slot 6 is expected to keep its 9.
    int info[MatchInfo::kSize] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(board->canBeBroken({2, 0}, nullptr, false, info), 5);
    const int want[MatchInfo::kSize] = {2, 0, 2, 0, 0, 2, 9, 0};
    for (int i = 0; i < MatchInfo::kSize; ++i) EXPECT_EQ(info[i], want[i]) << "slot " << i;

    // A centre that does not take part leaves the record alone.
    int untouched[MatchInfo::kSize] = {9, 9, 9, 9, 9, 9, 9, 9};
    candyAt(0, 1)->state = ElementState::Lifted;
    EXPECT_EQ(board->canBeBroken({0, 1}, nullptr, false, untouched), 0);
    for (int v : untouched) EXPECT_EQ(v, 9);
}

TEST(CandyListTest, WaveIdsCountUpFromTheLastAndCapacityDefaultsToEight) {
    // The counter is shared by the whole process and earlier tests have moved it on, so the ids
    // are checked relative to this starting value. Building a list takes one id, and so does a
    // direct call to generateUid.
    const int32_t before = CandyList::getLastUid();
    CandyList a(0);
    EXPECT_EQ(a.uid, before + 1);
    EXPECT_EQ(CandyList::generateUid(), before + 2);
    CandyList b(-3);
    EXPECT_EQ(b.uid, before + 3);
    // Has to come before the temporary list of capacity 20 below, which takes an id of its own
    // when it is built.
    EXPECT_EQ(CandyList::getLastUid(), before + 3);
    EXPECT_EQ(a.candies.capacity(), 8);
    EXPECT_EQ(CandyList(20).candies.capacity(), 20);
    EXPECT_EQ(a.reason, ExplosionReason::Match);
    EXPECT_EQ(a.convertType, ConvertType::None);
    EXPECT_FALSE(a.byUser);
    EXPECT_TRUE(a.candies.empty());
}

}  // namespace
