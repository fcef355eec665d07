// The play field's level flow: the opening (presenting the boards, the start
// goals banner), changing to the next board, the main loop run every frame, the
// turn hooks, the game-end test and the bonus phase after a won level.
//
// Sections:
//   loop start
//   opening and boards
//   main loop
//   turns
//   game end
//   bonus phase
#include <algorithm>
#include <cmath>

#include "board/Board.h"
#include "board/CandySource.h"
#include "board/Cell.h"
#include "candies/CandySprite.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Log.h"
#include "engine/MotionStreak.h"
#include "level/GameState.h"
#include "level/GameTrace.h"
#include "level/Level.h"
#include "play/MatchGameLayer.h"
#include "play/PlaySceneInterface.h"
#include "support/Math.h"
#include "support/SoundManager.h"
#include "support/Util.h"

namespace {

// Container speeds of the board presentation and the board change (points per second).
constexpr float kPresentSpeed = 720.0f;
constexpr float kChangeSpeed = 1080.0f;
// Seconds without a move before the hint shows.
constexpr float kHintDelay = 3.0f;
// Bonus phase: at most this many specials set off per step, this far apart (seconds).
constexpr int kBonusSpecialsPerStep = 15;
// The gap is multiplied by the special's place in the step, counted from 1: the first goes off
// after 0.25 s, the fifteenth after 3.75 s.
constexpr float kBonusSpecialGap = 0.25f;
constexpr int kBonusSpecialScore = 500;
// At most this many moves turned into specials per step, this far apart; each
// streak flies this long and the new special is worth kBonusConvertScore.
constexpr int kBonusMovesPerStep = 50;
constexpr float kBonusMoveGap = 0.1f;
constexpr float kBonusFlightSeconds = 0.6f;
constexpr int kBonusConvertScore = 1000;
// Seconds between the last bonus special and the end of bonus time.
constexpr float kBonusEndDelay = 0.6f;
constexpr const char* kBonusEndKey = "bonus_end";

// Vertical striped (weight 35), horizontal striped (35) or bomb (30).
ConvertType bonusConvertType() {
    // The two arrays run in parallel: the index drawn by weight from the first picks the type from
    // the second, so they must keep the same length and order.
    static const int weights[3] = {35, 35, 30};
    static const ConvertType types[3] = {ConvertType::Vertical, ConvertType::Horizontal, ConvertType::Bomb};
    return types[pro::Math::random(3, weights)];
}

// The point `length` away from `from` at an angle in degrees, counted from the x axis towards y:
// from (0, 0), length 10 at 90 degrees gives about (0, 10).
engine::Vec2 alongAngle(const engine::Vec2& from, float length, float degrees) {
    const float r = degrees * 3.14159265f / 180.0f;
    return {from.x + length * std::cos(r), from.y + length * std::sin(r)};
}

}  // namespace

// ---- loop start

void MatchGameLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    entered_ = true;
    if (started_) startLoop();
}

// loopRunning_ stays set, so when the field enters again startLoop() returns at once and adds no
// second listener.
void MatchGameLayer::onExit() {
    entered_ = false;
    Layer::onExit();
}

void MatchGameLayer::startLoop() {
    if (loopRunning_) return;
    loopRunning_ = true;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // A touch that onTouchBegan accepts is not passed on to the listeners behind the field.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    // A cancelled touch takes the same path as an ended one, so a gesture that the system cuts
    // short still gets its closing call.
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    scheduleUpdate();
}

// ---- opening and boards

void MatchGameLayer::startLevel(const std::function<void()>& done) {
    started_ = true;
    state = PlayState::PresentingBoards;
    boardIndex = 0;
    board = boards.empty() ? nullptr : boards[0];
    if (board) enableBoard(board, true);
    for (int i = 1; i < boards.count(); ++i) showBoard(boards[i], true);
    showAllBoards([this, done] {
        for (int i = boards.count() - 1; i >= 0; --i)
            if (boards[i] != board) showBoard(boards[i], false);
        auto closed = [this, done] {
            state = PlayState::StartItems;
            if (done) done();
        };
        if (scene)
            scene->showLevelStartGoals(closed);
        else
            closed();
    });
    if (entered_) startLoop();
}

