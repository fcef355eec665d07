// The board fixture's boards inside the real play field: a MatchGameLayer in play
// on a running scene, with a RecordingPlayScene around it, for the tests of what
// the field itself does (its loop, boosters, continues, tutorials, positions and
// layers, the screen around it). Everything else of the fixture is BoardFixture's
// (tests/board/BoardFixture.h); `field` is the play field, `layer` the same object
// as the boards' services.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardFixture.h"
#include "board/RecordingBoardServices.h"
#include "engine/Scene.h"
#include "play/PlaySceneInterface.h"

class MatchGameLayer;

namespace testing_support {

// The screen around the play field, recording what the play field tells it. Its
// nodes (flight layer, goal icons, moves and coin counters) live in the test scene.
class RecordingPlayScene : public PlaySceneInterface {
public:
    explicit RecordingPlayScene(engine::Node* parent) : screen(parent) {}

    engine::Node* getFlightLayer() override { return screen.flightLayer; }
    engine::Node* getTargetIconNode(int targetIndex) override { return screen.targetIcon(targetIndex); }
    engine::Node* getMovesNode() override { return screen.movesNode; }
    engine::Node* getCoinNode() override { return screen.coinNode; }
    void onAddBonusCoin(int coins) override { bonusCoins += coins; }
    void showBuiltinEffect(const std::string& name, bool wait, const std::function<void()>& done) override;
    void showFiveLeftEffect() override { ++fiveLeftShown; }
    void onGameFailed() override { ++failedCount; }
    void onStartBonusTime() override { ++bonusTimeStarts; }
    void onSelectBoosterCandy(CandySprite* candy) override { boosterCandies.push_back(candy); }
    // Board tests never start a level: dialogs are only counted, banners close at once.
    void showPopup(pro::Popup* /*popup*/) override { ++popupsShown; }
    void showLevelStartGoals(const std::function<void()>& closed) override { closeAtOnce(closed); }
    void showLevelEndGoals(const std::function<void()>& closed) override { closeAtOnce(closed); }
    void showTutorial(const TutorialInfo& /*tutorial*/, Board* /*board*/) override { ++popupsShown; }
    void closeTutorial() override {}
    // The start items and the stock a test gives it (none by default).
    BoosterType getStartItemType(int slot) const override {
        return slot >= 0 && slot < 3 ? startItems[slot] : BoosterType::None;
    }
    [[nodiscard]] bool spendBooster(BoosterType type) override {
        if (boosterStock[type] < 1) return false;
        --boosterStock[type];
        spentBoosters.push_back(type);
        return true;
    }

    ScreenStandIns screen;
    BoosterType startItems[3] = {BoosterType::None, BoosterType::None, BoosterType::None};
    std::map<BoosterType, int> boosterStock;
    std::vector<BoosterType> spentBoosters;
    std::vector<std::string> builtinEffects;
    std::vector<CandySprite*> boosterCandies;
    int bonusCoins = 0;
    int fiveLeftShown = 0;
    int failedCount = 0;
    int bonusTimeStarts = 0;
    int popupsShown = 0;

private:
    void closeAtOnce(const std::function<void()>& closed) {
        ++popupsShown;
        if (closed) closed();
    }
};

class PlayFieldFixture : public BoardFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    void unload() override;
    bool buildBoards() override;
    // Puts a play field made by the test on the scene as the fixture's field.
    void adoptField(MatchGameLayer* made);

    engine::Scene* scene = nullptr;
    std::unique_ptr<RecordingPlayScene> playScene;
    MatchGameLayer* field = nullptr;  // held by the test scene
};

}  // namespace testing_support
