// Swaps on a real board: whether a move is allowed, what it breaks, which groups
// it queues and in what order, and the swap animations with the board's busy
// counter. Boards are written one character per cell:
//   1..7 plain candy   _ empty cell   # no cell
//   H V B M  horizontal, vertical striped, bomb, minibomb (no colour)
//   R rainbow   F firework   K key of colour 1
//   X an obstacle (neither matches nor moves)
//   T a table that claims it could move (the type alone must refuse it)
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardFixture.h"
#include "board/BoardInvariants.h"
#include "board/BoardServices.h"
#include "board/CandyList.h"
#include "board/Cell.h"
#include "board/MatchStandIn.h"
#include "candies/CandySprite.h"

namespace {

using pro::Direction;
using pro::IntVec2;
using testing_support::LevelSketch;
using testing_support::RuleAnswers;
using testing_support::SwapBoardFixture;

// Frames of 1/60 s: a swap step of 0.12 s ends on the 8th frame.
constexpr int kBeforeStepEnds = 6;
// Seven frames make 0.1167 s, just short of the 0.12 s step, and eight make 0.1333 s, so the step
// is over. Six frames (0.1 s) leave one frame of slack on the early side. If the step length
// changes, both constants have to move with it.
constexpr int kStepEnded = 8;

// Adds to the board fixture a builder for the one-character-per-cell sketches, a short way to call
// the swap judgement, and two readers, one for queued groups and one for reservation marks. Tests
// call build first, since the other helpers work on the board it loads.
class SwapTest : public SwapBoardFixture {
protected:
    bool build(const std::vector<std::string>& rows) {
        std::vector<std::string> map;
        std::vector<std::string> layout;
        map.reserve(rows.size());
        layout.reserve(rows.size());
        for (const std::string& row : rows) {
            std::string m;
            std::string l;
            for (char ch : row) {
                m += ch == '#' ? '.' : 'o';
                // A letter leaves a dot here, so its cell loads without a plain candy and
                // putLetter fills it afterwards.
                l += ch >= '1' && ch <= '7' ? ch : '.';
            }
            map.push_back(m);
            layout.push_back(l);
        }
        if (!load(LevelSketch::single(map, layout))) return false;
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < static_cast<int>(rows[static_cast<size_t>(r)].size()); ++c)
                if (!putLetter(r, c, rows[static_cast<size_t>(r)][static_cast<size_t>(c)])) return false;
        return true;
    }

    // Digits, '_' and '#' fall to the default and succeed without doing anything, because the map
    // and the layout have already dealt with them. The same goes for a character the switch does
    // not list: its cell exists but stays empty. A new letter therefore needs its own case here.
    bool putLetter(int row, int col, char ch) {
        switch (ch) {
            case 'H':
                return putStandIn(row, col, CandyKind(CandyType::Horizontal)) != nullptr;
            case 'V':
                return putStandIn(row, col, CandyKind(CandyType::Vertical)) != nullptr;
            case 'B':
                return putStandIn(row, col, CandyKind(CandyType::Bomb)) != nullptr;
            case 'M':
                return putStandIn(row, col, CandyKind(CandyType::Minibomb)) != nullptr;
            case 'R':
                return putStandIn(row, col, CandyKind(CandyType::Rainbow)) != nullptr;
            case 'F':
                // The firework carries a colour value of its own, so it cannot line up with the
                // plain colours 1 to 7.
                return putStandIn(row, col, CandyKind(CandyType::Firework, CandyColor::Firework)) != nullptr;
            case 'K':
                return putStandIn(row, col, CandyKind(CandyType::Key, CandyColor::Color1)) != nullptr;
            case 'X':
                return putStandIn(row, col, CandyKind(CandyType::Stone), RuleAnswers{false, false, false}) !=
                       nullptr;
            // The second answer says that the table can move. That makes a refusal prove that the
            // judgement looks at the type, not just at what the element answers.
            case 'T':
                return putStandIn(row, col, CandyKind(CandyType::Table), RuleAnswers{false, true, false}) !=
                       nullptr;
            default:
                return true;
        }
    }

    // Passes the call on with the arguments in a handier order. In the results checked below, -1
    // is a refused move, 0 an allowed move that breaks nothing, 1 a lone special going off, 3 or
    // more the size of the larger group, and 10 a pair of specials. With createLists false the
    // call is a dry judgement. With true it also queues the groups and marks their candies.
    int swap(IntVec2 pos, Direction dir, bool createLists, bool byUser, IntVec2* target = nullptr,
             int* info = nullptr) {
        return board->canSwapCandies(pos, dir, target, createLists, byUser, info);
    }

    // Prints "row,col" in list order, so the first pair is the group's centre candy. The positions
    // are read from the candies at the time of the call, so the same group prints differently
    // before and after the swap is played.
    static std::string members(const CandyList* list) {
        std::string out;
        for (const CandySprite* c : list->candies)
            out += (out.empty() ? "" : " ") + std::to_string(c->row) + "," + std::to_string(c->col);
        return out;
    }

