#include "SimGame.h"

#include "SimJson.h"
#include "bridge/GGBridge.h"
#include "bridge/HostInterface.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "board/Board.h"
#include "candies/SpawnManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/StopSignal.h"
#include "level/GameState.h"
#include "level/Level.h"
#include "level/LevelText.h"
#include "meta/BoosterManager.h"
#include "meta/GameData.h"
#include "meta/LevelCompleteDialog.h"
#include "meta/LevelRetryDialog.h"
#include "meta/OutofMovesDialog.h"
#include "play/GamePlayScene.h"
#include "play/MatchGameLayer.h"
#include "play/TutorialDialog.h"
#include "support/Math.h"
#include "support/Popup.h"

#ifndef GLIMMERBY_ASSET_DIR
// Asset root for builds that define none; start uses it only when the options leave the root
// empty.
#define GLIMMERBY_ASSET_DIR "assets"
#endif

namespace sim {

namespace {

// How far a swipe moves the finger, in cells: past the half cell at which the
// play field takes it, as a player's finger does.
constexpr float kSwipeCells = 0.6f;

// One touch through the event dispatcher: begin at `from`, move to `to` (when it
// is elsewhere), end at `to`; no frame passes in between.
void touch(const engine::Vec2& from, const engine::Vec2& to) {
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->touchBegan(0, from);
    if (to.x != from.x || to.y != from.y) events->touchMoved(0, to);
    events->touchEnded(0, to);
}

// The six-digit cap keeps std::stoi from overflowing in loadLevel. Leading zeros pass: "007" is
// level 7, but its file is looked up as 007.txt.
bool isNumber(const std::string& s) {
    if (s.empty() || s.size() > 6) return false;
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    return true;
}

// An empty file counts as a success with empty text: the failed insertion marks ss, while only the
// state of `in` is tested.
bool readFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    *out = std::move(ss).str();
    return !in.bad();
}

}  // namespace

// The host around the game in the simulator: nothing is sent anywhere, and a
// rewarded video is always ready and always watched (reported as a host would,
// through the main-thread queue).
class SimHost : public HostInterface {
public:
    void sendLevelLog(int /*level*/, int /*kind*/) override {}
    void sendPayInfo(float /*price*/, float /*coins*/) override {}
    void buyProduct(const std::string& /*productId*/) override {}
    void delayShowInterstitial(float /*delaySeconds*/, int /*kind*/) override {}
    bool hasRewardVideoAds() override { return true; }
    void showRewardVideoAds(int rewardId) override { GGBridge::postRewardedVideo(rewardId); }
    void rateApp() override {}
    void showPopWindow() override {}
};

SimGame::SimGame() = default;

SimGame::~SimGame() { tearDown(); }

// Runs from the destructor and at the head of start, so each step has to cope with a game never
// started. The order matters: whatever may look at the level goes before level_ does.
void SimGame::tearDown() {
    // The sink, like the host below, is cleared only when it is this game's own.
    if (GameTrace::sink() == trace_.get()) GameTrace::setSink(nullptr);
    answered_.clear();
    if (playScene_) {
        // The scene and its play field go first: the boards hand their elements
        // back to the pools and may still look at the level.
        playScene_->removeFromParentAndCleanup(true);
        playScene_->release();
        playScene_ = nullptr;
        layer_ = nullptr;
        // Objects still held by the release pool must also go while the level exists.
        engine::ReleasePool::getInstance()->clear();
    }
    SpawnManager::getInstance()->clear();
    if (host_ && GGBridge::getHost() == host_.get()) GGBridge::setHost(nullptr);
    host_.reset();
    // The callback captures this object and must not outlive it.
    GamePlayScene::_onLeave = nullptr;
    level_.reset();
    engine::Director::getInstance()->reset();
    scene_ = nullptr;
}

