// Levels played through the play field's own loop and touch input, with the
// headless screen around it: the opening, swipes and taps, the turn cycle with its
// move counter, winning, the five-left effect, the bonus phase and a second board.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardFixture.h"
#include "board/BoardInvariants.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Ref.h"
#include "level/GameState.h"
#include "level/Level.h"
#include "play/HeadlessPlayScene.h"
#include "play/MatchGameLayer.h"
#include "play/PlayFieldFixture.h"

namespace {

using testing_support::BoardSketch;
using testing_support::LevelSketch;
using testing_support::PlayFieldFixture;

constexpr int kFps = 60;

// No three in a line; swiping (1, 1) up makes row 0 three 1s.
const std::vector<std::string> kMap = {"SSSS", "oooo", "oooo", "oooo"};
const std::vector<std::string> kLayout = {"1213", "3134", "4545", "5454"};

void resetPlayFlags() {
    GameState::_isPaused = false;
    GameState::_isEnded = false;
    GameState::_isBonusTime = false;
}

class PlayFlowTest : public PlayFieldFixture {
protected:
    void SetUp() override {
        PlayFieldFixture::SetUp();
        resetPlayFlags();
    }
    void TearDown() override {
        unload();
        screen.reset();
        resetPlayFlags();
        PlayFieldFixture::TearDown();
    }

    // A level that cannot be won by chance: its goal is a colour the refill never makes.
    static LevelSketch unwinnable(int moves) {
        LevelSketch sketch = LevelSketch::single(kMap, kLayout);
        sketch.moves = moves;
        sketch.targets = {{{6, 50}}};
        return sketch;
    }

    // Builds the field with the headless screen and starts the level's opening.
    bool start(const LevelSketch& sketch) {
        level = std::make_unique<Level>();
        if (!level->initWithText(1, sketch.json(), "fixture level")) {
            loadError = level->loadError;
            return false;
        }
        screen = std::make_unique<HeadlessPlayScene>(scene);
        MatchGameLayer* made = MatchGameLayer::create(level.get(), screen.get());
        if (!made) return false;
        adoptField(made);
        screen->startLevel(field);
        board = field->board;
        return board != nullptr;
    }

    // Steps frame by frame until `done` holds; the number of frames stepped, or -1
    // when it did not happen within maxSeconds.
    static int stepUntil(const std::function<bool()>& done, float maxSeconds = 30.0f) {
        for (int f = 0; f <= static_cast<int>(maxSeconds * kFps); ++f) {
            if (done()) return f;
            step();
        }
        return -1;
    }
    bool waitForInput(float maxSeconds = 30.0f) {
        return stepUntil([this] { return field->isWaitingForInput(); }, maxSeconds) >= 0;
    }

    // Makes a move that breaks something, found with the field's own hint; true
    // when the field took it.
    bool makeAnyMove() {
        if (!board->checkAndGetHints() || board->hintCandies.empty()) return false;
        CandySprite* c = board->hintCandies[0];
        for (auto dir :
             {pro::Direction::Up, pro::Direction::Left, pro::Direction::Down, pro::Direction::Right}) {
            screen->swipe(c->row, c->col, dir);
            if (field->turnPending) return true;
            if (!waitForInput()) return false;
        }
        return false;
    }

    // Two linked boards; the firework the goal asks for stands on the first or the second.
    static LevelSketch twoBoards(bool fireworkOnFirst, int fireworks) {
        LevelSketch sketch;
        BoardSketch first;
        first.map = kMap;
        first.layout = kLayout;
        first.link = 1;
        BoardSketch second = first;
        second.link = 0;
        (fireworkOnFirst ? first : second).layoutCodes = {{{3, 3, 6}}};
        sketch.boards = {first, second};
        sketch.targets = {{{8, fireworks}}};
        return sketch;
    }

    static engine::EventDispatcher* dispatcher() {
        return engine::Director::getInstance()->getEventDispatcher();
    }
    // World point `fraction` of the way from the centre of (row, col) to the neighbour below/right etc.
    engine::Vec2 towards(int row, int col, int dRow, int dCol, float fraction) const {
        const engine::Vec2 a = field->getTouchPoint(row, col);
        const engine::Vec2 b = field->getTouchPoint(row + dRow, col + dCol);
        return a + (b - a) * fraction;
    }