void MatchGameLayer::showAllBoards(const std::function<void()>& done) {
    const int n = boards.count();
    if (n == 0) {
        if (done) done();
        return;
    }
    // The container is moved, not the boards: setting it to the negative of a board's centre
    // brings that centre to the origin of the container's parent.
    engine::Vec2 at = -getBoardCenterPos(boards[n - 1]);
    container_->setPosition(at);
    std::vector<engine::FiniteTimeAction*> steps;
    steps.push_back(engine::DelayTime::create(n >= 2 ? 1.0f : 0.5f));
    // With three boards the view rests 1.0 s on board 2, moves to board 1, rests 0.5 s, moves to
    // board 0, rests 0.5 s and then calls done().
    for (int i = n - 2; i >= 0; --i) {
        const engine::Vec2 to = -getBoardCenterPos(boards[i]);
        // Dividing the distance by the speed keeps the pace equal for near and far boards: 1440
        // points take 2 s. `at` follows where the container will be by then, because the steps are
        // all built before the first one runs.
        steps.push_back(engine::MoveTo::create(at.distance(to) / kPresentSpeed, to));
        steps.push_back(engine::DelayTime::create(0.5f));
        at = to;
    }
    steps.push_back(engine::CallFunc::create([done] {
        if (done) done();
    }));
    container_->runAction(engine::Sequence::create(steps));
}

bool MatchGameLayer::changeBoard() {
    if (!board || boardIndex + 1 >= boards.count()) return false;
    Board* from = board;
    Board* to = boards[boardIndex + 1];
    from->onBeforeChange();
    // The raised count makes update() return before its board steps, so the loop cannot ask for a
    // second change while this one runs.
    ++from->busyCount;
    const engine::Vec2 target = -getBoardCenterPos(to);
    const float seconds = container_->getPosition().distance(target) / kChangeSpeed;
    container_->runAction(
        engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this, from, to] {
                                     enableBoard(from, false);
                                     enableBoard(to, true);
                                     // Both boards are visible during the move, so the old one
                                     // slides out while the new one slides in.
                                     showBoard(from, true);
                                     showBoard(to, true);
                                 }),
                                 engine::EaseBackIn::create(engine::MoveTo::create(seconds, target)),
                                 engine::DelayTime::create(1.0f), engine::CallFunc::create([this, from, to] {
                                     showBoard(from, false);
                                     // The index and the current board switch only after the move
                                     // and the last wait; until then `board` is still the old,
                                     // locked one and the loop stays idle.
                                     ++boardIndex;
                                     board = to;
                                 })));
    return true;
}

// ---- main loop

