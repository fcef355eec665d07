// The first-turn swap steps of the shipped levels, played as the step asks. While
// a swap step is on, every other move is refused, so a step whose swap breaks
// nothing (random colours where the level meant fixed ones, a wall, a lock) leaves
// the level stuck on its first turn for ever.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimBot.h"
#include "SimGame.h"
#include "level/Level.h"
#include "level/TutorialInfo.h"
#include "play/MatchGameLayer.h"
#include "play/TutorialDialog.h"

namespace {

// The swipe from the step's first cell to its second; false when the two are not
// side neighbours.
bool swipeOf(const TutorialInfo& step, sim::SimMove* out) {
    const pro::IntVec2 a = step.cells[0], b = step.cells[1];
    const char* dir = b.row == a.row + 1 && b.col == a.col   ? "D"
                      : b.row == a.row - 1 && b.col == a.col ? "U"
                      : b.col == a.col + 1 && b.row == a.row ? "R"
                      : b.col == a.col - 1 && b.row == a.row ? "L"
                                                             : nullptr;
    std::string error;
    return dir &&
           sim::parseMove(std::to_string(a.row) + "," + std::to_string(a.col) + "," + dir, out, &error);
}

// Plays the level's first-turn swap step with a few seeds (the cells around the
// step's own may be random) and expects the game to take it as a turn that breaks
// something. Returns -1 when the level cannot be loaded, 0 when it has no such step.
int playFirstSwapStep(const std::string& level) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        sim::CommonOptions options;  // the simulator's own assets: the shipped ones
        options.level = level;
        options.seed = seed;
        options.checkInvariants = true;
        sim::SimGame game;
        std::string error;
        if (!game.start(options, nullptr, &error)) return -1;
        const TutorialInfo* step = game.level()->info.getTutorialInfo(0);
        if (!step || step->kind != 1 || step->cells.count() != 2) return 0;
        sim::SimMove move;
        EXPECT_TRUE(swipeOf(*step, &move)) << level << ": the step's cells are not neighbours";
        const int moves = game.level()->remaining;
        EXPECT_TRUE(game.perform(move, &error)) << error;
        EXPECT_TRUE(game.finish(&error)) << error;
        if (game.moves().empty()) {
            ADD_FAILURE() << level << " seed " << seed << ": the move was not played";
            continue;
        }
        EXPECT_TRUE(game.moves().back().judged) << level << " seed " << seed;
        EXPECT_GT(game.moves().back().result, 0) << level << " seed " << seed << ": " << move.text;
        EXPECT_EQ(game.movesUsed(), 1) << level << " seed " << seed;
        EXPECT_EQ(game.level()->remaining, moves - 1) << level << " seed " << seed;
    }
    return 1;
}

TEST(ShippedTutorials, EveryFirstTurnSwapStepBreaksSomething) {
    int levels = 0, steps = 0;
    for (int n = 1;; ++n) {
        const int played = playFirstSwapStep(std::to_string(n));
        if (played < 0) break;
        ++levels;
        steps += played;
    }
    EXPECT_GE(levels, 10);
    EXPECT_GE(steps, 5) << "the specials' levels each open with a swap step";
}

TEST(ShippedTutorials, TheFixtureWithEveryFeatureOpensWithAWorkingSwapStep) {
    EXPECT_EQ(playFirstSwapStep(std::string(GLIMMERBY_FIXTURE_DIR) + "/level/features.txt"), 1);
}

}  // namespace

namespace {

// A swap step whose swap lines up nothing on the board as it stands (here the
// board is made so; in play a start item can take one of the candies the step
// lines up) is dropped: it is not shown and the player's other moves are taken.
TEST(ShippedTutorials, AStepWhoseMoveTheBoardCannotMakeIsDropped) {
    sim::CommonOptions options;
    options.level = std::string(GLIMMERBY_FIXTURE_DIR) + "/level/step_without_move.txt";
    options.seed = 1;
    options.checkInvariants = true;
    sim::SimGame game;
    std::string error;
    ASSERT_TRUE(game.start(options, nullptr, &error)) << error;
    ASSERT_NE(game.level()->info.getTutorialInfo(0), nullptr);

    sim::SimMove move;
    ASSERT_TRUE(sim::parseMove("4,5,R", &move, &error)) << error;
    const int moves = game.level()->remaining;
    ASSERT_TRUE(game.perform(move, &error)) << error;
    EXPECT_EQ(game.layer()->turn().tutorialDroppedTurn, 0) << "the first turn's step";
    ASSERT_TRUE(game.finish(&error)) << error;
    ASSERT_FALSE(game.moves().empty());
    EXPECT_EQ(game.moves().back().result, 3) << "a line of three away from the step's cells";
    EXPECT_EQ(game.level()->remaining, moves - 1);
}

}  // namespace

namespace {

// The step on this board lines up three when the level opens, but the opening
// cascade clears a line below the step's cells and drops other candies into them.
// Whether the step's swap still breaks something then depends on the new candies
// the refill brings, so on the seed.
const std::string kMovedByOpening = std::string(GLIMMERBY_FIXTURE_DIR) + "/level/step_moved_by_opening.txt";

struct StepGame {
    sim::SimGame game;
    std::string error;