    std::unique_ptr<HeadlessPlayScene> screen;
};

// ---- the opening

TEST_F(PlayFlowTest, OpeningHoldsPlayUntilTheGoalsBannerHasClosedThenPlayBegins) {
    ASSERT_TRUE(start(unwinnable(20))) << loadError;
    EXPECT_EQ(field->state, MatchGameLayer::PlayState::PresentingBoards);
    EXPECT_TRUE(GameState::_isPaused);
    // One board: 0.5 s on show, then the banner slides in (0.15 s), stays 2 s and slides out (0.15 s).
    const int opened = stepUntil([] { return !GameState::_isPaused; });
    EXPECT_NEAR(opened, (0.5f + 0.15f + 2.0f + 0.15f) * kFps, 2);
    EXPECT_EQ(screen->startGoalsShown, 1);
    EXPECT_GE(field->state, MatchGameLayer::PlayState::StartItems);
    ASSERT_TRUE(waitForInput(2.0f));
    EXPECT_EQ(field->state, MatchGameLayer::PlayState::Playing);
    EXPECT_EQ(field->turn().turnCount, 0);
    EXPECT_EQ(level->remaining, 20);
}

// ---- swipes and taps

TEST_F(PlayFlowTest, HalfACellSwipeSwapsAtOnceAndTheRestOfTheTouchDoesNothing) {
    ASSERT_TRUE(start(unwinnable(20))) << loadError;
    ASSERT_TRUE(waitForInput());
    CandySprite* moving = board->getCandy(1, 1);
    dispatcher()->touchBegan(1, field->getTouchPoint(1, 1));
    dispatcher()->touchMoved(1, towards(1, 1, -1, 0, 0.4f));
    EXPECT_FALSE(field->turnPending) << "less than half a cell is not a swipe yet";
    dispatcher()->touchMoved(1, towards(1, 1, -1, 0, 0.5f));
    EXPECT_TRUE(field->turnPending) << "the swap acts before the finger lifts";
    EXPECT_GT(board->busyCount, 0);
    EXPECT_EQ(field->target, (pro::IntVec2{0, 1}));
    // Dragging on sideways and lifting change nothing: the board is busy, then nothing is selected.
    dispatcher()->touchMoved(1, towards(1, 1, 0, 1, 1.0f));
    step(40);
    dispatcher()->touchEnded(1, towards(1, 1, 0, 1, 1.0f));
    EXPECT_EQ(field->selected, nullptr);
    EXPECT_TRUE(moving->row == 0 || moving->isDestroying()) << "the candy went up into the line of three";
    ASSERT_TRUE(waitForInput());
    EXPECT_EQ(field->turn().turnCount, 1);
    EXPECT_TRUE(testing_support::checkBoardInvariants(*board).empty());
}

TEST_F(PlayFlowTest, ARefusedOrShortTouchIsNoMove) {
    ASSERT_TRUE(start(unwinnable(20))) << loadError;
    ASSERT_TRUE(waitForInput());
    // Swiping (2, 0) right breaks nothing: the swap is shown and undone.
    screen->swipe(2, 0, pro::Direction::Right);
    EXPECT_FALSE(field->turnPending);
    EXPECT_GT(board->busyCount, 0);
    ASSERT_TRUE(waitForInput());
    EXPECT_EQ(board->getCandy(2, 0)->kind.color, CandyColor::Color4);
    // A short touch on a plain candy is a tap, and a tap on a plain candy does nothing.
    dispatcher()->touchBegan(1, field->getTouchPoint(1, 1));
    dispatcher()->touchEnded(1, towards(1, 1, -1, 0, 0.3f));
    EXPECT_FALSE(field->turnPending);
    EXPECT_EQ(board->busyCount, 0);
    step(30);
    EXPECT_EQ(field->turn().turnCount, 0);
    EXPECT_EQ(level->remaining, 20);
    // An element animation holding the field: the good swipe is not taken.
    ++field->turn().lockCount;
    screen->swipe(1, 1, pro::Direction::Up);
    EXPECT_FALSE(field->turnPending);
    EXPECT_EQ(board->busyCount, 0);
    --field->turn().lockCount;
    // While the screen waits for a booster target, a touch names the candy and swaps nothing.
    field->boosterMode = true;
    screen->swipe(1, 1, pro::Direction::Up);
    field->boosterMode = false;
    EXPECT_FALSE(field->turnPending);
    ASSERT_EQ(screen->boosterCandies.size(), 1u);
    EXPECT_EQ(screen->boosterCandies[0], board->getCandy(1, 1));
}

TEST_F(PlayFlowTest, ASpecialGoesOffOnItsSecondTapUnlessAnotherCandyWasTouchedBetween) {
    ASSERT_TRUE(start(unwinnable(20))) << loadError;
    ASSERT_TRUE(waitForInput());
    CandySprite* bomb = put(3, 0, CandyKind(CandyType::Minibomb, CandyColor::Color5));
    ASSERT_NE(bomb, nullptr);
    ASSERT_TRUE(waitForInput());

    screen->tap(3, 0);
    EXPECT_EQ(field->lastTapped, bomb);
    screen->tap(2, 2);  // another candy in between: the next tap on the special is a first tap again
    EXPECT_EQ(field->lastTapped, nullptr);
    screen->tap(3, 0);
    step(20);
    EXPECT_FALSE(field->turnPending);
    EXPECT_FALSE(bomb->isDestroying());

    screen->tap(3, 0);
    EXPECT_TRUE(field->turnPending) << "the second tap is the move";
    step();
    EXPECT_TRUE(bomb->isDestroying());
    ASSERT_TRUE(waitForInput());
    EXPECT_EQ(level->remaining, 19);
}

// ---- the turn cycle

TEST_F(PlayFlowTest, TheMoveCounterDropsWhenTheNextTurnStartsAfterTheBoardHasSettled) {
    ASSERT_TRUE(start(unwinnable(20))) << loadError;
    ASSERT_TRUE(waitForInput());
    screen->swipe(1, 1, pro::Direction::Up);
    ASSERT_TRUE(field->turnPending);
    int frames = 0;
    bool settledWhenSpent = false;
    while (level->remaining == 20 && frames < 30 * kFps) {
        step();
        ++frames;
        if (level->remaining != 20) settledWhenSpent = board->busyCount == 0 && board->checkQuiet();
    }
    EXPECT_EQ(level->remaining, 19);
    EXPECT_TRUE(settledWhenSpent);
    EXPECT_GT(frames, 20) << "the swap, the explosion and the refill come first";
    EXPECT_EQ(field->turn().turnCount, 1);
    EXPECT_FALSE(field->turnPending);
    EXPECT_TRUE(screen->builtinEffects.empty()) << "a small turn earns no praise";
}

TEST_F(PlayFlowTest, ABigTurnIsPraisedWhenTheNextTurnStarts) {
    ASSERT_TRUE(start(unwinnable(20))) << loadError;
    ASSERT_TRUE(waitForInput());
    screen->swipe(1, 1, pro::Direction::Up);
    field->turn().turnScore += 10000;  // as if the move had set off a big cascade
    ASSERT_TRUE(waitForInput());
    EXPECT_EQ(screen->builtinEffects, std::vector<std::string>{"luxurious"});
    EXPECT_EQ(field->turn().turnScore, 0);
}

TEST_F(PlayFlowTest, FiveMovesLeftShowsTheEffectOnce) {
    ASSERT_TRUE(start(unwinnable(7))) << loadError;
    int madeAt5 = -1;
    for (int move = 0; move < 3; ++move) {
        ASSERT_TRUE(waitForInput()) << move;
        const int fiveBefore = screen->fiveLeftShown;
        ASSERT_TRUE(makeAnyMove()) << move;
        ASSERT_TRUE(waitForInput());
        if (level->remaining == 5) madeAt5 = screen->fiveLeftShown - fiveBefore;
    }
    EXPECT_EQ(level->remaining, 4);
    EXPECT_EQ(madeAt5, 1);
    EXPECT_EQ(screen->fiveLeftShown, 1);
}

// ---- winning

TEST_F(PlayFlowTest, TheWinningMoveIsPaidForAndTheEndBannerLeadsIntoBonusTime) {
    LevelSketch sketch = LevelSketch::single(kMap, kLayout);
    sketch.moves = 10;
    sketch.targets = {{{1, 3}}};
    ASSERT_TRUE(start(sketch)) << loadError;
    ASSERT_TRUE(waitForInput());
    screen->swipe(1, 1, pro::Direction::Up);
    ASSERT_TRUE(field->turnPending);
    const int ended = stepUntil([] { return GameState::_isEnded; });
    ASSERT_GE(ended, 0);
    EXPECT_TRUE(level->isSuccess());
    EXPECT_EQ(level->remaining, 9) << "no turn started after the move, the game end paid for it";
    EXPECT_EQ(screen->endGoalsShown, 1);
    EXPECT_TRUE(GameState::_isPaused);
    // The end banner: 0.15 s in, 1 s up, 0.15 s out.
    const int closed = stepUntil([this] { return field->state == MatchGameLayer::PlayState::BonusTime; });
    EXPECT_NEAR(closed, 1.3f * kFps, 2);
    EXPECT_TRUE(GameState::_isBonusTime);
    EXPECT_FALSE(GameState::_isPaused);
    EXPECT_EQ(level->bonusCoins, 10);
    EXPECT_EQ(screen->bonusTimeStarts, 1);
    ASSERT_GE(stepUntil([this] { return screen->isFinished(); }, 60.0f), 0);
    EXPECT_EQ(screen->outcome, HeadlessPlayScene::Outcome::Won);
    EXPECT_EQ(level->remaining, 0) << "every move left became a special";
}

// A line that forms after the turn has started (as a reshuffle's or a colour
// changer's candies can make one; here they are placed by hand) scores and wins
// with no move pending: the move of that turn was paid when the turn started.
TEST_F(PlayFlowTest, AWinAfterTheTurnHasStartedTakesNoSecondMove) {
    LevelSketch sketch = unwinnable(10);
    sketch.targets = {{{6, 3}}};  // three of a colour the refill never makes
    ASSERT_TRUE(start(sketch)) << loadError;
    ASSERT_TRUE(waitForInput());
    screen->swipe(1, 1, pro::Direction::Up);
    ASSERT_TRUE(waitForInput());
    ASSERT_EQ(level->remaining, 9);
    ASSERT_FALSE(field->turnPending);
    for (int c = 0; c < 3; ++c) {
        CandySprite* was = board->getCandy(3, c);
        ASSERT_NE(was, nullptr) << c;
        was->destroyImmediately(true, true);
        ASSERT_NE(field->addNewCandy(3, c, CandyKind(CandyType::Color, CandyColor::Color6), board), nullptr);
    }
    ASSERT_GE(stepUntil([] { return GameState::_isEnded; }), 0);
    EXPECT_TRUE(level->isSuccess());
    EXPECT_GT(field->turn().turnScore, 0) << "the line scored in the started turn";
    EXPECT_EQ(level->remaining, 9) << "one move made, one move paid";
}

// Two striped candies swapped together win the level at once (the pair counts for
// its colour goal when it combines) and their blasts add nothing to the turn score:
// the move is still pending when the board settles and is paid all the same.
TEST_F(PlayFlowTest, AWinningCombinationOfTwoSpecialsIsPaidFor) {
    LevelSketch sketch = LevelSketch::single(kMap, kLayout);
    sketch.moves = 10;
    sketch.targets = {{{1, 1}}};  // one of colour 1: the horizontal striped candy
    sketch.board().layoutCodes = {{0, 0, 8 | (1 << 8)}, {0, 1, 9 | (2 << 8)}};
    ASSERT_TRUE(start(sketch)) << loadError;
    ASSERT_TRUE(waitForInput());
    screen->swipe(0, 0, pro::Direction::Right);
    ASSERT_TRUE(field->turnPending);
    ASSERT_GE(stepUntil([] { return GameState::_isEnded; }), 0);
    EXPECT_TRUE(level->isSuccess());
    EXPECT_EQ(field->turn().turnScore, 0);
    EXPECT_EQ(level->remaining, 9) << "the winning move is paid by the game end";
}

// The only move of a one-move level fills a block area, which bursts and flies to
// the goal bar as the level's one goal. Between the last arrival and the area's own
// flight ("accept", then "explode") nothing is in flight: the area holds the play
// field meanwhile, so the level is won instead of failed with its goal about to land.
TEST_F(PlayFlowTest, TheOnlyMoveOfALevelThatFillsABlockAreaWinsIt) {
    std::vector<std::string> map(7, "oooo");
    map[0] = "SSSS";
    std::vector<std::string> layout = kLayout;
    for (const char* row : {"1212", "3434", "1212"}) layout.emplace_back(row);
    LevelSketch sketch = LevelSketch::single(map, layout);
    sketch.moves = 1;
    sketch.targets = {{{34, 1}}};  // one block area
    constexpr int kBlockArea = 1 << 23;
    sketch.board().layoutCodes = {{4, 0, (1 << 8) | kBlockArea}};
    sketch.board().map2 = {{4, 0, (1 << 8) | (3 << 16)}};  // it wants three of colour 1
    ASSERT_TRUE(start(sketch)) << loadError;
    ASSERT_TRUE(waitForInput());
    ASSERT_EQ(board->blockAreas.count(), 1);
    screen->swipe(1, 1, pro::Direction::Up);  // row 0 becomes three 1s
    ASSERT_TRUE(field->turnPending);
    ASSERT_GE(stepUntil([this] { return screen->isFinished(); }, 60.0f), 0);
    EXPECT_TRUE(board->blockAreas.empty());
    EXPECT_EQ(level->targets[0].remaining, 0);
    EXPECT_EQ(screen->failedCount, 0);
    EXPECT_EQ(screen->outcome, HeadlessPlayScene::Outcome::Won);
}

TEST_F(PlayFlowTest, OutOfMovesAsksTheScreenAndAContinueGoesOn) {
    ASSERT_TRUE(start(unwinnable(1))) << loadError;
    screen->onFailed = [this] {
        if (screen->failedCount == 1)
            screen->continueAfterFail(1);  // then give up the second time
        else
            screen->quitAfterFail();
    };
    ASSERT_TRUE(waitForInput());
    screen->swipe(1, 1, pro::Direction::Up);
    ASSERT_TRUE(waitForInput());
    EXPECT_EQ(screen->failedCount, 1);
    EXPECT_EQ(level->remaining, 1);
    EXPECT_FALSE(screen->isFinished());
    ASSERT_TRUE(makeAnyMove());
    ASSERT_GE(stepUntil([this] { return screen->isFinished(); }), 0);
    EXPECT_EQ(screen->failedCount, 2);
    EXPECT_EQ(screen->outcome, HeadlessPlayScene::Outcome::Failed);
    EXPECT_TRUE(level->failed);
}

// ---- the bonus phase

class BonusPhaseTest : public PlayFlowTest {
protected:
    // A level without goals is won as soon as its board settles.
    LevelSketch wonAtOnce(int moves) {
        LevelSketch sketch = LevelSketch::filled(7, 9);
        sketch.board().map[0] = "SSSSSSSSS";
        for (auto& row : sketch.board().layout) row = "000000000";
        sketch.targets.clear();
        sketch.moves = moves;
        return sketch;
    }
    void untilBonusTime() {
        ASSERT_GE(stepUntil([this] { return field->state == MatchGameLayer::PlayState::BonusTime; }, 10.0f),
                  0);
        ASSERT_TRUE(GameState::_isBonusTime);
    }
    std::vector<CandySprite*> specials() const {
        std::vector<CandySprite*> out;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 9; ++c)
                if (CandySprite* e = board->getCandy(r, c); e && isSpecialType(e->kind.type))
                    out.push_back(e);
        return out;
    }
};