    // A candy taken into a queued group carries skipNextHit, which keeps a second group from
    // claiming it. Counting the marks over the whole grid shows whether a judgement left any
    // behind. Empty slots are null and are skipped.
    int reservedCount() const {
        int n = 0;
        for (const auto& row : board->candies)
            for (const CandySprite* c : row)
                if (c && c->skipNextHit) ++n;
        return n;
    }
};

// The stand-ins answer as the real elements do, for every type the factory makes.
TEST_F(SwapTest, StandInsAnswerAsTheRealElements) {
    // One cell is enough, since the candies under test are put on the same spot one after another.
    ASSERT_TRUE(build({"1"})) << loadError;
    const CandyType types[] = {CandyType::Color,    CandyType::Minibomb, CandyType::Horizontal,
                               CandyType::Vertical, CandyType::Bomb,     CandyType::Rainbow,
                               CandyType::Firework};
    int compared = 0;
    for (CandyType type : types) {
        const CandySprite* real = put(0, 0, CandyKind(type, CandyColor::Color1));
        if (!real) continue;  // a family the factory does not make yet
        ++compared;
        const RuleAnswers want = testing_support::answersFor(type);
        EXPECT_EQ(real->isMatchable(), want.matchable) << static_cast<int>(type);
        EXPECT_EQ(real->isMovable(), want.movable) << static_cast<int>(type);
        EXPECT_EQ(real->isSinglyExplodable(), want.singly) << static_cast<int>(type);
    }
    // Skipped types do not fail, so without this floor the test could pass with nothing compared.
    EXPECT_GE(compared, 2) << "the plain candy and at least one special";
}

// ---------------------------------------------------------------- judgement

enum class Locks { None, StartIce, StartTied, TargetIce, TargetTied, WallRightOfStart, WallBelowStart };

// One row of the judgement table: the board, the move, and the result it must give. The lock setup
// comes last and has a default, so rows without ice, ties or walls can leave it out.
struct JudgeCase {
    const char* name;
    std::vector<std::string> rows;
    IntVec2 pos;
    Direction dir;
    bool byUser;
    int expected;
    IntVec2 target;  // checked when the move is allowed
    Locks setup = Locks::None;
};

// GoogleTest finds this overload by the type's namespace and uses it to show a failing parameter.
// Without it the failure would print the raw bytes of the struct.
void PrintTo(const JudgeCase& c, std::ostream* os) { *os << c.name; }

// Joins the sketch builder to a table parameter, so that one test body judges each row on its own
// board.
class SwapJudgement : public SwapTest, public testing::WithParamInterface<JudgeCase> {
protected:
    // Puts the obstacle on the loaded board just before the move is judged. Ice counts in
    // swapLocks and a tie in fallLocks, and either one on either cell must refuse the move. A wall
    // is stored on the far cell, as its left or upper side, so the two wall setups need a
    // neighbour to the right or below inside the grid.
    void apply(Locks setup, IntVec2 pos, IntVec2 next) {
        switch (setup) {
            case Locks::None:
                break;
            case Locks::StartIce:
                board->getCell(pos)->swapLocks = 1;
                break;
            case Locks::StartTied:
                board->getCell(pos)->fallLocks = 1;
                break;
            case Locks::TargetIce:
                board->getCell(next)->swapLocks = 1;
                break;
            case Locks::TargetTied:
                board->getCell(next)->fallLocks = 1;
                break;
            case Locks::WallRightOfStart:  // the left wall of the cell to the right
                // Setting the bit with an or keeps the walls the cell may already have.
                board->getCell(pos.row, pos.col + 1)->info.walls |= 2;
                break;
            case Locks::WallBelowStart:  // the upper wall of the cell below
                board->getCell(pos.row + 1, pos.col)->info.walls |= 1;
                break;
        }
    }
};

TEST_P(SwapJudgement, JudgesTheMoveAndPutsEverythingBack) {
    const JudgeCase& c = GetParam();
    ASSERT_TRUE(build(c.rows)) << loadError;
    // For a tap or an invalid direction the neighbour means nothing, but those rows use
    // Locks::None, which reads neither position.
    apply(c.setup, c.pos, c.pos + pro::directionStep(c.dir));
    const std::string before = candyText();

    // No board here has a cell (77, 77), so a judgement that forgets to write the target is
    // noticed in the rows that compare it.
    IntVec2 target(77, 77);
    EXPECT_EQ(swap(c.pos, c.dir, false, c.byUser, &target), c.expected) << c.name;
    // Refused rows do not compare the target, so the kNoTarget they carry is filler. For a tap it
    // is a real expectation: the move is allowed and must report (-1, -1).
    if (c.expected >= 0) {
        EXPECT_EQ(target, c.target) << c.name;
    }

    // The judgement exchanges the two candies to see what would match, so it has to put them back
    // on the way out. The text catches candies left in the wrong slots, and the invariants check
    // that follows looks at the board as a whole.
    EXPECT_EQ(candyText(), before) << c.name << ": the tentative exchange is undone";
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board)) << c.name;
    EXPECT_TRUE(board->pendingLists.empty()) << c.name << ": a dry judgement queues nothing";
    EXPECT_EQ(reservedCount(), 0) << c.name << ": a dry judgement marks nothing";
}

