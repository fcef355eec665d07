#include "app/PlayScript.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "SimBot.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "level/GameState.h"
#include "level/Level.h"
#include "play/MatchGameLayer.h"

namespace app {

namespace {

constexpr int kMaxRepeat = 1000;
// How far a swipe moves the finger, in cells: past the half cell at which the
// play field takes it, as a player's finger does.
constexpr float kSwipeCells = 0.6f;
// Frames in a row the game must take input before a move: a frame that only just
// settled may still start a reshuffle on the next.
constexpr int kReadyFrames = 2;
constexpr long kNoMoveWaitFrames = 30;  // 0.5 s
constexpr float kDesignWidth = 1280.0f;
constexpr float kDesignHeight = 720.0f;

// "NAME" or "NAME*N": how many chosen moves; 0 when the token is not one.
int chosenCount(const std::string& token, const std::string& name, std::string* error) {
    if (token == name) return 1;
    if (token.rfind(name + "*", 0) != 0) return 0;
    const std::string n = token.substr(name.size() + 1);
    int count = 0;
    auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), count);
    if (ec != std::errc() || end != n.data() + n.size() || count < 1 || count > kMaxRepeat) {
        *error = "'" + token + "': " + name + "*N wants N from 1 to " + std::to_string(kMaxRepeat);
        return -1;
    }
    return count;
}

// "press:X,Y": 1 with the point, 0 when the token is not one, -1 when it is faulty.
int pressPoint(const std::string& token, engine::Vec2* point, std::string* error) {
    const std::string name = "press:";
    if (token.rfind(name, 0) != 0) return 0;
    const std::string rest = token.substr(name.size());
    const size_t comma = rest.find(',');
    float xy[2] = {-1.0f, -1.0f};
    const std::string parts[2] = {rest.substr(0, comma),
                                  comma == std::string::npos ? "" : rest.substr(comma + 1)};
    const float limits[2] = {kDesignWidth, kDesignHeight};
    for (int i = 0; i < 2; ++i) {
        const std::string& n = parts[i];
        auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), xy[i]);
        if (n.empty() || ec != std::errc() || end != n.data() + n.size() || xy[i] < 0.0f ||
            xy[i] > limits[i]) {
            *error = "'" + token + "': press:X,Y wants a point of the 1280 x 720 design area";
            return -1;
        }
    }
    *point = {xy[0], xy[1]};
    return 1;
}

void touch(const engine::Vec2& from, const engine::Vec2& to) {
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->touchBegan(0, from);
    if (to.x != from.x || to.y != from.y) events->touchMoved(0, to);
    events->touchEnded(0, to);
}

}  // namespace

bool parsePlayScript(const std::string& text, std::vector<ScriptMove>* out, std::string* error) {
    std::vector<ScriptMove> moves;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        const int hints = chosenCount(token, "hint", error);
        const int randoms = hints == 0 ? chosenCount(token, "any", error) : 0;
        if (hints < 0 || randoms < 0) return false;
        if (hints > 0 || randoms > 0) {
            const auto pick = hints > 0 ? ScriptMove::Pick::Hint : ScriptMove::Pick::Random;
            moves.insert(moves.end(), static_cast<size_t>(hints) + static_cast<size_t>(randoms),
                         ScriptMove{pick, {}});
            continue;
        }
        ScriptMove step;
        const int press = pressPoint(token, &step.point, error);
        if (press < 0) return false;
        if (press > 0) {
            step.pick = ScriptMove::Pick::Press;
            moves.push_back(step);
            continue;
        }
        if (!sim::parseMove(token, &step.move, error)) return false;
        if (step.move.kind == sim::SimMove::Kind::Spoon) {
            *error = "'" + token + "': booster moves are not scripted here (the play scene's button uses it)";
            return false;
        }
        moves.push_back(step);
    }
    *out = std::move(moves);
    return true;
}

PlayScript::PlayScript(std::vector<ScriptMove> moves, uint64_t randomSeed)
    : moves_(std::move(moves)), randomState_(randomSeed) {}

PlayScript::~PlayScript() { uninstall(); }

void PlayScript::install() {
    if (installed_) return;
    // Right after the actions advance and before every node's update: the touches
    // land where a player's would, between two frames of the game.
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(
        this, engine::Scheduler::kSystemPriority + 1, [this](float) { onFrame(); }, false);
    installed_ = true;
}

void PlayScript::uninstall() {
    if (!installed_) return;
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    installed_ = false;
}

void PlayScript::onFrame() {
    ++frame_;
    if (done() || frame_ < waitUntil_) return;
    if (moves_[static_cast<size_t>(next_)].pick == ScriptMove::Pick::Press) {
        const engine::Vec2 at = moves_[static_cast<size_t>(next_)].point;
        touch(at, at);
        engine::logInfo("move %d: press at %.0f,%.0f on frame %ld", next_ + 1, at.x, at.y, frame_);
        playedAt_.push_back(frame_);
        ++next_;
        return;
    }
    MatchGameLayer* field = findNode<MatchGameLayer>(engine::Director::getInstance()->getRunningScene());
    if (field != lastField_) readyFrames_ = 0;  // a new play scene: wait for its opening
    lastField_ = field;
    if (!field || GameState::_isEnded) {
        readyFrames_ = 0;
        return;
    }
    const ScriptMove step = moves_[static_cast<size_t>(next_)];
    if (step.pick == ScriptMove::Pick::Given && step.move.kind == sim::SimMove::Kind::Wait) {
        waitUntil_ = frame_ + static_cast<long>(std::llround(step.move.seconds * 60.0));
        playedAt_.push_back(frame_);
        ++next_;
        return;
    }
    readyFrames_ = field->isWaitingForInput() ? readyFrames_ + 1 : 0;
    if (readyFrames_ < kReadyFrames) return;
    if (step.pick != ScriptMove::Pick::Given) {
        sim::SimMove chosen;
        const bool found = step.pick == ScriptMove::Pick::Hint
                               ? sim::chooseHintMove(*field, &chosen)
                               : sim::chooseRandomMove(*field, &randomState_, &chosen);
        if (!found) {
            // No move on the board: the game reshuffles it meanwhile; look again later.
            waitUntil_ = frame_ + kNoMoveWaitFrames;
            return;
        }
        // The step becomes the move chosen; a special's tap goes off on the second.
        const size_t at = static_cast<size_t>(next_);
        moves_[at] = ScriptMove{ScriptMove::Pick::Given, chosen};
        if (chosen.kind == sim::SimMove::Kind::Tap)
            moves_.insert(moves_.begin() + static_cast<long>(at) + 1,
                          ScriptMove{ScriptMove::Pick::Given, chosen});
    }
    const sim::SimMove& move = moves_[static_cast<size_t>(next_)].move;
    play(*field, move);
    engine::logInfo("move %d: %s on frame %ld", next_ + 1, sim::moveText(move).c_str(), frame_);
    playedAt_.push_back(frame_);
    ++next_;
    readyFrames_ = 0;
}

void PlayScript::play(MatchGameLayer& field, const sim::SimMove& move) {
    const engine::Vec2 from = field.getTouchPoint(move.row, move.col);
    if (move.kind == sim::SimMove::Kind::Tap) {
        touch(from, from);
        return;
    }
    const pro::IntVec2 step = pro::directionStep(move.dir);
    const engine::Vec2 beside = field.getTouchPoint(move.row + step.row, move.col + step.col);
    touch(from, from + (beside - from) * kSwipeCells);
}

}  // namespace app