TEST_F(BonusPhaseTest, SpecialsGoFirstAQuarterSecondApart) {
    ASSERT_TRUE(start(wonAtOnce(2))) << loadError;
    // Placed during the opening, far apart so that neither blast reaches the other.
    CandySprite* a = put(0, 0, CandyKind(CandyType::Minibomb, CandyColor::Color1));
    CandySprite* b = put(6, 8, CandyKind(CandyType::Minibomb, CandyColor::Color2));
    ASSERT_TRUE(a && b);
    untilBonusTime();
    step();  // the first settled frame of bonus time sets the specials off
    EXPECT_EQ(a->state, ElementState::Destroying);
    EXPECT_EQ(b->state, ElementState::Destroying);
    EXPECT_EQ(level->remaining, 2) << "no move is converted while specials are left";
    int frame = 0;
    int goneA = -1;
    int goneB = -1;
    while ((goneA < 0 || goneB < 0) && frame < 2 * kFps) {
        step();
        ++frame;
        if (goneA < 0 && a->destroying) goneA = frame;
        if (goneB < 0 && b->destroying) goneB = frame;
    }
    ASSERT_GE(goneA, 0);
    ASSERT_GE(goneB, 0);
    EXPECT_NEAR(std::min(goneA, goneB), 0.25f * kFps, 1.5f);
    EXPECT_NEAR(std::max(goneA, goneB), 0.5f * kFps, 1.5f);
    EXPECT_EQ(level->remaining, 2);
}

