// What the level map does each time it has entered: our rate dialog when it is
// due, otherwise from top level 6 on the host's own pop-up window, otherwise
// nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "meta/GameData.h"
#include "meta/LevelSelectScene.h"
#include "meta/RateDailog.h"
#include "meta/ShopFixture.h"

namespace {

class MapEntryPromptTest : public shoptest::ShopFixture {
protected:
    static void reachTopLevel(int top) {
        while (data()->getTopLevel() < top) data()->onLevelPass(data()->getTopLevel(), 0, 0);
    }
    // The map entering the running scene; the rate dialogs shown on it.
    int enterMap() {
        LevelSelectScene* map = LevelSelectScene::create();
        EXPECT_NE(map, nullptr);
        if (!map) return -1;
        scene->addChild(map);
        step();
        int dialogs = 0;
        for (engine::Node* child : map->getChildren())
            if (dynamic_cast<RateDailog*>(child) && child->getLocalZOrder() == 3) ++dialogs;
        map->removeFromParent();
        return dialogs;
    }
};

TEST_F(MapEntryPromptTest, TheRateDialogWhenDueOtherwiseTheHostsPopUpFromLevelSix) {
    reachTopLevel(5);
    EXPECT_EQ(enterMap(), 0);
    EXPECT_TRUE(host.calls.empty());

    reachTopLevel(6);
    EXPECT_EQ(enterMap(), 0);
    EXPECT_EQ(host.calls, std::vector<std::string>{"pop"});

    // Never shown: the rate dialog is due from level 16 on, and stands in for the pop-up.
    host.calls.clear();
    reachTopLevel(RateDailog::kRewardFromLevel);
    EXPECT_EQ(enterMap(), 1);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(data()->getLastRateLevelId(), RateDailog::kRewardFromLevel);

    // Just shown: not due again for a week or 50 levels, so the pop-up again.
    EXPECT_EQ(enterMap(), 0);
    EXPECT_EQ(host.calls, std::vector<std::string>{"pop"});
}

}  // namespace
