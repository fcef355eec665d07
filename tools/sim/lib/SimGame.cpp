#include "SimGame.h"

#include "SimJson.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "candies/SpawnManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "level/GameState.h"
#include "level/Level.h"
#include "meta/BoosterManager.h"
#include "meta/GameData.h"
#include "play/HeadlessPlayScene.h"
#include "play/MatchGameLayer.h"
#include "support/Math.h"

#ifndef GLIMMERBY_ASSET_DIR
#define GLIMMERBY_ASSET_DIR "assets"
#endif

namespace sim {

namespace {

constexpr int kContinueMoves = 5;  // moves a continue (as by a rewarded video) adds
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

bool isNumber(const std::string& s) {
    if (s.empty() || s.size() > 6) return false;
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    return true;
}

bool readFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    *out = std::move(ss).str();
    return !in.bad();
}

}  // namespace

// The headless screen with the in-game booster wired: a touch in booster mode
// picks the spoon's target and the booster goes off at once.
class SimPlayScene : public HeadlessPlayScene {
public:
    using HeadlessPlayScene::HeadlessPlayScene;
    void onSelectBoosterCandy(CandySprite* candy) override {
        HeadlessPlayScene::onSelectBoosterCandy(candy);
        if (!field || !candy) return;
        MatchGameLayer* f = field;
        if (!f->useBooster(BoosterType::Spoon, candy, nullptr, [f] { f->boosterMode = false; }))
            f->boosterMode = false;
    }
    MatchGameLayer* field = nullptr;
};

SimGame::SimGame() = default;

SimGame::~SimGame() { tearDown(); }

void SimGame::tearDown() {
    if (GameTrace::sink() == trace_.get()) GameTrace::setSink(nullptr);
    if (layer_) {
        // The play field goes first: its boards hand their elements back to the
        // pools and may still look at the level.
        layer_->removeFromParentAndCleanup(true);
        engine::ReleasePool::getInstance()->clear();
        layer_ = nullptr;
    }
    SpawnManager::getInstance()->clear();
    screen_.reset();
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

bool SimGame::start(const CommonOptions& options, std::ostream* trace, std::string* error) {
    tearDown();
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    engine::FileUtils::getInstance()->setSearchRoots(
        {options.assets.empty() ? std::string(GLIMMERBY_ASSET_DIR) : options.assets});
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
    GameState::_isPaused = GameState::_isEnded = GameState::_isBonusTime = false;

    engine::Director* director = engine::Director::getInstance();
    director->reset();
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
    level_->onScoreChanged = [this](int score) {
        trace_->onScore(score - lastScore_, score);
        lastScore_ = score;
    };
    level_->onTargetChanged = [this](int index, int remaining) { trace_->onGoal(index, remaining); };

    screen_ = std::make_unique<SimPlayScene>(scene_);
    {
        // Everything the boards place while they are built is the level's set-up.
        GameTrace::Scope setup(GameTrace::CreatedBy::Setup);
        layer_ = MatchGameLayer::create(level_.get(), screen_.get());
    }
    if (!layer_) {
        *error = levelName_ + ": the play field could not be built";
        return false;
    }
    screen_->field = layer_;
    scene_->addChild(layer_);
    const bool continueOnFail = options.continueOnFail;
    screen_->onFailed = [this, continueOnFail] {
        if (continueOnFail)
            screen_->continueAfterFail(kContinueMoves);
        else
            screen_->quitAfterFail();
    };
    screen_->startLevel(layer_);
    return true;
}

bool SimGame::stepFrame(std::string* error) {
    if (frames_ >= maxFrames_) {
        *error = "stopped at frame " + std::to_string(frames_) + " after " +
                 std::to_string(static_cast<int>(gameSeconds())) +
                 " s of game time: the game neither took input nor ended (see --max-seconds)";
        return false;
    }
    engine::Director::getInstance()->stepFrames(1);
    ++frames_;
    readyFrames_ = layer_ && layer_->isWaitingForInput() ? readyFrames_ + 1 : 0;
    if (checkInvariants_ && layer_) {
        std::string fault;
        if (!invariants_.check(*layer_, frames_, &fault)) {
            *error = "invariant broken at " + fault;
            return false;
        }
    }
    return true;
}

bool SimGame::waitForInput(std::string* error) {
    // Two frames in a row that ended waiting: a frame that only just settled may
    // still start a reshuffle on the next. Waiting again without a move in between
    // steps nothing.
    while (!ended() && readyFrames_ < 2)
        if (!stepFrame(error)) return false;
    return true;
}

bool SimGame::perform(const SimMove& move, std::string* error) {
    if (!layer_) return false;
    if (move.kind == SimMove::Kind::Wait) {
        const auto n = static_cast<uint64_t>(std::llround(move.seconds * 60.0));
        for (uint64_t i = 0; i < n && !ended(); ++i)
            if (!stepFrame(error)) return false;
        moves_.push_back({move.text, false, 0});
        trace_->onMove(move.text, false, 0);
        return true;
    }
    if (!waitForInput(error)) return false;
    if (ended()) {
        ++notPlayed_;
        return true;
    }
    int ignored = 0;
    (void)trace_->takeJudgement(&ignored);
    switch (move.kind) {
        case SimMove::Kind::Swipe: {
            const pro::IntVec2 step = pro::directionStep(move.dir);
            const engine::Vec2 from = layer_->getTouchPoint(move.row, move.col);
            const engine::Vec2 beside = layer_->getTouchPoint(move.row + step.row, move.col + step.col);
            touch(from, from + (beside - from) * kSwipeCells);
            break;
        }
        case SimMove::Kind::Tap:
            touch(layer_->getTouchPoint(move.row, move.col), layer_->getTouchPoint(move.row, move.col));
            break;
        case SimMove::Kind::Spoon:
            layer_->boosterMode = true;
            touch(layer_->getTouchPoint(move.row, move.col), layer_->getTouchPoint(move.row, move.col));
            if (!layer_->boosterActive) layer_->boosterMode = false;  // no target taken
            break;
        case SimMove::Kind::Wait:
            break;
    }
    readyFrames_ = 0;
    MoveRecord record{move.text, false, 0};
    record.judged = trace_->takeJudgement(&record.result);
    moves_.push_back(record);
    trace_->onMove(record.move, record.judged, record.result);
    return true;
}

bool SimGame::finish(std::string* error) {
    if (!layer_) return false;
    if (!waitForInput(error)) return false;
    if (!endWritten_) {
        trace_->onEnd(stateName());
        endWritten_ = true;
    }
    return true;
}

bool SimGame::ended() const { return screen_ && screen_->isFinished(); }

bool SimGame::won() const { return screen_ && screen_->outcome == HeadlessPlayScene::Outcome::Won; }

const char* SimGame::stateName() const {
    if (!screen_) return "playing";
    switch (screen_->outcome) {
        case HeadlessPlayScene::Outcome::Won:
            return "won";
        case HeadlessPlayScene::Outcome::Failed:
            return "failed";
        case HeadlessPlayScene::Outcome::Playing:
            break;
    }
    return "playing";
}

double SimGame::gameSeconds() const { return gameSecondsOf(frames_); }

int SimGame::movesUsed() const {
    int n = 0;
    for (const MoveRecord& m : moves_)
        if (m.judged && m.result > 0) ++n;
    return n;
}

}  // namespace sim