const IntVec2 kNoTarget = IntVec2::MINUS_ONE;

// The lock and wall rows use moves that would make a line of three on a free board, so only the
// obstacle can explain their -1. In "the larger of two groups" the exchange gives the left column
// 2,2,2,3 and the right column 1,1,1,1, groups of three and four, hence 4. Where a striped candy
// meets a plain one, byUser matters: "1H23" scores 1 for the player but 0 for the hint search,
// which counts a striped candy only when it is the one being moved.
const JudgeCase kJudgements[] = {
    // Refused outright.
    {"a tap on a plain candy", {"123"}, {0, 0}, Direction::None, true, -1, kNoTarget},
    {"an empty start cell", {"_12"}, {0, 0}, Direction::Right, true, -1, kNoTarget},
    {"a missing start cell", {"#12"}, {0, 0}, Direction::Right, true, -1, kNoTarget},
    {"a start off the grid", {"12"}, {-1, 0}, Direction::Down, true, -1, kNoTarget},
    {"towards the grid edge", {"12"}, {0, 0}, Direction::Up, true, -1, kNoTarget},
    {"towards a missing cell", {"1#"}, {0, 0}, Direction::Right, true, -1, kNoTarget},
    {"a direction that is not a side", {"12"}, {0, 0}, static_cast<Direction>(3), true, -1, kNoTarget},
    {"an obstacle does not move", {"X1"}, {0, 0}, Direction::Right, true, -1, kNoTarget},
    {"an obstacle is not moved aside", {"1X"}, {0, 0}, Direction::Right, true, -1, kNoTarget},
    {"a table never starts a swap", {"T1"}, {0, 0}, Direction::Right, true, -1, kNoTarget},
    {"a table never takes a swap", {"1T"}, {0, 0}, Direction::Right, true, -1, kNoTarget},
    {"a candy under ice", {"2113", "1455"}, {1, 0}, Direction::Up, true, -1, kNoTarget, Locks::StartIce},
    {"a tied candy", {"2113", "1455"}, {1, 0}, Direction::Up, true, -1, kNoTarget, Locks::StartTied},
    {"towards a candy under ice",
     {"2113", "1455"},
     {1, 0},
     Direction::Up,
     true,
     -1,
     kNoTarget,
     Locks::TargetIce},
    {"towards a tied candy", {"2113", "1455"}, {1, 0}, Direction::Up, true, -1, kNoTarget, Locks::TargetTied},
    {"a wall on the right",
     {"1211", "3456"},
     {0, 0},
     Direction::Right,
     true,
     -1,
     kNoTarget,
     Locks::WallRightOfStart},
    {"a wall below", {"2113", "1455"}, {0, 0}, Direction::Down, true, -1, kNoTarget, Locks::WallBelowStart},
    // Allowed.
    {"a line of three on the start cell", {"2113", "1455"}, {0, 0}, Direction::Down, false, 3, {1, 0}},
    {"a line of three on the neighbour cell", {"2113", "1455"}, {1, 0}, Direction::Up, false, 3, {0, 0}},
    {"a column of three on the neighbour cell",
     {"21", "13", "14"},
     {0, 1},
     Direction::Left,
     false,
     3,
     {0, 0}},
    {"the larger of two groups", {"12", "21", "21", "31"}, {0, 0}, Direction::Right, false, 4, {0, 1}},
    {"nothing breaks", {"123", "456"}, {0, 0}, Direction::Right, false, 0, {0, 1}},
    {"into an empty cell, forming a line", {"1_11"}, {0, 0}, Direction::Right, false, 3, {0, 1}},
    {"into an empty cell, forming nothing", {"1_23"}, {0, 0}, Direction::Right, false, 0, {0, 1}},
    // Specials.
    {"a tap on a striped candy", {"H1"}, {0, 0}, Direction::None, true, 1, kNoTarget},
    {"two specials", {"HB"}, {0, 0}, Direction::Right, true, 10, {0, 1}},
    {"two minibombs", {"MM"}, {0, 0}, Direction::Right, false, 10, {0, 1}},
    {"a rainbow and a plain candy", {"R1"}, {0, 0}, Direction::Right, false, 10, {0, 1}},
    {"a plain candy and a rainbow", {"1R"}, {0, 0}, Direction::Right, false, 10, {0, 1}},
    {"a key and a rainbow", {"KR"}, {0, 0}, Direction::Right, false, 10, {0, 1}},
    {"a firework and a rainbow", {"FR"}, {0, 0}, Direction::Right, false, 10, {0, 1}},
    {"a rainbow and a firework", {"RF"}, {0, 0}, Direction::Right, false, 10, {0, 1}},
    {"two rainbows", {"RR"}, {0, 0}, Direction::Right, false, 10, {0, 1}},
    {"a rainbow into an empty cell is no pair", {"R_"}, {0, 0}, Direction::Right, true, 0, {0, 1}},
    {"a striped candy and a plain candy are no pair", {"H12"}, {0, 0}, Direction::Right, true, 1, {0, 1}},
    {"the hint search counts the striped candy it moves",
     {"H12"},
     {0, 0},
     Direction::Right,
     false,
     1,
     {0, 1}},
    {"the hint search stops at the striped candy it moves, whatever it would match",
     {"H1", "12", "13"},
     {0, 0},
     Direction::Right,
     false,
     1,
     {0, 1}},
    {"the player's swap sets off the striped candy it meets",
     {"1H23"},
     {0, 0},
     Direction::Right,
     true,
     1,
     {0, 1}},
    {"the hint search ignores the striped candy it meets",
     {"1H23"},
     {0, 0},
     Direction::Right,
     false,
     0,
     {0, 1}},
    {"the hint search scores a match beside a striped candy",
     {"1H11"},
     {0, 0},
     Direction::Right,
     false,
     3,
     {0, 1}},
    {"a firework alone is no special", {"F12"}, {0, 0}, Direction::Right, true, 0, {0, 1}},
};

