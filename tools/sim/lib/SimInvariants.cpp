/*
 * Checks the play field's boards after a frame: first the shared consistency rules, then how long
 * elements have been Destroying, which destroyingSince_ carries from call to call. The first fault
 * ends the check and is reported behind its frame and board index.
 */
#include "SimInvariants.h"

#include <vector>

#include "board/Board.h"
#include "board/BoardConsistency.h"
#include "candies/CandySprite.h"
#include "play/MatchGameLayer.h"

namespace sim {

bool SimInvariants::check(const MatchGameLayer& layer, uint64_t frame, std::string* fault) {
    const std::string when = "frame " + std::to_string(frame) + ": ";
    // Built anew on each call, so an element that has left its slot or stopped Destroying drops
    // out, and its count starts afresh if it is seen so again.
    std::map<const CandySprite*, uint64_t> still;
    // 20 s at 60 frames a second is 1200 frames: an element first seen Destroying at frame 100 is
    // reported at frame 1300.
    const auto stuckFrames = static_cast<uint64_t>(kStuckSeconds * 60.0);
    for (int i = 0; i < layer.boards.count(); ++i) {
        const Board* b = layer.boards[i];
        if (!b) continue;
        const std::string where = when + "board " + std::to_string(i) + ": ";
        const std::vector<std::string> faults = findBoardFaults(*b);
        if (!faults.empty()) {
            *fault = where + faults.front();
            return false;
        }
        std::string stuck;
        forEachBoardElement(*b, [&](const CandySprite* e, const char* layerName, int row, int col) {
            if (e->state != ElementState::Destroying || !stuck.empty()) return;
            const auto it = destroyingSince_.find(e);
            const uint64_t since = it == destroyingSince_.end() ? frame : it->second;
            still[e] = since;
            if (frame - since >= stuckFrames)
                stuck = std::string(layerName) + " at (" + std::to_string(row) + ", " + std::to_string(col) +
                        ") of type " + std::to_string(toInt(e->kind.type)) +
                        " has been Destroying since frame " + std::to_string(since) + " (stuck)";
        });
        if (!stuck.empty()) {
            *fault = where + stuck;
            return false;
        }
    }
    destroyingSince_.swap(still);
    return true;
}

}  // namespace sim