void MatchGameLayer::update(float dt) {
    if (GameState::_isPaused) return;
    if (!stuckReason.empty()) return;  // the level has ended: nothing more moves
    if (state != PlayState::Playing && state != PlayState::BonusTime) {
        if (state == PlayState::StartItems && !startItemsDone) {
            startItemsDone = true;
            auto firstTurn = [this] {
                onFirstTurnStart();
                state = PlayState::Playing;
            };
            if (board)
                board->applyStartItems(firstTurn);
            else
                firstTurn();
        }
        return;
    }
    for (CandySource* s : sources) s->update(dt);
    if (GameState::_isEnded) {
        // Only a won level goes on after the end: its bonus phase (BonusTime).
        if (state == PlayState::BonusTime && board && board->busyCount == 0 && !board->explodeCandies() &&
            !board->dropCandies() && board->checkQuiet())
            stepBonusTime(dt);
        return;
    }
    if (!level->info.moveLimited) {
        tickTimer += dt;
        while (tickTimer >= 1.0f) {
            tickTimer -= 1.0f;
            level->onTick();
        }
    }
    unsettledSeconds += dt;
    if (unsettledSeconds > kMaxUnsettledSeconds) {
        endStuck("the board went " + std::to_string(static_cast<int>(kMaxUnsettledSeconds)) +
                 " s without settling for the next move");
        return;
    }
    if (!board || board->busyCount > 0) return;
    const bool exploded = board->explodeCandies();
    if (exploded || board->dropCandies() || board->onUpdate()) {
        hintTimer = 0.0f;
        if (exploded && ++cascadeWaves > kMaxCascadeWaves)
            endStuck("the board cascaded through " + std::to_string(kMaxCascadeWaves) +
                     " waves without settling: its colours make new lines faster than they clear");
        return;
    }
    if (turn().lockCount > 0 || !board->checkQuiet()) return;
    if (board->onQuiet() || checkGameEnd()) return;
    if (board->hasNoTarget() && changeBoard()) return;
    if (turnPending) {
        if (preTurnDone)
            onNewTurnStart();
        else
            onBeforeNewTurn();
        return;
    }
    cascadeWaves = 0;  // the board waits for the player (or reshuffles)
    unsettledSeconds = 0.0f;
    dropTutorialWithoutMove();
    if (board->checkAndGetHints()) {
        shufflesWithoutMove = 0;
        hintTimer += dt;
        if (hintTimer >= kHintDelay) {
            hintTimer = 0.0f;
            board->showHints();
        }
    } else if (shufflesWithoutMove >= kMaxShufflesWithoutMove) {
        endStuck("no move after " + std::to_string(kMaxShufflesWithoutMove) +
                 " reshuffles in a row: the board cannot offer one");
    } else {
        ++shufflesWithoutMove;
        board->shakeCandies(false, nullptr);
    }
}

void MatchGameLayer::endStuck(const std::string& why) {
    if (!stuckReason.empty()) return;
    stuckReason = why;
    engine::logError("level %d ends: %s", level->getIndex(), why.c_str());
    level->failed = true;
    if (scene) scene->onGameFailed();
}

bool MatchGameLayer::isWaitingForInput() const {
    // A level out of moves or with its goals met ends in the next settled frame.
    const bool over = level->isSuccess() || level->remaining <= 0 || level->failed;
    return state == PlayState::Playing && !GameState::_isPaused && !GameState::_isEnded && !turnPending &&
           !over && turn().lockCount <= 0 && board && board->busyCount == 0 && board->checkQuiet() &&
           board->pendingLists.empty();
}

engine::Vec2 MatchGameLayer::getTouchPoint(int row, int col) const {
    if (!board) return engine::Vec2::ZERO;
    return container_->convertToWorldSpace(
        getCellPos(board, static_cast<float>(row), static_cast<float>(col)));
}

// ---- turns

void MatchGameLayer::onBeforeNewTurn() {
    // The board may need several calls to finish its phases; a false result leaves the flag alone
    // and the main loop calls again.
    if (board && board->onBeforeNewTurn()) preTurnDone = true;
}

void MatchGameLayer::onFirstTurnStart() {
    showTutorial();
    if (board) board->onFirstTurnStart();
}

void MatchGameLayer::onNewTurnStart() {
    showHighScoreEffect(turn().turnScore);
    turn().turnScore = 0;
    ++turn().turnCount;
    level->onNewTurn();
    GameTrace::turnStarted(turn().turnCount, level->remaining);
    if (level->info.moveLimited && level->remaining == 5 && scene) scene->showFiveLeftEffect();
    if (board) board->onNewTurnStart();
    showTutorial();
    turnPending = false;
}