TEST_F(BonusPhaseTest, MovesLeftBecomeStripedCandiesAndBombsOneATimeThenBonusTimeEnds) {
    ASSERT_TRUE(start(wonAtOnce(3))) << loadError;
    untilBonusTime();
    const int scoreBefore = level->score;
    std::vector<int> spentAt;
    std::vector<int> madeAt;
    std::set<CandySprite*> seen;
    int scoreWhenMade = 0;
    int frame = 0;
    while (level->remaining > 0 || frame < 60) {
        const int before = level->remaining;
        step();
        ++frame;
        if (level->remaining < before) spentAt.push_back(frame);
        for (CandySprite* s : specials())
            if (seen.insert(s).second && spentAt.size() <= 3 && madeAt.size() < 3) {
                EXPECT_TRUE(s->kind.type == CandyType::Horizontal || s->kind.type == CandyType::Vertical ||
                            s->kind.type == CandyType::Bomb);
                madeAt.push_back(frame);
                scoreWhenMade = level->score;
            }
        if (frame > 3 * kFps) break;
    }
    ASSERT_EQ(spentAt.size(), 3u);
    ASSERT_EQ(madeAt.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(spentAt[i] - spentAt[0], i * 0.1f * kFps, 1) << i;
        EXPECT_NEAR(madeAt[i] - spentAt[i], 0.6f * kFps, 1) << "the streak flies 0.6 s";
    }
    EXPECT_EQ(scoreWhenMade - scoreBefore, 3000) << "each new special is worth 1000";

    // The converted specials go off, then 0.6 s after the board last settled bonus time is over.
    int lastBusy = frame;
    while (GameState::_isBonusTime && frame < 60 * kFps) {
        step();
        ++frame;
        if (board->busyCount > 0 || !board->checkQuiet() || !specials().empty()) lastBusy = frame;
    }
    EXPECT_FALSE(GameState::_isBonusTime);
    EXPECT_NEAR(frame - lastBusy, 0.6f * kFps, 2);
    step();
    EXPECT_EQ(screen->outcome, HeadlessPlayScene::Outcome::Won);
}

