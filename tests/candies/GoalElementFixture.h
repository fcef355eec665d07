// The element board fixture with what the tests of the goal elements and obstacles
// share: an empty board with one goal, settling until the elements that already left
// their cells have finished too, the counter check, and a look at an element's body.
#pragma once

#include <string>

#include "CounterCheck.h"
#include "ElementBoardFixture.h"
#include "engine/Timeline.h"
#include "support/Util.h"

namespace testing_support {

class GoalElementFixture : public ElementBoardFixture {
protected:
    // An empty rows x cols board (top-row sources) with one goal (none for goal 0).
    bool loadWithGoal(int rows, int cols, int goal, int count) {
        LevelSketch sketch = LevelSketch::filled(rows, cols);
        if (goal) sketch.targets.push_back({goal, count});
        return load(sketch) && settle();
    }
    // Settles, lets the elements that left their cells end their own animations (the
    // board looks quiet as soon as a cell is free), and settles again.
    bool settleAll() {
        if (!settle()) return false;
        stepSeconds(1.5f);
        return settle();
    }
    void expectCountersDown() const { testing_support::expectCountersDown(*board, *layer); }
    static void hit(CandySprite* e, ExplosionReason reason = ExplosionReason::Bomb, int uid = 4) {
        e->destroy(uid, reason, 0, false, ExplosionReason::Match, CandyColor::None);
    }
    static bool shown(const CandySprite* e, const std::string& child) {
        const engine::Node* n = e->body ? pro::Util::getChildByName(e->body, child) : nullptr;
        return n && n->isVisible();
    }
    static std::string playing(const CandySprite* e) {
        return e->timeline ? e->timeline->getPlayingAnimationName() : std::string("(no timeline)");
    }
};

}  // namespace testing_support
