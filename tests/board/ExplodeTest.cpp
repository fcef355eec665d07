// The explosion step on small still boards (ExplodeFixture.h): scores and the
// combo counter, the cascade search and its ranking, special candies made by
// shaped groups, fireworks in shaped groups, and conversions of a cell.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BoardInvariants.h"
#include "ExplodeFixture.h"
#include "board/Board.h"
#include "board/BoardServices.h"
#include "board/CandyList.h"
#include "board/Cell.h"
#include "board/ScoreTables.h"
#include "candies/CandySprite.h"
#include "engine/backend/headless/HeadlessAudio.h"
#include "support/SoundManager.h"
#include "support/SoundTables.h"

namespace {

class ExplodeTest : public testing_support::ExplodeFixture {};

// ---- scores and the combo counter

// Three columns of three explode in one cascade, ranked from the top left: 510,
// 520 and 530 points per candy. The counter keeps counting on the next moves,
// and points scored while a booster is being applied stay out of the turn score.
TEST_F(ExplodeTest, EveryGroupScoresTenMorePerCandyThanTheOneBefore) {
    start(3, 8,
          "1 5 6 2 5 6 3 5\n"
          "1 6 5 2 6 5 3 6\n"
          "1 5 6 2 5 6 3 5");
    ASSERT_TRUE(settle());
    EXPECT_EQ(candyText(),
              "_ 5 6 _ 5 6 _ 5\n"
              "_ 6 5 _ 6 5 _ 6\n"
              "_ 5 6 _ 5 6 _ 5");
    EXPECT_EQ(takePoints(), (std::vector<int>{510, 510, 510, 520, 520, 520, 530, 530, 530}));
    EXPECT_EQ(layer->turn().comboCount, 3);
    EXPECT_EQ(layer->turn().turnScore, 9 * 520);

    // The next move's group goes on from the counter.
    ASSERT_TRUE(
        setCandies("4 5 6 _ 5 6 _ 5\n"
                   "4 6 5 _ 6 5 _ 6\n"
                   "4 5 6 _ 5 6 _ 5"));
    layer->turn().turnScore = 0;
    ASSERT_TRUE(settle());
    EXPECT_EQ(takePoints(), (std::vector<int>{540, 540, 540}));
    EXPECT_EQ(layer->turn().turnScore, 3 * 540);
    EXPECT_EQ(layer->turn().comboCount, 4);

    // A booster's explosions still reach the level's score, not the turn's.
    ASSERT_TRUE(
        setCandies("_ 5 6 7 5 6 _ 5\n"
                   "_ 6 5 7 6 5 _ 6\n"
                   "_ 5 6 7 5 6 _ 5"));
    layer->turn().turnScore = 0;
    layer->turn().boosterActive = true;
    ASSERT_TRUE(settle());
    EXPECT_EQ(takePoints(), (std::vector<int>{550, 550, 550}));
    EXPECT_EQ(layer->turn().turnScore, 0);
    EXPECT_EQ(layer->turn().comboCount, 5);
}

// Every queued group is exploded in one step, in queue order, each one raising
// the counter.
TEST_F(ExplodeTest, QueuedGroupsExplodeInOneStepInQueueOrder) {
    start(3, 4,
          "1 2 3 4\n"
          "2 3 4 1\n"
          "3 4 1 2");
    queue({{0, 3}}, ConvertType::None, true);
    queue({{2, 0}, {2, 1}}, ConvertType::None, true);
    EXPECT_TRUE(board->explodeCandies());
    EXPECT_TRUE(board->pendingLists.empty());
    EXPECT_EQ(layer->turn().comboCount, 2);
    EXPECT_TRUE(candyAt(0, 3)->isDestroying());
    EXPECT_TRUE(candyAt(2, 1)->isDestroying());
    EXPECT_FALSE(candyAt(1, 1)->isDestroying());
    ASSERT_TRUE(settle());
    EXPECT_EQ(takePoints(), (std::vector<int>{510, 520, 520}));
    EXPECT_FALSE(board->explodeCandies());
}

// The combo's sound rises with the counter, effects 22 to 29, and stays on the
// highest from the eighth group on.
TEST_F(ExplodeTest, TheComboSoundRisesUpToTheEighthGroup) {
    start(1, 4, "1 2 3 4");
    auto audio = std::make_shared<engine::HeadlessAudio>();
    engine::Audio::set(audio);
    pro::SoundManager::init(pro::kMusicFileCount, gszMusicFilenames, pro::kSoundFileCount, gszSoundFilenames);
    layer->turn().comboCount = 5;
    for (int c = 0; c < 4; ++c) queue({{0, c}}, ConvertType::None, false);
    EXPECT_TRUE(board->explodeCandies());

    std::vector<std::string> combo;
    for (const engine::HeadlessAudio::Call& call : audio->calls()) {
        if (call.op != engine::HeadlessAudio::Op::PlayEffect) continue;
        for (int k = 22; k <= 29; ++k)
            if (call.path == gszSoundFilenames[k]) combo.push_back(call.path);
    }
    EXPECT_EQ(combo, (std::vector<std::string>{gszSoundFilenames[27], gszSoundFilenames[28],
                                               gszSoundFilenames[29], gszSoundFilenames[29]}));
    // Leave no sound tables behind for the next test.
    pro::SoundManager::init(0, nullptr, 0, nullptr);
    engine::Audio::set(nullptr);
}

// A member carrying the reserved mark is skipped once and loses the mark; a
// moving member is left alone.
TEST_F(ExplodeTest, ReservedAndMovingMembersAreNotHit) {
    start(1, 3, "2 2 2");
    candyAt(0, 1)->skipNextHit = true;
    candyAt(0, 2)->state = ElementState::Lifted;
    queue({{0, 0}, {0, 1}, {0, 2}}, ConvertType::None, false);
    EXPECT_TRUE(board->explodeCandies());
    EXPECT_TRUE(candyAt(0, 0)->isDestroying());
    EXPECT_FALSE(candyAt(0, 1)->isDestroying());
    EXPECT_FALSE(candyAt(0, 1)->skipNextHit);
    EXPECT_FALSE(candyAt(0, 2)->isDestroying());
    candyAt(0, 2)->state = ElementState::Idle;
}

// ---- special candies made by shaped groups

// The player's group makes its special on its first member, the cell the moved
// candy landed on; only that cell earns the bonus.
TEST_F(ExplodeTest, APlayersShapeMakesItsSpecialOnTheMovedCandy) {
    start(5, 3,
          "1 2 3\n"
          "3 2 1\n"
          "5 2 4\n"
          "4 2 1\n"
          "1 3 4");
    queue({{2, 1}, {0, 1}, {1, 1}, {3, 1}}, ConvertType::Horizontal, true);
    EXPECT_TRUE(board->explodeCandies());
    CandySprite* made = candyAt(2, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->kind, CandyKind(CandyType::Horizontal));
    EXPECT_EQ(made->state, ElementState::Appearing);
    // The new special carries the reserved mark until it is hit once.
    EXPECT_TRUE(made->skipNextHit);
    for (int r : {0, 1, 3}) EXPECT_TRUE(candyAt(r, 1)->isDestroying()) << "row " << r;
    stepFrames(30);
    EXPECT_EQ(takePoints(), (std::vector<int>{510, 510, 510, 760}));
    EXPECT_EQ(candyText(),
              "1 _ 3\n"
              "3 _ 1\n"
              "5 H0 4\n"
              "4 _ 1\n"
              "1 3 4");
}

// A cascade's line of five makes a rainbow on one of its five cells, chosen at
// random; the other four slide into it and score the base only.
TEST_F(ExplodeTest, ACascadeLineOfFiveMakesARainbowOnOneOfItsCells) {
    start(3, 7,
          "1 3 4 1 3 4 1\n"
          "3 2 2 2 2 2 4\n"
          "1 4 3 1 4 3 1");
    EXPECT_TRUE(board->explodeCandies());
    EXPECT_EQ(layer->turn().comboCount, 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(takePoints(), (std::vector<int>{510, 510, 510, 510, 1010}));
    int rainbows = 0;
    for (int c = 1; c <= 5; ++c)
        if (const CandySprite* e = candyAt(1, c); e && e->kind.type == CandyType::Rainbow) ++rainbows;
    EXPECT_EQ(rainbows, 1) << candyText();
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

// ---- the cascade search

// The corner of an L is ranked above its arms, so the whole L explodes as one
// group and leaves a bomb, never two lines of three.
TEST_F(ExplodeTest, TheCascadeFindsAnLFromItsCorner) {
    start(3, 4,
          "2 1 3 4\n"
          "2 3 4 1\n"
          "2 2 2 3");
    EXPECT_TRUE(board->explodeCandies());
    EXPECT_EQ(layer->turn().comboCount, 1);
    int bombs = 0;
    for (const pro::IntVec2 p : {pro::IntVec2{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}) {
        const CandySprite* e = candyAt(p.row, p.col);
        ASSERT_NE(e, nullptr);
        if (e->kind.type == CandyType::Bomb) {
            ++bombs;
        } else {
            EXPECT_TRUE(e->isDestroying());
        }
    }
    EXPECT_EQ(bombs, 1);
    // Reservations of the search are gone; only the new bomb keeps its mark.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            const CandySprite* e = candyAt(r, c);
            if (e && e->kind.type != CandyType::Bomb) {
                EXPECT_FALSE(e->skipNextHit) << r << ", " << c;
            }
        }
    }
}

// No cascade is searched while anything on the board still moves.
TEST_F(ExplodeTest, NoCascadeWhileACandyIsMoving) {
    start(2, 4,
          "1 1 1 2\n"
          "3 4 5 6");
    candyAt(1, 3)->state = ElementState::Lifted;
    EXPECT_FALSE(board->explodeCandies());
    EXPECT_FALSE(candyAt(0, 0)->isDestroying());
    EXPECT_EQ(layer->turn().comboCount, 0);
    candyAt(1, 3)->state = ElementState::Idle;
    EXPECT_TRUE(board->explodeCandies());
    EXPECT_TRUE(candyAt(0, 0)->isDestroying());
}

// Cells are scored by the shape they centre; chained cells and missing cells
// score 0; the ranking puts the best first and keeps board order among equals.
TEST_F(ExplodeTest, CellScoresAndTheirRanking) {
    start(4, 5,
          "1 1 1 1 2\n"
          "3 4 5 4 2\n"
          "5 6 3 6 2\n"
          "6 3 3 3 5");
    board->getCell(3, 2)->matchLocks = 1;  // a chain breaks the bottom line
    EXPECT_EQ(board->getExplosionPossibilities(g_scoreList, g_rankList), 108);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(g_scoreList[c], 4) << "row of four, column " << c;
    for (int r = 0; r < 3; ++r) EXPECT_EQ(g_scoreList[r * 12 + 4], 3) << "column of three, row " << r;
    for (int c = 1; c < 4; ++c) EXPECT_EQ(g_scoreList[3 * 12 + c], 0) << "chained line, column " << c;
    EXPECT_EQ(g_scoreList[11], 0);  // no cell there
    const int expectedFirst[] = {0, 1, 2, 3, 4, 16, 28};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(g_rankList[k], expectedFirst[k]) << "place " << k;
    EXPECT_EQ(g_scoreList[g_rankList[7]], 0);
}

// ---- fireworks in shaped groups

// Four fireworks in a row fire four column lines and make no special.
TEST_F(ExplodeTest, FourFireworksInARowFireFourColumns) {
    start(5, 6,
          "1 2 3 4 5 1\n"
          "2 3 4 5 1 2\n"
          "3 F F F F 3\n"
          "4 5 1 2 3 4\n"
          "5 1 2 3 4 5");
    ASSERT_TRUE(settle());
    EXPECT_EQ(candyText(),
              "1 _ _ _ _ 1\n"
              "2 _ _ _ _ 2\n"
              "3 _ _ _ _ 3\n"
              "4 _ _ _ _ 4\n"
              "5 _ _ _ _ 5");
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

struct FireworkCase {
    const char* name;
    ConvertType shape;
    pro::Direction direction;
    std::vector<pro::IntVec2> members;    // the centre first
    std::vector<CandyFunction> expected;  // per member
};

TEST_F(ExplodeTest, FireworkShapesGiveEachFireworkItsLine) {
    using F = CandyFunction;
    const std::vector<FireworkCase> cases = {
        {"column of four",
         ConvertType::Horizontal,
         pro::Direction::None,
         {{1, 0}, {0, 0}, {2, 0}, {3, 0}},
         {F::Horizontal, F::Horizontal, F::Horizontal, F::Horizontal}},
        {"row of four",
         ConvertType::Vertical,
         pro::Direction::Left,
         {{0, 1}, {0, 0}, {0, 2}, {0, 3}},
         {F::Vertical, F::Vertical, F::Vertical, F::Vertical}},
        {"L",
         ConvertType::Bomb,
         pro::Direction::None,
         {{2, 2}, {0, 2}, {1, 2}, {2, 3}, {2, 4}},
         {F::Cross, F::Horizontal, F::Horizontal, F::Vertical, F::Vertical}},
        {"square",
         ConvertType::Minibomb,
         pro::Direction::None,
         {{1, 1}, {0, 1}, {1, 2}, {0, 2}},
         {F::Cross, F::Horizontal, F::Vertical, F::Horizontal}},
        // Five across swapped sideways: the centre and the cross arm fire rows,
        // the rest of the centre's row bursts plainly.
        {"five across, sideways swap",
         ConvertType::Rainbow,
         pro::Direction::Right,
         {{1, 2}, {1, 0}, {1, 1}, {1, 3}, {1, 4}, {2, 2}, {3, 2}},
         {F::Horizontal, F::None, F::None, F::None, F::None, F::Horizontal, F::Horizontal}},
        // Five down from a cascade: the centre and the arm across fire columns.
        {"five down, cascade",
         ConvertType::Rainbow,
         pro::Direction::None,
         {{2, 1}, {0, 1}, {1, 1}, {3, 1}, {4, 1}, {2, 2}, {2, 3}},
         {F::Vertical, F::None, F::None, F::None, F::None, F::Vertical, F::Vertical}},
        {"line of three",
         ConvertType::None,
         pro::Direction::None,
         {{0, 0}, {0, 1}, {0, 2}},
         {F::None, F::None, F::None}},
    };
    ASSERT_TRUE(load(stillBoard(5, 5))) << loadError;
    for (const FireworkCase& c : cases) {
        SCOPED_TRACE(c.name);
        CandyList group(0);
        group.convertType = c.shape;
        group.direction = c.direction;
        for (const pro::IntVec2& p : c.members) {
            // A fresh firework each time: nothing left from the case before.
            CandySprite* e = put(p.row, p.col, CandyKind(CandyType::Firework, CandyColor::Firework));
            ASSERT_NE(e, nullptr);
            group.candies.add(e);
        }
        board->processFireworks(group);
        EXPECT_EQ(group.convertType, ConvertType::None);
        for (size_t i = 0; i < c.members.size(); ++i)
            EXPECT_EQ(group.candies[static_cast<int>(i)]->function, c.expected[i]) << "member " << i;
    }
}

// A shaped group led by a plain candy is not a firework group.
TEST_F(ExplodeTest, OnlyAGroupLedByAFireworkIsProcessed) {
    start(1, 4, "2 F F F");
    CandyList group(0);
    group.convertType = ConvertType::Vertical;
    for (int c = 0; c < 4; ++c) group.candies.add(candyAt(0, c));
    board->processFireworks(group);
    EXPECT_EQ(group.convertType, ConvertType::Vertical);
    for (int c = 1; c < 4; ++c) EXPECT_EQ(candyAt(0, c)->function, CandyFunction::None);
}

// ---- conversions

TEST_F(ExplodeTest, ConversionReplacesTheCandyByTheSpecialOfItsType) {
    struct Case {
        ConvertType type;
        CandyType made;
    };
    const Case cases[] = {{ConvertType::Horizontal, CandyType::Horizontal},
                          {ConvertType::Vertical, CandyType::Vertical},
                          {ConvertType::Bomb, CandyType::Bomb},
                          {ConvertType::Rainbow, CandyType::Rainbow},
                          {ConvertType::Minibomb, CandyType::Minibomb}};
    start(1, 5, "1 2 3 4 5");
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(c);
        CandySprite* old = candyAt(0, c);
        CandySprite* made = board->convertCandy({0, c}, cases[c].type, 0, true);
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, old);
        EXPECT_EQ(candyAt(0, c), made);
        EXPECT_EQ(made->kind, CandyKind(cases[c].made));
        EXPECT_EQ(made->state, ElementState::Appearing);
    }
    EXPECT_TRUE(takePoints().empty());
    EXPECT_TRUE(testing_support::boardInvariantsHold(*board));
}

// The new element is Appearing for 0.3 s; a score is shown at the cell, and the
// conversion effect unless asked not to.
TEST_F(ExplodeTest, ConvertedElementAppearsForAThirdOfASecond) {
    start(1, 2, "1 2");
    engine::Node* effects = layer->getLayer(BoardServices::kZEffects);
    const size_t before = effects->getChildren().size();
    CandySprite* made = board->convertCandy({0, 0}, ConvertType::Bomb, 250, false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(effects->getChildren().size(), before + 1);
    EXPECT_EQ(takePoints(), std::vector<int>{250});
    stepFrames(17);
    EXPECT_EQ(made->state, ElementState::Appearing);
    stepFrames(2);
    EXPECT_EQ(made->state, ElementState::Idle);

    const size_t now = effects->getChildren().size();
    ASSERT_NE(board->convertCandy({0, 1}, ConvertType::Minibomb, 0, true), nullptr);
    EXPECT_EQ(effects->getChildren().size(), now);
}

// A key or a marked candy that is converted is lost to the level: it no longer
// counts as one of the level's elements of its type. A plain candy is not.
TEST_F(ExplodeTest, ConvertingAKeyOrAMarkedCandyTellsTheLevelItIsLost) {
    stockPool(CandyType::Key, 1);
    stockPool(CandyType::Marked, 1);
    start(1, 3, "1 2 3");
    ASSERT_NE(put(0, 0, CandyKind(CandyType::Key)), nullptr);
    ASSERT_NE(put(0, 1, CandyKind(CandyType::Marked, CandyColor::Color4)), nullptr);
    const int keys = level->generatedByType[toInt(CandyType::Key)];
    const int marked = level->generatedByType[toInt(CandyType::Marked)];
    const int plain = level->generatedByType[toInt(CandyType::Color)];

    ASSERT_NE(board->convertCandy({0, 0}, ConvertType::Bomb, 0, true), nullptr);
    ASSERT_NE(board->convertCandy({0, 1}, ConvertType::Bomb, 0, true), nullptr);
    ASSERT_NE(board->convertCandy({0, 2}, ConvertType::Bomb, 0, true), nullptr);
    EXPECT_EQ(level->generatedByType[toInt(CandyType::Key)], keys - 1);
    EXPECT_EQ(level->generatedByType[toInt(CandyType::Marked)], marked - 1);
    EXPECT_EQ(level->generatedByType[toInt(CandyType::Color)], plain);
    EXPECT_EQ(candyText(), "B0 B0 B0");
}

// An unknown conversion removes the candy all the same and makes nothing.
TEST_F(ExplodeTest, UnknownConversionLeavesTheCellEmpty) {
    start(1, 2, "1 2");
    EXPECT_EQ(board->convertCandy({0, 0}, ConvertType::None, 100, false), nullptr);
    EXPECT_EQ(candyAt(0, 0), nullptr);
    EXPECT_EQ(board->convertCandy({0, 1}, static_cast<ConvertType>(9), 0, false), nullptr);
    EXPECT_EQ(candyAt(0, 1), nullptr);
    EXPECT_EQ(board->convertCandy({-1, 0}, ConvertType::Bomb, 0, false), nullptr);
    EXPECT_TRUE(takePoints().empty());
}

}  // namespace