// GoogleTest numbers the cases by their place in the table, so a row added in the middle shifts
// the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Moves, SwapJudgement, testing::ValuesIn(kJudgements));

// ---------------------------------------------------------------- queued groups

TEST_F(SwapTest, PlayerSwapQueuesTheMatchBeforeTheStripedCandyItMoved) {
    // After the exchange the left column holds 1,1,1 and the striped candy stands alone at (0,1).
    // The match counts 3, and that is returned rather than the 1 for the striped candy. The hint
    // search scores the same board as 1, because it stops at the special.
    ASSERT_TRUE(build({"H1", "12", "13"})) << loadError;
    CandySprite* striped = candyAt(0, 0);
    CandySprite* plain = candyAt(0, 1);
    IntVec2 target;
    EXPECT_EQ(swap({0, 0}, Direction::Right, true, true, &target), 3);
    EXPECT_EQ(target, IntVec2(0, 1));
    ASSERT_EQ(board->pendingLists.count(), 2);

    const CandyList* match = board->pendingLists[0];
    EXPECT_EQ(match->candies[0], plain) << "the candy that moved in is the centre";
    EXPECT_EQ(members(match), "0,1 1,0 2,0") << "listed where they stand after the exchange was undone";
    EXPECT_TRUE(match->byUser);
    EXPECT_EQ(match->direction, Direction::Right);
    EXPECT_EQ(match->convertType, ConvertType::None);
    // The queued match reserves its members, so nothing else queued by this move can take them
    // again.
    for (const CandySprite* m : match->candies) EXPECT_TRUE(m->skipNextHit);

    const CandyList* single = board->pendingLists[1];
    ASSERT_EQ(single->candies.count(), 1);
    EXPECT_EQ(single->candies[0], striped);
    EXPECT_TRUE(single->byUser);
    // The lone striped candy is queued like a tap, without the direction of the swap, although the
    // match from the same move keeps it.
    EXPECT_EQ(single->direction, Direction::None);
    EXPECT_GT(single->uid, 0);
    EXPECT_NE(single->uid, match->uid);
    // Queuing groups does not move anything. The exchange that stays is made later by the swap
    // animation.
    EXPECT_EQ(candyText(), "H0 1\n1 2\n1 3");
}

TEST_F(SwapTest, PlayerSwapTowardsAStripedCandyQueuesItAfterTheMatch) {
    // The mirror of the test above: the moved 1 completes the right column at (0,1), and the
    // special is the candy it trades places with. The order of the queue stays the same, match
    // first and special second.
    ASSERT_TRUE(build({"1H", "21", "31"})) << loadError;
    CandySprite* striped = candyAt(0, 1);
    EXPECT_EQ(swap({0, 0}, Direction::Right, true, true), 3);
    ASSERT_EQ(board->pendingLists.count(), 2);
    EXPECT_EQ(members(board->pendingLists[0]), "0,0 1,1 2,1");
    ASSERT_EQ(board->pendingLists[1]->candies.count(), 1);
    EXPECT_EQ(board->pendingLists[1]->candies[0], striped);
}