    bool start(const std::string& level, unsigned seed) {
        sim::CommonOptions options;
        options.level = level;
        options.seed = seed;
        options.checkInvariants = true;
        return game.start(options, nullptr, &error) && game.waitForInput(&error);
    }
    // Plays the move and returns the game's judgement of it, or -2 when the move
    // never reached the board (the step's veil stopped the touch).
    int play(const char* text) {
        sim::SimMove move;
        if (!sim::parseMove(text, &move, &error) || !game.perform(move, &error)) return -3;
        return game.moves().back().judged ? game.moves().back().result : -2;
    }
};

// Seed 1: the cascade leaves two candies of one colour in the step's cells, so
// the swap it shows breaks nothing. Once the board has settled, the step closes
// and the player's own line of three is taken as the first turn.
TEST(ShippedTutorials, AStepTheOpeningCascadeUndoesClosesOnceTheBoardSettles) {
    StepGame g;
    ASSERT_TRUE(g.start(kMovedByOpening, 1)) << g.error;
    EXPECT_EQ(g.game.layer()->turn().tutorialDroppedTurn, 0);
    EXPECT_EQ(TutorialManager::_curDlg, nullptr) << "the step's veil is gone";
    const int moves = g.game.level()->remaining;
    EXPECT_EQ(g.play("3,5,D"), 0) << "the step's own swap breaks nothing now";
    EXPECT_EQ(g.play("5,6,L"), 3);
    ASSERT_TRUE(g.game.finish(&g.error)) << g.error;
    EXPECT_EQ(g.game.level()->remaining, moves - 1);
    EXPECT_GE(g.game.layer()->turn().turnCount, 1);
}

// Seed 2: the refill lines up a second cascade that leaves a working swap in the
// step's cells; the step stays on and holds the player to its swap.
TEST(ShippedTutorials, AStepWhoseSwapSurvivesTheOpeningCascadeStaysOn) {
    StepGame g;
    ASSERT_TRUE(g.start(kMovedByOpening, 2)) << g.error;
    EXPECT_EQ(g.game.layer()->turn().tutorialDroppedTurn, -1);
    EXPECT_NE(TutorialManager::_curDlg, nullptr);
    EXPECT_EQ(g.play("4,2,R"), -2) << "a line of three away from the step's cells";
    EXPECT_EQ(g.play("3,5,D"), 3);
    ASSERT_TRUE(g.game.finish(&g.error)) << g.error;
    EXPECT_EQ(TutorialManager::_curDlg, nullptr);
    EXPECT_EQ(g.game.movesUsed(), 1);
}

// Two cells that are not neighbours can never be swapped: the step is given up at
// its turn's start instead of refusing every move.
TEST(ShippedTutorials, AStepOverTwoCellsApartIsGivenUp) {
    StepGame g;
    ASSERT_TRUE(g.start(std::string(GLIMMERBY_FIXTURE_DIR) + "/level/step_cells_apart.txt", 1)) << g.error;
    EXPECT_EQ(g.game.layer()->turn().tutorialDroppedTurn, 0);
    EXPECT_EQ(TutorialManager::_curDlg, nullptr);
    EXPECT_EQ(g.play("4,5,R"), 3);
    EXPECT_EQ(g.game.movesUsed(), 1);
}

// The bot plays every game to its end, whatever the board does to a step's cells:
// on the first level the cascade moves them (seeds 1 and 3 left the game waiting
// for a swap it refused); on the second the board opens with no move at all, so
// the step goes and the board must reshuffle rather than keep pointing at it.
TEST(ShippedTutorials, TheBotEndsEveryGameWhoseStepTheBoardCannotMake) {
    const std::string levels[] = {
        kMovedByOpening, std::string(GLIMMERBY_FIXTURE_DIR) + "/level/step_on_board_without_move.txt"};
    for (const std::string& level : levels) {
        sim::BotOptions options;
        options.common.level = level;
        options.common.seed = 1;
        options.common.maxSeconds = 300;
        for (int run = 0; run < 6; ++run) {
            sim::GameResult game;
            std::string error;
            EXPECT_TRUE(sim::playBotGame(options, run, &game, &error))
                << level << " seed " << 1 + run << ": " << error;
        }
    }
}

// An information step (kind 0) over one cell shows where something stands and asks
// for no move: the hint bot plays the board, not the step's cell.
TEST(ShippedTutorials, TheHintBotTakesAnInformationStepForNoMove) {
    sim::BotOptions options;
    options.common.level = std::string(GLIMMERBY_FIXTURE_DIR) + "/level/info_step_one_cell.txt";
    options.common.seed = 1;
    options.common.maxSeconds = 120;
    options.policy = sim::BotPolicy::Hint;
    for (int run = 0; run < 3; ++run) {
        sim::GameResult game;
        std::string error;
        EXPECT_TRUE(sim::playBotGame(options, run, &game, &error)) << "seed " << 1 + run << ": " << error;
    }
}

}  // namespace
