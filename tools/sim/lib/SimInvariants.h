// --check-invariants: after every frame, the board consistency rules
// (board/BoardConsistency.h: among them, no slot naming an element that is back in
// its pool or whose life is over) on every board of the play field, the disabled
// ones of a level that has moved on included, and no element left in Destroying
// for longer than a destroy can take (a stuck board).
#pragma once

#include <cstdint>
#include <map>
#include <string>

class MatchGameLayer;
class CandySprite;

namespace sim {

class SimInvariants {
public:
    // Game seconds after which an element still Destroying counts as stuck.
    static constexpr double kStuckSeconds = 20.0;

    // False with one line naming the frame, the board and the fault at the first
    // broken rule.
    [[nodiscard]] bool check(const MatchGameLayer& layer, uint64_t frame, std::string* fault);

private:
    // Element -> the first frame it was seen Destroying in a slot.
    std::map<const CandySprite*, uint64_t> destroyingSince_;
};

}  // namespace sim
