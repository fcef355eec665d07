/*
 * Stands in for the play scene around a MatchGameLayer, steering a level through the three static
 * GameState flags and recording what the field reports. startLevel must run first, because
 * touches, continuing and watch() work on the field and level it stores. From then on a per-frame
 * callback reads the flags, and once the game has ended, is not paused and is out of bonus time,
 * it settles the outcome through finish(). A failure pauses play until continueAfterFail or
 * quitAfterFail answers it. Dialogs pass through showPopup, which keeps a reference to each one
 * for the destructor to clean up.
 */
#include "play/HeadlessPlayScene.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Node.h"
#include "level/GameState.h"
#include "level/Level.h"
#include "play/MatchGameLayer.h"
#include "play/TutorialDialog.h"
#include "support/Popup.h"

namespace {

// Dialogs stand above the board and the flights, as on the play scene.
constexpr int kPopupZ = 5;
constexpr int kTouchId = 1;

}  // namespace

HeadlessPlayScene::HeadlessPlayScene(engine::Node* parent) : parent_(parent) {
    // Without a parent there is no watcher either, so watch() never runs and the outcome stays
    // Playing.
    if (!parent_) return;
    auto make = [this](const char* name, int z) {
        engine::Node* n = engine::Node::create();
        n->setName(name);
        // A reference of its own, besides the parent's, keeps the pointer valid even if the parent
        // drops its children first; the destructor releases it.
        n->retain();
        parent_->addChild(n, z);
        return n;
    };
    // Where the counters sit on the play scene's side panel (design points), so
    // that flights to them take their real course.
    movesNode_ = make("moves", 2);
    movesNode_->setPosition(150.0f, 560.0f);
    coinNode_ = make("coins", 2);
    coinNode_->setPosition(150.0f, 120.0f);
    // The three icons stand in a row at x = 80, 150 and 220.
    for (int i = 0; i < 3; ++i) {
        targetIcons_[i] = make("target_icon", 2);
        targetIcons_[i]->setPosition(80.0f + 70.0f * static_cast<float>(i), 420.0f);
    }
    flightLayer_ = make("flight_layer", 3);
    watcher_ = make("play_watcher", 0);
    watcher_->schedule([this](float dt) { watch(dt); }, 0.0f, "watch");
}

HeadlessPlayScene::~HeadlessPlayScene() {
    // Dialogs still up go without calling back into a field that may be gone.
    for (pro::Popup* p : popups_) {
        // A banner's close callback erases from popups_, which would invalidate this loop if
        // removal triggered it.
        p->setOnCloseCallback(nullptr);
        p->removeFromParentAndCleanup(true);
        p->release();
    }
    for (engine::Node* n :
         {flightLayer_, movesNode_, coinNode_, targetIcons_[0], targetIcons_[1], targetIcons_[2], watcher_}) {
        if (!n) continue;
        // The watcher's callback captures this object, so it has to stop before the object is
        // gone.
        n->unscheduleAllCallbacks();
        n->removeFromParentAndCleanup(true);
        n->release();
    }
}

void HeadlessPlayScene::startLevel(MatchGameLayer* field, const std::function<void()>& opened) {
    field_ = field;
    level_ = field ? field->level : nullptr;
    // Only the outcome and the bonus mark start afresh; the public counters and lists keep adding
    // up over several levels.
    outcome = Outcome::Playing;
    bonusSeen_ = false;
    GameState::_isPaused = true;
    GameState::_isEnded = false;
    GameState::_isBonusTime = false;
    if (!field) return;
    // `opened` is captured by value because the opening may end after this call has returned.
    field->startLevel([opened] {
        GameState::_isPaused = false;
        GameState::_isEnded = false;
        GameState::_isBonusTime = false;
        if (opened) opened();
    });
}

// ---- touches

void HeadlessPlayScene::sendTouch(const engine::Vec2& from, const engine::Vec2& to) {
    engine::EventDispatcher* d = engine::Director::getInstance()->getEventDispatcher();
    d->touchBegan(kTouchId, from);
    // A touch that ends where it began sends no move, which is what makes it a tap.
    if (to != from) d->touchMoved(kTouchId, to);
    d->touchEnded(kTouchId, to);
}

// Rows grow downwards: from (2, 3), Up aims at (1, 3) and Right at (2, 4). A direction outside the
// four leaves the target on the starting cell, so the touch becomes a tap.
void HeadlessPlayScene::swipe(int row, int col, pro::Direction dir) {
    if (!field_) return;
    pro::IntVec2 next{row, col};
    switch (dir) {
        case pro::Direction::Up:
            --next.row;
            break;
        case pro::Direction::Down:
            ++next.row;
            break;
        case pro::Direction::Left:
            --next.col;
            break;
        case pro::Direction::Right:
            ++next.col;
            break;
        default:
            break;
    }
    const engine::Vec2 from = field_->getTouchPoint(row, col);
    const engine::Vec2 beside = field_->getTouchPoint(next.row, next.col);
    // Exactly half a cell: the shortest swipe the field takes.
    sendTouch(from, from + (beside - from) * 0.5f);
}