bool SimGame::loadLevel(const CommonOptions& options, std::string* error) {
    std::string text;
    int number = 0;
    std::error_code ec;
    if (readFile(options.level, &text)) {
        levelName_ = options.level;
        LevelReport report(options.level);
        if (std::string json; LevelText::asJson(text, &json, report)) {
            text = std::move(json);
        } else {
            *error = report.firstError();
            return false;
        }
    } else if (isNumber(options.level)) {
        number = std::stoi(options.level);
        const std::string path = "match_data/level/" + options.level + ".txt";
        if (number < 1 || !engine::FileUtils::getInstance()->getContents(path, &text)) {
            *error = "level " + options.level + ": the shipped catalogue has no such level (" + path + ")";
            return false;
        }
        levelName_ = options.level;
    } else {
        *error = options.level + ": cannot read the level file (and it is not a level number)";
        return false;
    }
    level_ = std::make_unique<Level>();
    if (!level_->initWithText(number, text, options.level)) {
        *error = level_->loadError.empty() ? options.level + ": the level does not load" : level_->loadError;
        return false;
    }
    return true;
}

void SimGame::silenceTrace() {
    if (trace_) trace_->silence();
}

bool SimGame::start(const CommonOptions& options, std::ostream* trace, std::string* error) {
    tearDown();
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    engine::FileUtils::getInstance()->setSearchRoots(
        {options.assets.empty() ? std::string(GLIMMERBY_ASSET_DIR) : options.assets});
    // The sheets the game loads as it starts: the board's pictures are found by name.
    SpawnManager::loadSheets();
    checkInvariants_ = options.checkInvariants;
    maxFrames_ = static_cast<uint64_t>(std::llround(options.maxSeconds * 60.0));
    frames_ = 0;
    readyFrames_ = 0;
    moves_.clear();
    notPlayed_ = 0;
    endWritten_ = false;
    lastScore_ = 0;
    seed_ = options.seed;
    invariants_ = SimInvariants();
    dialogsAnswered_.reset();
    coverLooked_.reset();
    GameState::_isPaused = GameState::_isEnded = GameState::_isBonusTime = false;

    engine::Director* director = engine::Director::getInstance();
    director->reset();
    // Without a renderer nobody sees the game: its pictures' upkeep is left out.
    director->setNothingDrawn(director->getRenderer() == nullptr);
    scene_ = engine::Scene::create();
    director->runWithScene(scene_);
    director->stepFrames(1);  // the scene enters

    pro::Math::seed(options.seed);
    if (!loadLevel(options, error)) return false;
    for (int i = 0; i < 3; ++i) {
        level_->startItems[i] = options.startItems[i];
        if (!options.startItems[i]) continue;
        GameData* data = GameData::getInstance();
        const BoosterType type = BoosterManager::getInstance()->getStartItemType(i);
        const int have = data->getBoosterCount(type);
        if (have < 1) data->plusBoosterCount(type, 1 - have);
    }

    trace_ = std::make_unique<SimTrace>(trace, &frames_);
    GameTrace::setSink(trace_.get());

    host_ = std::make_unique<SimHost>();
    GGBridge::setHost(host_.get());
    continueOnFail_ = options.continueOnFail;
    outcome_ = Outcome::Playing;
    GamePlayScene::_onLeave = [this](GamePlayScene* /*scene*/, bool won) {
        outcome_ = won ? Outcome::Won : Outcome::Failed;
    };
    {
        // Everything the boards place while they are built is the level's set-up.
        GameTrace::Scope setup(GameTrace::CreatedBy::Setup);
        playScene_ = GamePlayScene::create(level_.get());
    }
    layer_ = playScene_ ? playScene_->getMatchLayer() : nullptr;
    if (!layer_) {
        *error = levelName_ + ": the play field could not be built";
        return false;
    }
    playScene_->retain();
    // The scene has subscribed to the level; the trace hears each change first.
    Level::ScoreChanged sceneScore = level_->onScoreChanged;
    level_->onScoreChanged = [this, sceneScore](int score) {
        trace_->onScore(score - lastScore_, score);
        lastScore_ = score;
        if (sceneScore) sceneScore(score);
    };
    Level::TargetChanged sceneTarget = level_->onTargetChanged;
    level_->onTargetChanged = [this, sceneTarget](int index, int remaining) {
        trace_->onGoal(index, remaining);
        if (sceneTarget) sceneTarget(index, remaining);
    };
    scene_->addChild(playScene_);
    return true;
}