TEST_F(SwapTest, GroupsOnBothCellsQueueFirstCellFirst) {
    // The exchange turns the columns into 2,2,2,3 and 1,1,1,1. The queue follows the cells and not
    // the sizes, so the group of three on the start cell comes before the group of four, while the
    // return value is still the larger size, 4.
    ASSERT_TRUE(build({"12", "21", "21", "31"})) << loadError;
    CandySprite* moved = candyAt(0, 0);
    CandySprite* partner = candyAt(0, 1);
    EXPECT_EQ(swap({0, 0}, Direction::Right, true, true), 4);
    ASSERT_EQ(board->pendingLists.count(), 2);
    EXPECT_EQ(board->pendingLists[0]->candies[0], partner) << "the group on the start cell";
    EXPECT_EQ(members(board->pendingLists[0]), "0,1 1,0 2,0");
    EXPECT_EQ(board->pendingLists[1]->candies[0], moved);
    EXPECT_EQ(members(board->pendingLists[1]), "0,0 1,1 2,1 3,1");
    // Four in a column earn a horizontal striped candy. The plain group of three in the earlier
    // test has ConvertType::None.
    EXPECT_EQ(board->pendingLists[1]->convertType, ConvertType::Horizontal);
    for (const CandyList* g : board->pendingLists) {
        EXPECT_TRUE(g->byUser);
        EXPECT_EQ(g->direction, Direction::Right);
    }
}

TEST_F(SwapTest, SameColourSwapNeverPutsOneCandyIntoBothGroups) {
    // Moving a 1 onto a 1 leaves the line where it was: both cells see it, the
    // reservation gives it to the first.
    ASSERT_TRUE(build({"111", "234"})) << loadError;
    EXPECT_EQ(swap({0, 0}, Direction::Right, true, true), 3);
    ASSERT_EQ(board->pendingLists.count(), 1);
    EXPECT_EQ(board->pendingLists[0]->candies.count(), 3);
}