void HeadlessPlayScene::tap(int row, int col) {
    if (!field_) return;
    const engine::Vec2 at = field_->getTouchPoint(row, col);
    sendTouch(at, at);
}

// ---- ending

void HeadlessPlayScene::onGameFailed() {
    ++failedCount;
    // While paused, watch() finishes nothing, so the answer to onFailed may come many frames
    // later.
    GameState::_isPaused = true;
    // A board that cannot go on is lost for good: more moves would not help.
    if (onFailed && !(field_ && !field_->stuckReason.empty()))
        onFailed();
    else
        quitAfterFail();
}

void HeadlessPlayScene::continueAfterFail(int moves) {
    if (!level_ || !field_) return;
    // The moves are added and the failed mark cleared before the field is told to continue, so it
    // resumes on a level that can be played.
    level_->incRemainMove(moves);
    level_->failed = false;
    GameState::_isPaused = false;
    field_->onFailedContinue();
}

// The outcome is not set here: isFinished() turns true only when the watcher next runs.
void HeadlessPlayScene::quitAfterFail() {
    if (level_) level_->failed = true;
    GameState::_isEnded = true;
    GameState::_isPaused = false;  // the loop below sees the end and finishes
}

void HeadlessPlayScene::watch(float /*dt*/) {
    // Once an outcome is set this returns early, so finish() runs once for each started level.
    if (!level_ || isFinished()) return;
    if (GameState::_isBonusTime) bonusSeen_ = true;
    // A won level may have ended while bonus time still runs; it waits here until that flag is
    // cleared.
    if (!GameState::_isEnded || GameState::_isPaused || GameState::_isBonusTime) return;
    // A board that could not go on is lost even when its goals were met in the
    // cascade that never settled.
    const bool stuck = field_ && !field_->stuckReason.empty();
    finish(level_->isSuccess() && !stuck ? Outcome::Won : Outcome::Failed);
}

void HeadlessPlayScene::finish(Outcome result) {
    // Set before onFinished runs, so the handler can already read the result.
    outcome = result;
    GameState::_isPaused = true;  // the play field stops, as under the scene's end dialogs
    if (onFinished) onFinished();
}

// ---- dialogs and events

engine::Node* HeadlessPlayScene::getTargetIconNode(int targetIndex) {
    return targetIndex >= 0 && targetIndex < 3 ? targetIcons_[targetIndex] : nullptr;
}

void HeadlessPlayScene::showPopup(pro::Popup* popup) {
    if (!popup) return;
    ++popupsShown;
    if (!parent_) return;
    // Retained before it is shown and listed. Banners give this reference back through forgetPopup
    // when they close; other dialogs keep it until the destructor.
    popup->retain();
    popups_.push_back(popup);
    popup->show(parent_, kPopupZ);
}

void HeadlessPlayScene::forgetPopup(pro::Popup* popup) {
    auto it = std::find(popups_.begin(), popups_.end(), popup);
    // Releasing only what is listed keeps each reference from being given back twice.
    if (it == popups_.end()) return;
    popups_.erase(it);
    popup->release();
}

void HeadlessPlayScene::showBanner(unsigned char maskAlpha, float seconds,
                                   const std::function<void()>& closed) {
    pro::Popup* banner = pro::Popup::createWithMask(true, engine::Color4B(0, 0, 0, maskAlpha));
    if (!banner || !parent_) {
        // With nothing to show, the callback still runs, at once, so that play waiting for the
        // banner goes on.
        if (closed) closed();
        return;
    }
    banner->setAutoClose(true, seconds);
    banner->setOnCloseCallback([this, banner, closed](int /*result*/) {
        forgetPopup(banner);
        if (closed) closed();
    });
    showPopup(banner);
}

void HeadlessPlayScene::showLevelStartGoals(const std::function<void()>& closed) {
    ++startGoalsShown;
    showBanner(190, kStartGoalsSeconds, closed);
}

void HeadlessPlayScene::showLevelEndGoals(const std::function<void()>& closed) {
    ++endGoalsShown;
    // The black mask is lighter here, 60 of 255 or about a quarter opaque, against 190 or about
    // three quarters for the start goals.
    showBanner(60, kEndGoalsSeconds, closed);
}

void HeadlessPlayScene::showTutorial(const TutorialInfo& tutorial, Board* board) {
    // The turn is noted before the dialog is created; without a field it is recorded as 0.
    tutorialTurns.push_back(field_ ? field_->turn().turnCount : 0);
    tutorialOnScreen = true;
    showPopup(TutorialDialog::create(&tutorial, board));
}

void HeadlessPlayScene::closeTutorial() {
    // Cleared even when no dialog is open to be closed.
    tutorialOnScreen = false;
    if (TutorialManager::_curDlg) TutorialManager::_curDlg->close();
}

void HeadlessPlayScene::onAddBonusCoin(int coins) {
    // This total runs on across levels, while the level keeps its own share.
    bonusCoins += coins;
    if (level_) level_->bonusCoins += coins;
}

void HeadlessPlayScene::showBuiltinEffect(const std::string& name, bool /*wait*/,
                                          const std::function<void()>& done) {
    builtinEffects.push_back(name);
    if (done) done();
}

void HeadlessPlayScene::onStartBonusTime() { ++bonusTimeStarts; }