// ---- two boards

TEST_F(PlayFlowTest, TwoBoardsArePresentedLastToFirstAndTheSecondTakesOverWhenTheFirstHoldsNoGoal) {
    const LevelSketch sketch = twoBoards(false, 1);
    ASSERT_TRUE(start(sketch)) << loadError;
    ASSERT_EQ(field->boards.count(), 2);
    Board* one = field->boards[0];
    Board* two = field->boards[1];
    engine::Node* container = field->getContainer();
    const engine::Vec2 atFirst = -field->getBoardCenterPos(one);
    const engine::Vec2 atSecond = -field->getBoardCenterPos(two);
    EXPECT_EQ(container->getPosition(), atSecond) << "the presentation starts on the last board";
    step(kFps - 1);
    EXPECT_EQ(container->getPosition(), atSecond) << "and stays there for 1 s";
    const float travel = atFirst.distance(atSecond) / 720.0f;
    step(static_cast<int>(travel * kFps) + 2);
    EXPECT_EQ(container->getPosition(), atFirst);
    EXPECT_EQ(field->board, one);

    // The first board holds no firework: play changes to the second board at once.
    ASSERT_GE(stepUntil([this] { return field->state == MatchGameLayer::PlayState::Playing; }), 0);
    EXPECT_FALSE(two->getCell(0, 0)->isEnabled()) << "only the current board is shown when play begins";
    const int changed = stepUntil([this, two] { return field->board == two; }, 10.0f);
    ASSERT_GE(changed, 0);
    EXPECT_EQ(container->getPosition(), atSecond);
    EXPECT_EQ(field->boardIndex, 1);
    EXPECT_TRUE(two->active);
    EXPECT_FALSE(one->active);
    EXPECT_FALSE(one->getCell(0, 0)->isEnabled());
    EXPECT_GE(changed, 2 * kFps) << "1 s before and 1 s after the move";
    ASSERT_TRUE(waitForInput());
    EXPECT_EQ(field->board, two);
}

TEST_F(PlayFlowTest, ABoardThatStillHoldsAGoalElementIsKept) {
    const LevelSketch sketch = twoBoards(true, 2);
    ASSERT_TRUE(start(sketch)) << loadError;
    ASSERT_TRUE(waitForInput());
    step(3 * kFps);
    EXPECT_EQ(field->boardIndex, 0);
    EXPECT_EQ(field->board, field->boards[0]);
}

}  // namespace