// The special a shaped group earns is made on its first member, so after the swap
// has played that member must stand on the cell the group was found on.
TEST_F(SwapTest, AfterTheSwapEachGroupsFirstMemberStandsOnItsCentre) {
    // Both columns become four of a kind, 2,2,2,2 and 1,1,1,1, so both groups earn a special and
    // both centres matter.
    ASSERT_TRUE(build({"12", "21", "21", "21"})) << loadError;
    CandySprite* moved = candyAt(0, 0);
    IntVec2 target;
    ASSERT_EQ(swap({0, 0}, Direction::Right, true, true, &target), 4);
    board->playSwapAnimation(moved, target, nullptr);
    stepFrames(kStepEnded);
    ASSERT_EQ(board->pendingLists.count(), 2);
    // Before the animation this group would have read "0,1 1,0 2,0 3,0". The lists hold the
    // candies themselves, so once the exchange is real the first member reads as the centre (0,0).
    EXPECT_EQ(members(board->pendingLists[0]), "0,0 1,0 2,0 3,0");
    EXPECT_EQ(members(board->pendingLists[1]), "0,1 1,1 2,1 3,1");
    EXPECT_EQ(board->pendingLists[1]->candies[0], moved);
    EXPECT_EQ(board->pendingLists[0]->convertType, ConvertType::Horizontal);
    EXPECT_EQ(board->pendingLists[1]->convertType, ConvertType::Horizontal);
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

// The swap starts from the right, so the moved candy is the striped one. That tells "moved candy
// first" apart from "left candy first", which a swap to the right could not do.
TEST_F(SwapTest, PairOfSpecialsQueuesOneGroupMovedCandyFirst) {
    ASSERT_TRUE(build({"BH"})) << loadError;
    CandySprite* moved = candyAt(0, 1);
    int info[MatchInfo::kSize];
    EXPECT_EQ(swap({0, 1}, Direction::Left, true, false, nullptr, info), 10);
    ASSERT_EQ(board->pendingLists.count(), 1);
    const CandyList* pair = board->pendingLists[0];
    ASSERT_EQ(pair->candies.count(), 2);
    EXPECT_EQ(pair->candies[0], moved);
    EXPECT_EQ(pair->candies[1], candyAt(0, 0));
    EXPECT_EQ(pair->direction, Direction::Left);
    EXPECT_FALSE(pair->byUser);
    const int want[MatchInfo::kSize] = {0, 1, 0, 1, 0, 0, 2, 0};
    for (int i = 0; i < MatchInfo::kSize; ++i) EXPECT_EQ(info[i], want[i]) << "slot " << i;
}

TEST_F(SwapTest, TapOnASpecialQueuesItAlone) {
    ASSERT_TRUE(build({"12", "3V"})) << loadError;
    IntVec2 target;
    int info[MatchInfo::kSize];
    EXPECT_EQ(swap({1, 1}, Direction::None, true, true, &target, info), 1);
    // A tap has no neighbour cell, so the target comes back as (-1, -1) although the move is
    // allowed.
    EXPECT_EQ(target, IntVec2(-1, -1));
    ASSERT_EQ(board->pendingLists.count(), 1);
    EXPECT_EQ(board->pendingLists[0]->candies[0], candyAt(1, 1));
    EXPECT_TRUE(board->pendingLists[0]->byUser);
    EXPECT_EQ(board->pendingLists[0]->direction, Direction::None);
    const int want[MatchInfo::kSize] = {1, 1, 0, 0, 0, 0, 3, 0};
    for (int i = 0; i < MatchInfo::kSize; ++i) EXPECT_EQ(info[i], want[i]) << "slot " << i;
}

// Slots 0 and 1 hold the row and column of the centre. In these rows slot 4 counts the further
// candies in its column, slot 5 those in its row, and slot 6 is 0 for the start cell and 1 for the
// neighbour. The larger group of four stands on (0,1), so it gives 0 and 1 first, 3 in slot 4 and
// 1 in slot 6.
TEST_F(SwapTest, InfoSaysWhichCellTheGroupFormsOn) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        IntVec2 pos;
        Direction dir;
        int want[MatchInfo::kSize];
    };
    const Case cases[] = {
        {"on the start cell", {"2113", "1455"}, {0, 0}, Direction::Down, {0, 0, 0, 0, 0, 2, 0, 0}},
        {"on the neighbour cell", {"21", "13", "14"}, {0, 1}, Direction::Left, {0, 0, 0, 0, 2, 0, 1, 0}},
        {"a tie goes to the start cell",
         {"12", "21", "21"},
         {0, 0},
         Direction::Right,
         {0, 0, 0, 0, 2, 0, 0, 0}},
        {"the larger group wins",
         {"12", "21", "21", "31"},
         {0, 0},
         Direction::Right,
         {0, 1, 0, 0, 3, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(build(c.rows)) << loadError;
        // The nines expose a slot the judgement leaves unwritten, since no row expects a 9.
        int info[MatchInfo::kSize] = {9, 9, 9, 9, 9, 9, 9, 9};
        EXPECT_GT(swap(c.pos, c.dir, false, false, nullptr, info), 0) << c.name;
        for (int i = 0; i < MatchInfo::kSize; ++i) EXPECT_EQ(info[i], c.want[i]) << c.name << " slot " << i;
        // GoogleTest runs SetUp and TearDown once per test, not once per pass of a loop, so they
        // are called by hand between rows. Ending on SetUp leaves a prepared fixture for the
        // framework's own TearDown.
        TearDown();
        SetUp();
    }
}

// ---------------------------------------------------------------- animations

TEST_F(SwapTest, AcceptedSwapExchangesAtOnceAndSlidesBothWhileBusy) {
    // The grid changes inside the call and the sprites catch up over the next frames. The start
    // positions are copied first, because each candy must end where the other one began.
    ASSERT_TRUE(build({"12", "34"})) << loadError;
    CandySprite* a = candyAt(0, 0);
    CandySprite* b = candyAt(0, 1);
    const engine::Vec2 aStart = a->getPosition();
    const engine::Vec2 bStart = b->getPosition();
    // The hinted candy takes no part in the swap, which shows that an accepted swap drops the hint
    // whichever candies it concerns.
    board->hintCandies.add(candyAt(1, 0));
    board->hintsShown = true;
    int done = 0;

    board->playSwapAnimation(a, {0, 1}, [&] { ++done; });
    // Two candies slide, but the swap counts as one piece of work. The counter must fall back to 0
    // when it ends, and the callback must run just once.
    EXPECT_EQ(board->busyCount, 1);
    EXPECT_EQ(candyAt(0, 1), a);
    EXPECT_EQ(candyAt(0, 0), b);
    EXPECT_EQ(a->col, 1);
    EXPECT_EQ(b->col, 0);
    EXPECT_TRUE(board->hintCandies.empty());
    EXPECT_FALSE(board->hintsShown);

    stepFrames(kBeforeStepEnds);
    EXPECT_EQ(board->busyCount, 1);
    EXPECT_EQ(done, 0);
    stepFrames(kStepEnded - kBeforeStepEnds);
    EXPECT_EQ(board->busyCount, 0);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(a->getPosition().x, bStart.x, 0.01f);
    EXPECT_NEAR(a->getPosition().y, bStart.y, 0.01f);
    EXPECT_NEAR(b->getPosition().x, aStart.x, 0.01f);
    EXPECT_NEAR(b->getPosition().y, aStart.y, 0.01f);
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

TEST_F(SwapTest, VerticalSwapMovesDownTheScreen) {
    ASSERT_TRUE(build({"1", "2"})) << loadError;
    CandySprite* a = candyAt(0, 0);
    const engine::Vec2 below = candyAt(1, 0)->getPosition();
    // Rows count downwards while y grows upwards, so the next row has the smaller y. The check
    // makes sure of that before the slide is judged by it.
    ASSERT_LT(below.y, a->getPosition().y);
    board->playSwapAnimation(a, {1, 0}, nullptr);
    stepFrames(kStepEnded);
    EXPECT_NEAR(a->getPosition().y, below.y, 0.01f);
    EXPECT_EQ(board->busyCount, 0);
}

TEST_F(SwapTest, SpecialPairSlidesOnlyTheMovedCandyUnlessItMeetsARainbow) {
    struct Case {
        const char* name;
        const char* row;
        bool partnerSlides;
    };
    // The partner stays put on the screen when both candies are specials, except when a moved
    // candy that is not a rainbow meets a rainbow. So BR slides both, while RB and RR slide only
    // the moved one. A plain candy or a firework does not make a special pair, which is why 1B and
    // BF slide both.
    const Case cases[] = {
        {"striped onto a bomb", "HB", false},    {"rainbow onto a bomb", "RB", false},
        {"rainbow onto a rainbow", "RR", false}, {"bomb onto a rainbow", "BR", true},
        {"plain candy onto a bomb", "1B", true}, {"bomb onto a firework", "BF", true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(build({c.row})) << loadError;
        CandySprite* moved = candyAt(0, 0);
        CandySprite* partner = candyAt(0, 1);
        const engine::Vec2 movedStart = moved->getPosition();
        const engine::Vec2 partnerStart = partner->getPosition();
        board->playSwapAnimation(moved, {0, 1}, nullptr);
        EXPECT_EQ(candyAt(0, 1), moved) << c.name << ": the slots are exchanged either way";
        EXPECT_EQ(candyAt(0, 0), partner) << c.name;
        stepFrames(kStepEnded);
        EXPECT_NEAR(moved->getPosition().x, partnerStart.x, 0.01f) << c.name;
        // A partner that does not slide still belongs to column 0 on the grid, while its sprite
        // keeps the x of column 1.
        EXPECT_NEAR(partner->getPosition().x, c.partnerSlides ? movedStart.x : partnerStart.x, 0.01f)
            << c.name;
        EXPECT_EQ(board->busyCount, 0) << c.name;
        TearDown();
        SetUp();
    }
}

// A refused swap takes two steps of 0.12 s, out and back, so it ends at 0.24 s. Fourteen frames
// (0.233 s) must still be busy, and sixteen (0.267 s) must be done.
TEST_F(SwapTest, RefusedSwapNudgesAndSquashesThenPutsBack) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        IntVec2 target;
        bool vertical;
    };
    const Case cases[] = {
        {"sideways", {"12"}, {0, 1}, false},
        {"downwards", {"1", "2"}, {1, 0}, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(build(c.rows)) << loadError;
        CandySprite* a = candyAt(0, 0);
        CandySprite* b = board->getCandy(c.target);
        const engine::Vec2 aStart = a->getPosition();
        const engine::Vec2 toward = b->getPosition() - aStart;
        // The scale is compared as a ratio to its starting value, so the check holds whatever size
        // the candy is drawn at.
        const float bScaleX = b->getScaleX();
        const float bScaleY = b->getScaleY();
        board->hintCandies.add(b);
        board->hintsShown = true;
        int done = 0;

        board->playNoSwapAnimation(a, c.target, [&] { ++done; });
        EXPECT_EQ(board->busyCount, 1) << c.name;
        EXPECT_FALSE(board->hintsShown) << c.name;
        EXPECT_EQ(board->hintCandies.count(), 1) << c.name << ": the hint itself is kept";

        stepFrames(7);  // 0.1167 s: almost all the way out
        const engine::Vec2 out = a->getPosition() - aStart;
        // The nudge goes 0.3 of the way to the neighbour at an even speed. After seven frames
        // 0.1167 / 0.12 = 0.972 of the step has passed, so the candy is about 0.292 of the
        // distance out.
        EXPECT_NEAR(out.x, toward.x * 0.3f * (7.0f / 60.0f / 0.12f), 0.05f) << c.name;
        EXPECT_NEAR(out.y, toward.y * 0.3f * (7.0f / 60.0f / 0.12f), 0.05f) << c.name;
        const float wide = b->getScaleX() / bScaleX;
        const float high = b->getScaleY() / bScaleY;
        // The neighbour is squashed along the line of the push and stretched across it. A push
        // from above makes it wide and low, a push from the side narrow and high.
        if (c.vertical) {
            EXPECT_GT(wide, 1.18f) << c.name;
            EXPECT_LT(high, 0.84f) << c.name;
        } else {
            EXPECT_LT(wide, 0.84f) << c.name;
            EXPECT_GT(high, 1.18f) << c.name;
        }

        stepFrames(7);  // 0.233 s: on the way back, still busy
        EXPECT_EQ(board->busyCount, 1) << c.name;
        EXPECT_EQ(done, 0) << c.name;
        stepFrames(2);  // 0.267 s
        EXPECT_EQ(board->busyCount, 0) << c.name;
        EXPECT_EQ(done, 1) << c.name;
        EXPECT_NEAR(a->getPosition().x, aStart.x, 0.01f) << c.name;
        EXPECT_NEAR(a->getPosition().y, aStart.y, 0.01f) << c.name;
        EXPECT_NEAR(b->getScaleX(), bScaleX, 1e-4f) << c.name;
        EXPECT_NEAR(b->getScaleY(), bScaleY, 1e-4f) << c.name;
        EXPECT_EQ(candyAt(0, 0), a) << c.name << ": the board does not change";
        EXPECT_EQ(board->getCandy(c.target), b) << c.name;
        TearDown();
        SetUp();
    }
}

TEST_F(SwapTest, RefusedSwapIntoAnEmptyCellOnlyNudges) {
    ASSERT_TRUE(build({"1_"})) << loadError;
    int done = 0;
    // There is no neighbour to squash here, yet the busy counter and the callback must finish just
    // as they do with two candies.
    board->playNoSwapAnimation(candyAt(0, 0), {0, 1}, [&] { ++done; });
    stepFrames(16);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(board->busyCount, 0);
}

// ---------------------------------------------------------------- taps, reservations, hints

TEST_F(SwapTest, TappedSpecialIsQueuedAsThePlayersOwnGroup) {
    ASSERT_TRUE(build({"B1"})) << loadError;
    board->hintCandies.add(candyAt(0, 1));
    board->hintsShown = true;
    int done = 0;
    board->registerSingleSelection(candyAt(0, 0), [&] { ++done; });
    // No frames are stepped before this check: a tap has nothing to animate, so the callback runs
    // inside the call.
    EXPECT_EQ(done, 1);
    ASSERT_EQ(board->pendingLists.count(), 1);
    const CandyList* group = board->pendingLists[0];
    ASSERT_EQ(group->candies.count(), 1);
    EXPECT_EQ(group->candies[0], candyAt(0, 0));
    EXPECT_TRUE(group->byUser);
    EXPECT_EQ(group->direction, Direction::None);
    EXPECT_EQ(group->reason, ExplosionReason::Match);
    EXPECT_TRUE(board->hintCandies.empty());
    EXPECT_FALSE(board->hintsShown);

    // A null callback is accepted, and tapping the same candy again queues a second group, since
    // the call does not look for one already waiting.
    board->registerSingleSelection(candyAt(0, 0), nullptr);
    EXPECT_EQ(board->pendingLists.count(), 2);
}

TEST_F(SwapTest, ClearingReservationsAndHints) {
    ASSERT_TRUE(build({"111", "234"})) << loadError;
    ASSERT_EQ(swap({0, 0}, Direction::Right, true, true), 3);
    EXPECT_EQ(reservedCount(), 3);
    // The call returns the board itself, so it can be chained.
    EXPECT_EQ(board->clearCandiesReserved(), board);
    EXPECT_EQ(reservedCount(), 0);

    board->hintCandies.add(candyAt(1, 0));
    board->hintsShown = true;
    // With false only the shown flag is lowered and the hinted candies stay in the list. With true
    // the list is emptied as well.
    board->clearHints(false);
    EXPECT_FALSE(board->hintsShown);
    EXPECT_EQ(board->hintCandies.count(), 1);
    // The flag is raised again, or the second call could pass without lowering it.
    board->hintsShown = true;
    board->clearHints(true);
    EXPECT_FALSE(board->hintsShown);
    EXPECT_TRUE(board->hintCandies.empty());
}

// The exchange works at once and without animation, given either two candies or two cells. Each
// step starts from the board the last one left.
TEST_F(SwapTest, InternalExchangeMovesSlotsAndPositionsOnTheGridOnly) {
    ASSERT_TRUE(build({"12_"})) << loadError;
    CandySprite* a = candyAt(0, 0);
    CandySprite* b = candyAt(0, 1);
    board->swapCandiesInternal(a, b);
    EXPECT_EQ(candyText(), "2 1 _");
    EXPECT_EQ(a->col, 1);
    EXPECT_EQ(b->col, 0);
    // One side may be empty: the candy moves into the free cell and its old slot becomes empty.
    board->swapCandiesInternal(IntVec2(0, 1), IntVec2(0, 2));
    EXPECT_EQ(candyText(), "2 _ 1");
    EXPECT_EQ(a->col, 2);
    // Column 12 is off the grid, so the call must change nothing, neither the slots nor the
    // candy's own column.
    board->swapCandiesInternal(IntVec2(0, 2), IntVec2(0, 12));
    EXPECT_EQ(candyText(), "2 _ 1");
    EXPECT_EQ(a->col, 2);
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

}  // namespace