bool SimGame::stepFrame(std::string* error) {
    if (frames_ >= maxFrames_) {
        *error = "stopped at frame " + std::to_string(frames_) + " after " +
                 std::to_string(static_cast<int>(gameSeconds())) +
                 " s of game time: the game neither took input nor ended (see --max-seconds)";
        return false;
    }
    if (const int signal = engine::stopSignal()) {
        *error = std::string("stopped by ") + engine::stopSignalName(signal) + " at frame " +
                 std::to_string(frames_);
        return false;
    }
    engine::Director::getInstance()->stepFrames(1);
    ++frames_;
    answerDialogs();
    readyFrames_ = layer_ && layer_->isWaitingForInput() && !dialogCoversBoard() ? readyFrames_ + 1 : 0;
    if (checkInvariants_ && layer_) {
        std::string fault;
        if (!invariants_.check(*layer_, frames_, &fault)) {
            *error = "invariant broken at " + fault;
            return false;
        }
    }
    return true;
}

// True also when the game ended while waiting, so a caller about to touch the board has to test
// ended() afterwards.
bool SimGame::waitForInput(std::string* error) {
    // Two frames in a row that ended waiting: a frame that only just settled may
    // still start a reshuffle on the next. Waiting again without a move in between
    // steps nothing.
    while (!ended() && readyFrames_ < 2)
        if (!stepFrame(error)) return false;
    return true;
}

// True means the move was dealt with, not that the game accepted it; the verdict is in the move's
// record.
bool SimGame::perform(const SimMove& move, std::string* error) {
    if (!layer_) return false;
    if (move.kind == SimMove::Kind::Wait) {
        // Waits are rounded to whole frames: 0.5 s steps 30 frames, 0.004 s steps none. A wait cut
        // short by the end of the game is still recorded.
        const auto n = static_cast<uint64_t>(std::llround(move.seconds * 60.0));
        for (uint64_t i = 0; i < n && !ended(); ++i)
            if (!stepFrame(error)) return false;
        moves_.push_back({move.text, false, 0});
        trace_->onMove(move.text, false, 0);
        return true;
    }
    if (!waitForInput(error)) return false;
    if (ended()) {
        // The move is only counted here; it gets no entry in moves_ and no trace record.
        ++notPlayed_;
        return true;
    }
    // Discards a verdict left from earlier, so that the one taken after the touch belongs to this
    // move.
    int ignored = 0;
    (void)trace_->takeJudgement(&ignored);
    switch (move.kind) {
        case SimMove::Kind::Swipe: {
            const pro::IntVec2 step = pro::directionStep(move.dir);
            const engine::Vec2 from = layer_->getTouchPoint(move.row, move.col);
            const engine::Vec2 beside = layer_->getTouchPoint(move.row + step.row, move.col + step.col);
            // With neighbouring cells 100 units apart, the finger travels 60 units towards the
            // neighbour.
            touch(from, from + (beside - from) * kSwipeCells);
            break;
        }
        case SimMove::Kind::Tap:
            touch(layer_->getTouchPoint(move.row, move.col), layer_->getTouchPoint(move.row, move.col));
            break;
        case SimMove::Kind::Spoon:
            useSpoon(move.row, move.col);
            break;
        // Waits have already returned above; the case only completes the switch.
        case SimMove::Kind::Wait:
            break;
    }
    // Forces the next waitForInput to step at least two frames, so the board as it stood before
    // this move cannot pass for settled.
    readyFrames_ = 0;
    MoveRecord record{move.text, false, 0};
    // No frame has passed since the touch, so only a verdict given during the touch itself is
    // caught; otherwise the move stays unjudged.
    record.judged = trace_->takeJudgement(&record.result);
    moves_.push_back(record);
    trace_->onMove(record.move, record.judged, record.result);
    return true;
}

bool SimGame::finish(std::string* error) {
    if (!layer_) return false;
    // The game plays out: goal pieces still flying to the goal bar may yet win the
    // level (or a block area burst), so the end state waits until nothing flies.
    while (true) {
        if (!waitForInput(error)) return false;
        if (ended() || !piecesInFlight()) break;
        if (!stepFrame(error)) return false;
    }
    if (!endWritten_) {
        trace_->onEnd(stateName(), layer_->stuckReason);
        endWritten_ = true;
    }
    return true;
}