void MatchGameLayer::showTutorial() {
    const TutorialInfo* tutorial = level->info.getTutorialInfo(turn().turnCount);
    if (!tutorial) return;
    // A step that holds the player to a move the board cannot make would refuse
    // every move for good; it goes instead.
    if (!tutorialMovePossible(*tutorial)) {
        turn().tutorialDroppedTurn = turn().turnCount;
        return;
    }
    if (scene) scene->showTutorial(*tutorial, board);
}

bool MatchGameLayer::tutorialMovePossible(const TutorialInfo& step) const {
    if (!board || step.kind != 1 || step.cells.empty() || step.cells.count() > 2) return true;
    const pro::IntVec2 a = step.cells[0];
    pro::Direction dir = pro::Direction::None;  // one cell: a tap of a special
    if (step.cells.count() == 2) {
        dir = pro::sideDirectionTo(a, step.cells[1]);
        // Two cells apart: no swap joins them, so the step could never be made.
        if (dir == pro::Direction::None) return false;
    }
    // As the player's swipe judges it: a special on either cell goes off.
    return board->canSwapCandies(a, dir, nullptr, false, true, nullptr) > 0;
}

void MatchGameLayer::dropTutorialWithoutMove() {
    if (turn().tutorialDroppedTurn == turn().turnCount) return;
    const TutorialInfo* step = level->info.getTutorialInfo(turn().turnCount);
    if (!step || tutorialMovePossible(*step)) return;
    turn().tutorialDroppedTurn = turn().turnCount;
    if (scene) scene->closeTutorial();
}

// ---- game end

bool MatchGameLayer::checkGameEnd() {
    if (turn().lockCount >= 1 || !board || board->busyCount != 0 || !board->checkQuiet() ||
        board->flyingCount >= 1)
        return false;
    if (!level->isSuccess()) {
        if (level->remaining > 0 && !level->failed) return false;
        if (scene) scene->onGameFailed();
        return true;
    }
    // The winning move is paid for here when its turn has not started yet; a line
    // that forms after the start (a reshuffle, a changer) made no move of its own.
    if (turnPending) level->onNewTurn();
    GameState::_isEnded = true;
    GameState::_isPaused = true;
    pro::SoundManager::playEffectSound(78);
    auto closed = [this] {
        GameState::_isPaused = false;
        state = PlayState::BonusTime;
        startBonusTime();
    };
    if (scene)
        scene->showLevelEndGoals(closed);
    else
        closed();
    return true;
}

void MatchGameLayer::startBonusTime() {
    // Bonus time needs an ended game and starts once; a second call while it runs must not reset
    // the timer and the coins.
    if (!GameState::_isEnded || GameState::_isBonusTime) return;
    pro::SoundManager::playEffectSound(77);
    GameState::_isBonusTime = true;
    bonusTimer = 0.0f;
    bonusEnding_ = false;
    level->bonusCoins = 10;
    if (scene) scene->onStartBonusTime();
}

// ---- bonus phase

void MatchGameLayer::stepBonusTime(float /*dt*/) {
    bonusTimer = 0.0f;
    turn().comboCount = 0;
    if (!board || bonusEnding_) return;
    pro::List<CandySprite*> specials;
    board->getAliveCandies([](Cell*, CandySprite* c) { return c && isSpecialType(c->kind.type); }, specials,
                           true);
    if (!specials.empty()) {
        const int bottomGrass = CandySprite::getBottomGrassFlag();
        for (int k = 1; k <= kBonusSpecialsPerStep && !specials.empty(); ++k) {
            const int i = pro::Math::random(specials.count());
            CandySprite* c = specials[i];
            specials.removeAt(i);
            c->destroyDelay(kBonusSpecialGap * static_cast<float>(k), {.uid = -1,
                                                                       .reason = ExplosionReason::BonusTime,
                                                                       .score = kBonusSpecialScore,
                                                                       .flag = bottomGrass != 0});
        }
        return;
    }
    int moves = level->remaining;
    // A timed level turns each started 5 seconds into one special.
    if (!level->info.moveLimited) moves = moves > 0 ? (moves - 1) / 5 + 1 : 0;
    // Moves that find no plain candy to turn into a special are left unused.
    if (moves > 0 && convertMovesLeft(moves)) return;
    if (turn().lockCount < 1 && board->checkQuiet()) {
        bonusEnding_ = true;
        scheduleOnce([](float) { GameState::_isBonusTime = false; }, kBonusEndDelay, kBonusEndKey);
    }
}

