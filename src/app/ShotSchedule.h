// Which steps of a headless run are drawn and written out as pictures: the
// --shot list of the command line, each at a step counted from the start or
// from an event of play that the schedule watches for in the running scene
// after every step (the goals banner, the board ready for the first move, a move
// of the script, the out-of-moves and level-complete dialogs; the first step on
// which it is seen counts).
//
//   ShotSchedule shots(options.shots, &script);
//   for (long step = 1; step <= frames; ++step) {
//       director->setRenderer(shots.wantsStep(step) ? renderer : nullptr);
//       director->mainLoop();
//       shots.observe(step);
//       for (const Shot* shot : shots.takeDue(step)) save(shot->path);
//   }
//   shots.missed();   // shots whose event never came
//
// The script must outlive the schedule. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "app/AppOptions.h"

namespace app {

class PlayScript;

class ShotSchedule {
public:
    ShotSchedule(std::vector<Shot> shots, const PlayScript* script);

    // A shot falls on this step: it is to be drawn. Known before the step, since
    // every event shot comes at least one step after its event.
    bool wantsStep(long step) const;
    // After the step: notes the events the running scene shows now.
    void observe(long step);
    // The shots of this step, each once.
    std::vector<const Shot*> takeDue(long step);
    // Shots not taken yet, with the reason ("complete+60:c.png: the level-complete
    // dialog never opened").
    std::vector<std::string> missed() const;

    // The step on which the event was first seen; 0 while it has not been.
    long eventStep(const std::string& event) const;

private:
    long dueStep(const Shot& shot) const;

    std::vector<Shot> shots_;
    std::vector<bool> taken_;
    const PlayScript* script_;
    long goalsStep_ = 0;
    long outOfMovesStep_ = 0;
    long completeStep_ = 0;
    long readyStep_ = 0;
    long waitingSteps_ = 0;  // steps in a row the board has waited for a move
    static constexpr long kReadySteps = 10;
};

}  // namespace app
