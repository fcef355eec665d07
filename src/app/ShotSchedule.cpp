/*
 * Matches the list of wanted pictures against the steps of a run. observe() records when each
 * event is first seen, eventStep() looks that up or takes a move's frame from the script, and
 * dueStep() turns it into the step a shot falls on. For each step the caller asks wantsStep()
 * first, then runs the step, then calls observe() and takeDue(). Step 0 stands for "not yet", so
 * steps have to count from 1.
 */
#include "app/ShotSchedule.h"

#include <cstdlib>

#include "app/PlayScript.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "meta/LevelCompleteDialog.h"
#include "meta/LevelStartGoalsDialog.h"
#include "meta/OutofMovesDialog.h"
#include "play/GamePlayScene.h"
#include "play/MatchGameLayer.h"

namespace app {

// taken_ is sized from shots_, since the parameter has been moved from by then; shots_ must stay
// declared before taken_.
ShotSchedule::ShotSchedule(std::vector<Shot> shots, const PlayScript* script)
    : shots_(std::move(shots)), taken_(shots_.size(), false), script_(script) {}

long ShotSchedule::eventStep(const std::string& event) const {
    if (event.empty()) return 0;
    if (event == "goals") return goalsStep_;
    if (event == "out-of-moves") return outOfMovesStep_;
    if (event == "complete") return completeStep_;
    if (event == "ready") return readyStep_;
    if (event.rfind("move", 0) == 0 && script_) {
        // The script counts frames from its first one, which is step 1.
        const size_t k = std::strtoul(event.c_str() + 4, nullptr, 10);
        // "move3" reads playedAt()[2]; without digits k is 0 and the event counts as not seen.
        const std::vector<long>& played = script_->playedAt();
        if (k >= 1 && k <= played.size()) return played[k - 1];
    }
    return 0;
}

long ShotSchedule::dueStep(const Shot& shot) const {
    if (shot.event.empty()) return shot.frame;
    const long at = eventStep(shot.event);
    // With "complete" first seen on step 400, a shot 60 steps after it is due on step 460.
    return at > 0 ? at + shot.frame : 0;
}

bool ShotSchedule::wantsStep(long step) const {
    for (size_t i = 0; i < shots_.size(); ++i)
        if (!taken_[i] && dueStep(shots_[i]) == step) return true;
    return false;
}

void ShotSchedule::observe(long step) {
    auto* scene = findNode<GamePlayScene>(engine::Director::getInstance()->getRunningScene());
    if (!scene) return;
    if (!goalsStep_ && scene->findDialog<LevelStartGoalsDialog>()) goalsStep_ = step;
    if (!outOfMovesStep_ && scene->findDialog<OutofMovesDialog>()) outOfMovesStep_ = step;
    if (!completeStep_ && scene->findDialog<LevelCompleteDialog>()) completeStep_ = step;
    // Ready: the board has opened and waited for the first move for a few steps on
    // end (as the scripted player waits before it moves).
    const MatchGameLayer* field = findNode<MatchGameLayer>(scene);
    waitingSteps_ = field && field->isWaitingForInput() ? waitingSteps_ + 1 : 0;
    // A board that takes input from step 50 on is ready on step 59, the tenth in a row.
    if (!readyStep_ && waitingSteps_ >= kReadySteps) readyStep_ = step;
}

std::vector<const Shot*> ShotSchedule::takeDue(long step) {
    std::vector<const Shot*> due;
    for (size_t i = 0; i < shots_.size(); ++i) {
        // Only an exact match counts, so a step passed over is not made up later and its shot ends
        // in missed().
        if (taken_[i] || dueStep(shots_[i]) != step) continue;
        taken_[i] = true;
        // The pointers lead into shots_, which is not changed after construction, so they hold as
        // long as the schedule does.
        due.push_back(&shots_[i]);
    }
    return due;
}

std::vector<std::string> ShotSchedule::missed() const {
    std::vector<std::string> reasons;
    for (size_t i = 0; i < shots_.size(); ++i) {
        if (taken_[i]) continue;
        const Shot& shot = shots_[i];
        std::string why = "the run ended first";
        // A shot whose event came, but whose offset ran past the last step, keeps the first
        // reason.
        if (!shot.event.empty() && eventStep(shot.event) == 0) {
            if (shot.event == "goals")
                why = "the goals banner never opened";
            else if (shot.event == "out-of-moves")
                why = "the out-of-moves dialog never opened";
            else if (shot.event == "complete")
                why = "the level-complete dialog never opened";
            else if (shot.event == "ready")
                why = "the board never waited for the first move";
            else
                why = "that move was never played";
        }
        reasons.push_back(shot.event + (shot.event.empty() ? "" : "+") + std::to_string(shot.frame) + ":" +
                          shot.path + ": " + why);
    }
    return reasons;
}

}  // namespace app