bool MatchGameLayer::convertMovesLeft(int moves) {
    pro::List<CandySprite*> candidates;
    board->getAliveCandies(
        [](Cell* cell, CandySprite* c) {
            return c && c->kind.type == CandyType::Color && c->isExplodable() &&
                   (c->state == ElementState::Appearing || c->state == ElementState::Idle) &&
                   cell->matchLocks <= 0;
        },
        candidates, true);
    if (candidates.empty()) return false;
    ++board->busyCount;
    engine::Node* flights = scene && scene->getFlightLayer() ? scene->getFlightLayer() : getLayer(kZEffects);
    engine::Node* counter = scene ? scene->getMovesNode() : nullptr;
    const engine::Vec2 startWorld = counter ? pro::Util::getWorldPosition(counter) : engine::Vec2::ZERO;
    const bool timed = !level->info.moveLimited;
    int conversions = 0;
    for (int i = 0; i < std::min(moves, kBonusMovesPerStep) && !candidates.empty(); ++i) {
        const int pick = pro::Math::random(candidates.count());
        CandySprite* c = candidates[pick];
        candidates.removeAt(pick);
        const pro::IntVec2 pos{c->row, c->col};
        const engine::Vec2 endWorld = pro::Util::getWorldPosition(c);
        ++conversions;
        runAction(engine::Sequence::create(
            engine::DelayTime::create(kBonusMoveGap * static_cast<float>(i)),
            engine::CallFunc::create([this, flights, startWorld, endWorld, pos, timed] {
                if (timed)
                    level->decRemainTime(5);
                else
                    level->decRemainMove(1);
                const engine::Vec2 start = flights->convertToNodeSpace(startWorld);
                const engine::Vec2 end = flights->convertToNodeSpace(endWorld);
                const float d = start.distance(end);
                const float a = std::atan2(end.y - start.y, end.x - start.x) * 180.0f / 3.14159265f;
                const bool left = end.x < start.x;
                engine::BezierConfig curve;
                curve.controlPoint1 = alongAngle(start, d * 0.4f, left ? a - 10.0f : a + 10.0f);
                curve.controlPoint2 =
                    alongAngle(end, d * 0.3f, left ? a - 180.0f + 15.0f : a - 180.0f - 15.0f);
                curve.endPosition = end;
                auto* streak = engine::MotionStreak::create(0.9f, 1.0f, 18.0f, {248, 242, 89},
                                                            "match/images/streak.png");
                streak->setPosition(start);
                flights->addChild(streak);
                streak->runAction(
                    engine::Sequence::create(engine::BezierTo::create(kBonusFlightSeconds, curve),
                                             engine::DelayTime::create(1.0f), engine::RemoveSelf::create()));
                // The candy turns when the streak arrives. The field runs it, not the
                // streak: the flight layer belongs to the screen and may outlive the field.
                runAction(engine::Sequence::create(
                    engine::DelayTime::create(kBonusFlightSeconds), engine::CallFunc::create([this, pos] {
                        GameTrace::Scope bonus(GameTrace::CreatedBy::Bonus);
                        if (board) board->convertCandy(pos, bonusConvertType(), kBonusConvertScore, false);
                    })));
            })));
    }
    const unsigned sound = pro::SoundManager::playEffectSound(51);
    Board* b = board;
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kBonusMoveGap * static_cast<float>(conversions) + kBonusFlightSeconds),
        engine::CallFunc::create([b, sound] {
            pro::SoundManager::stopEffectSound(sound);
            --b->busyCount;
        })));
    return true;
}