void SimGame::answerDialogs() {
    if (!playScene_ || ended()) return;
    // Answered dialogs stay answered and a closing one never opens again: with no
    // dialog come or gone since the last look there is nothing new to answer.
    const uint64_t changes = pro::Popup::getSceneChanges();
    if (dialogsAnswered_ && *dialogsAnswered_ == changes) return;
    dialogsAnswered_ = changes;
    auto firstTime = [this](engine::Ref* dialog) {
        for (const engine::RefPtr<engine::Ref>& seen : answered_)
            if (seen.get() == dialog) return false;
        answered_.emplace_back(dialog);
        return true;
    };
    if (auto* offer = playScene_->findDialog<OutofMovesDialog>();
        offer && !offer->isClosing() && firstTime(offer)) {
        if (!continueOnFail_)
            offer->quit();
        else if (offer->isVideoOffered())
            offer->continueWithVideo();
        else
            payForContinue(*offer);
    }
    if (auto* retry = playScene_->findDialog<LevelRetryDialog>();
        retry && !retry->isClosing() && firstTime(retry))
        retry->close();  // gives up: the scene leaves the lost level
    if (auto* done = playScene_->findDialog<LevelCompleteDialog>();
        done && !done->isClosing() && firstTime(done))
        done->close();
}

void SimGame::payForContinue(OutofMovesDialog& offer) {
    // A player with enough coins: the wallet never sends the driver to the coin shop.
    GameData* data = GameData::getInstance();
    if (data->getCoin() < offer.getCost()) data->plusCoin(offer.getCost() - data->getCoin());
    offer.continueWithCoins();
}

bool SimGame::dialogCoversBoard() {
    // A dialog swallows every touch until it is gone, also while it slides out; a
    // tutorial step lets the touches on its cells through.
    const uint64_t changes = pro::Popup::getSceneChanges();
    if (coverLooked_ && *coverLooked_ == changes) return covered_;
    coverLooked_ = changes;
    covered_ = false;
    for (engine::Node* child : playScene_->getChildren())
        if (dynamic_cast<pro::Popup*>(child) && !dynamic_cast<TutorialDialog*>(child)) covered_ = true;
    return covered_;
}

// Plays the booster as a player would: select it, then tap the target. The stock is topped up to
// one first, so a script cannot run out of spoons.
void SimGame::useSpoon(int row, int col) {
    const BoosterType spoon = BoosterManager::getInstance()->getInGameItemType(0);
    GameData* data = GameData::getInstance();
    const int have = data->getBoosterCount(spoon);
    if (have < 1) data->plusBoosterCount(spoon, 1 - have);
    playScene_->onBoosterSelectChanged(spoon, true);
    // Returning here is not an error: perform still records the move.
    if (playScene_->getActiveBooster() == BoosterType::None) return;  // the board did not take a booster now
    touch(layer_->getTouchPoint(row, col), layer_->getTouchPoint(row, col));
    // Cancelling keeps the selection from carrying over into the next move.
    if (playScene_->getBoosterUseState() == 2) playScene_->cancelBooster();  // no target taken
}

bool SimGame::piecesInFlight() const {
    for (const Board* b : layer_->boards)
        if (b->flyingCount > 0) return true;
    return false;
}

// A game counts as ended once its scene is left, not when the last goal is met, so the closing
// dialogs still have to be answered first.
bool SimGame::ended() const { return outcome_ != Outcome::Playing; }

bool SimGame::won() const { return outcome_ == Outcome::Won; }

const char* SimGame::stateName() const {
    switch (outcome_) {
        case Outcome::Won:
            return "won";
        case Outcome::Failed:
            return "failed";
        case Outcome::Playing:
            break;
    }
    return "playing";
}

double SimGame::gameSeconds() const { return gameSecondsOf(frames_); }

// Counts moves judged above zero: records with result 1, result 0 and no verdict give 1.
int SimGame::movesUsed() const {
    int n = 0;
    for (const MoveRecord& m : moves_)
        if (m.judged && m.result > 0) ++n;
    return n;
}

}  // namespace sim
