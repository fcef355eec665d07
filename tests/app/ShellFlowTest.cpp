// The game around the levels, headless on the shipped assets: the splash, the
// title and the map and the ways between them, the back key on each, the map's
// open blocks, its recycled pieces and the slots they show, the lives countdown
// and refill, the rate prompt on entering the map, the chapter list, and the
// application going to the background and back. The map tests that need more
// levels than the shipped catalogue read a catalogue of 200 names of our own
// (levels past the shipped twelve are copies of them).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RecordingHost.h"
#include "TestSupport.h"
#include "app/GameStartup.h"
#include "app/PlayScript.h"
#include "bridge/GGBridge.h"
#include "candies/SpawnManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TempDir.h"
#include "engine/backend/headless/HeadlessAudio.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "level/GameState.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/BuyCoinDialog.h"
#include "meta/BuyEnergyDialog.h"
#include "meta/DialogParts.h"
#include "meta/ExitGameDialog.h"
#include "meta/GameData.h"
#include "meta/LevelSelectScene.h"
#include "meta/LevelStartDialog.h"
#include "meta/MapDialog.h"
#include "meta/RateDailog.h"
#include "meta/SettingsDialog.h"
#include "meta/SplashScene.h"
#include "meta/StartScene.h"
#include "play/GamePlayScene.h"
#include "play/MatchGameLayer.h"
#include "support/SoundManager.h"
#include "support/Util.h"

namespace {

constexpr int kFrames = 60;  // one second of steps

// The store, the host and the folder belong to one test, but the director, the search roots,
// GameData and the flags of GameState are shared by the whole process. SetUp and TearDown
// therefore both put the shared ones into a known state.
class ShellFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        log = std::make_unique<testing_support::LogCapture>();
        engine::Director::getInstance()->reset();
        // The roots and the store have to be in place before start(), which loads the game through
        // them.
        useRoots({});
        GameState::_isPaused = GameState::_isEnded = GameState::_isBonusTime = false;
        GameData::resetForTesting(&store);
        GGBridge::setHost(&host);
        start();
    }
    void TearDown() override {
        // The scenes go first and the release pool after them, while the host and the store are
        // still attached for whatever the nodes do on their way out.
        engine::Director::getInstance()->reset();
        engine::ReleasePool::getInstance()->clear();
        SpawnManager::getInstance()->clear();
        // The host and the store are members of the fixture and end with it, so the bridge and
        // GameData must let go of them here.
        GGBridge::setHost(nullptr);
        GameData::resetForTesting(nullptr);
        GameState::_isPaused = GameState::_isEnded = GameState::_isBonusTime = false;
        // This takes the test's own folder out of the search before start-up reads the catalogue
        // again. Otherwise a catalogue of 200 names would stay loaded for later tests.
        useRoots({});
        std::string error;
        (void)app::startGame(app::StartupDef{7u}, &error);  // the shipped catalogue again for the next test
        engine::Director::getInstance()->reset();
        log.reset();
    }

    // The shipped assets come last, so a file in one of the given folders hides the shipped file
    // of the same name, and everything else is still found.
    static void useRoots(std::vector<std::string> first) {
        first.push_back(std::string(GLIMMERBY_SOURCE_DIR) + "/assets");
        engine::FileUtils::getInstance()->setSearchRoots(first);
    }
    void start() {
        std::string error;
        // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
        // and reports its own failures too.
        ASSERT_TRUE(app::startGame(app::StartupDef{7u}, &error)) << error;
    }
    // A catalogue of `count` levels ahead of the shipped one.
    void useCatalogueOf(int count) {
        std::filesystem::create_directories(dir.file("match_data/level"));
        std::ofstream out(dir.file("match_data/level/levels.txt"));
        // For a count of 2 the text is {"levels": [{"name": "L1"},{"name": "L2"}]}.
        out << "{\"levels\": [";
        for (int i = 1; i <= count; ++i) out << (i > 1 ? "," : "") << "{\"name\": \"L" << i << "\"}";
        out << "]}";
        // The catalogue has to be on disk before start() reads it below, and the stream would
        // otherwise stay open to the end of the function.
        out.close();
        // The levels past the shipped ones are copies of them.
        const std::string shipped = std::string(GLIMMERBY_SOURCE_DIR) + "/assets/match_data/level/";
        // The sources go round in twelves: level 13 copies 1, level 24 copies 12 and level 25
        // copies 1 again. Levels 1 to 12 need no copy, as they are found in the assets.
        for (int i = 13; i <= count; ++i)
            std::filesystem::copy_file(shipped + std::to_string((i - 1) % 12 + 1) + ".txt",
                                       dir.file("match_data/level/" + std::to_string(i) + ".txt"));
        useRoots({dir.path()});
        start();
        ASSERT_EQ(pro::LevelManager::getInstance()->getLevelCount(), count);
    }
    // Passing the top level opens the next one, so the loop ends with the top level at level + 1.
    // For a new player 4 passes levels 1 to 4 and leaves 5 as the top. Progress is added to, never
    // taken back, and a player already past the level is left as is.
    static void passLevelsUpTo(int level) {
        GameData* data = GameData::getInstance();
        while (data->getTopLevel() <= level) data->onLevelPass(data->getTopLevel(), 100, 3);
    }

    static void step(int n = 1) { engine::Director::getInstance()->stepFrames(n); }
    static engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }
    template <class T>
    static T* find() {
        // The search covers the running scene, so a scene lying under another on the stack is not
        // found. Tests use a null result as proof that a dialog or scene is gone.
        return app::findNode<T>(running());
    }
    // The release alone is sent, with no press before it, and one frame runs so that its effects
    // can be looked at.
    static void releaseKey(engine::KeyCode key) {
        engine::Director::getInstance()->getEventDispatcher()->keyReleased(key);
        step();
    }
    // Both touches are at the same point, so the tap cannot count as a drag. The node must be on
    // screen already, since its position is taken before any frame runs.
    static void tap(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Vec2 at = pro::Util::getWorldPosition(node);
        engine::EventDispatcher* d = engine::Director::getInstance()->getEventDispatcher();
        d->touchBegan(1, at);
        d->touchEnded(1, at);
        step();
    }
    // A map as the program opens it with --map, entered.
    LevelSelectScene* openMap() {
        engine::Director::getInstance()->runWithScene(LevelSelectScene::createScene());
        // The frames let the map enter the running scene, which is also when its rate prompt can
        // appear.
        step(2);
        return LevelSelectScene::_instance;
    }
    // The levels the map's visible slots show, left to right.
    static std::vector<int> shownLevels(const LevelSelectScene* map) {
        // The position comes first in the pair, so the plain sort below orders the slots from left
        // to right and the levels can be read off in that order.
        std::vector<std::pair<float, int>> shown;
        for (const BgSegment* segment : map->getSegments())
            for (const auto& b : segment->buttons) {
                // A slot is hidden through the button's parent, so the button's own flag would not
                // tell.
                if (!b->button->getParent()->isVisible()) continue;
                const float x = pro::Util::getWorldPosition(b->button).x;
                // The view is 1280 wide. The margin of 50 on either side takes in slots whose
                // centre is just past an edge.
                if (x > -50 && x < 1330) shown.emplace_back(x, b->button->getTag());
            }
        std::sort(shown.begin(), shown.end());
        std::vector<int> levels;
        for (const auto& s : shown) levels.push_back(s.second);
        return levels;
    }

    enginetest::TempDir dir;
    engine::SettingsStore store;
    testing_support::RecordingHost host;
    // This is a pointer so that the capture can begin before anything else in SetUp and end after
    // everything else in TearDown.
    std::unique_ptr<testing_support::LogCapture> log;
};

// ---------------------------------------------------------------- the scenes and the ways between them

TEST_F(ShellFlowTest, TheGameOpensOnTheSplashWhichFillsItsBarAndFadesIntoTheTitle) {
    app::FirstSceneDef def;
    std::string error;
    ASSERT_EQ(app::runFirstScene(def, &error), app::FirstSceneResult::Running) << error;
    step();
    SplashScene* splash = find<SplashScene>();
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->getLoadingBar(), nullptr) << "the splash layout has its loadingbar";
    EXPECT_FALSE(splash->isLoaded());
    float last = 0;
    // The wait is bounded at 20 seconds of steps, so a splash that never finishes fails the checks
    // below and does not hang the test.
    for (int i = 0; i < 20 * kFrames && find<StartScene>() == nullptr; ++i) {
        // The splash may no longer be found at some step, and then the last percentage read is
        // kept for the check after the loop.
        if (SplashScene* s = find<SplashScene>()) {
            EXPECT_GE(s->getLoadingBar()->getPercent(), last) << "the bar only grows";
            last = s->getLoadingBar()->getPercent();
        }
        step();
    }
    EXPECT_EQ(last, 100.0f);
    // The title can be found before the change of scenes is over. One more second lets it end, so
    // that the splash is really gone.
    step(kFrames);
    EXPECT_NE(find<StartScene>(), nullptr) << "the title follows the splash";
    EXPECT_EQ(find<SplashScene>(), nullptr);
    EXPECT_TRUE(host.interstitials.empty()) << "no interstitial for a new player";
}

TEST_F(ShellFlowTest, PastLevel30TheSplashAsksForAnInterstitialOnItsWayOut) {
    // Levels 1 to 30 are passed, which makes 31 the top level.
    passLevelsUpTo(30);
    std::string error;
    ASSERT_EQ(app::runFirstScene(app::FirstSceneDef{}, &error), app::FirstSceneResult::Running) << error;
    for (int i = 0; i < 20 * kFrames && find<StartScene>() == nullptr; ++i) step();
    ASSERT_NE(find<StartScene>(), nullptr);
    // Comparing the whole list proves that there was exactly one request, besides checking its two
    // values.
    EXPECT_EQ(host.interstitials, (std::vector<std::pair<float, int>>{{0.0f, 0}}));
}

TEST_F(ShellFlowTest, AMissingMapSheetStopsStartUpWithItsName) {
    // A folder with the catalogue and its levels but none of the pictures.
    std::filesystem::create_directories(dir.file("match_data/level"));
    const std::string shipped = std::string(GLIMMERBY_SOURCE_DIR) + "/assets/match_data/level/";
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
        std::filesystem::copy_file(entry.path(),
                                   dir.file("match_data/level/" + entry.path().filename().string()));
    // The roots are set directly here because useRoots would add the shipped assets, where the
    // missing sheet would be found.
    engine::FileUtils::getInstance()->setSearchRoots({dir.path()});
    // SetUp has already started the game on the full assets. Frames left in the cache could hide
    // that the sheet cannot be read now.
    engine::SpriteFrameCache::getInstance()->removeAll();
    std::string error;
    EXPECT_FALSE(app::startGame(app::StartupDef{7u}, &error));
    EXPECT_EQ(error, "the sprite sheet match/common/images/img_mapnav.plist cannot be read");
}

TEST_F(ShellFlowTest, TheSplashWaitsForItsResourcesEvenWithAFullBar) {
    // The splash is built by hand to get at its timers before a frame runs.
    SplashScene* splash = SplashScene::create();
    engine::Director::getInstance()->runWithScene(DialogParts::sceneWith(splash));
    splash->unschedule("loaded");  // the resources never come in
    splash->getLoadingBar()->setPercent(100);
    // Five seconds with a full bar pass without a change of scene, so the bar alone does not let
    // the splash go on.
    step(5 * kFrames);
    EXPECT_EQ(find<StartScene>(), nullptr);
    EXPECT_EQ(find<SplashScene>(), splash);
    // The call stands in for the timer removed above. The title then follows within a second, with
    // the bar still at 100.
    splash->loadPlistFiles();
    step(kFrames);
    EXPECT_NE(find<StartScene>(), nullptr);
}

TEST_F(ShellFlowTest, ThePlayersPathTitleToMapToLevelAndBackThenTheBackKeyToTheTitleAndTheExitDialog) {
    std::string error;
    app::FirstSceneDef def;
    // Opening on the title skips the splash.
    def.open = "title";
    ASSERT_EQ(app::runFirstScene(def, &error), app::FirstSceneResult::Running) << error;
    step(2);
    StartScene* title = find<StartScene>();
    ASSERT_NE(title, nullptr);
    tap(title->getPlayButton());
    step(2 * kFrames);
    LevelSelectScene* map = find<LevelSelectScene>();
    ASSERT_NE(map, nullptr) << "the play button fades into the map";
    EXPECT_EQ(find<StartScene>(), nullptr) << "the map replaces the title";

    // An open level's slot opens its start dialog; its play pushes the level over the map.
    LevelButton* first = map->findButton(1);
    ASSERT_NE(first, nullptr);
    tap(first->button);
    LevelStartDialog* start = find<LevelStartDialog>();
    ASSERT_NE(start, nullptr) << "the slot of level 1 opens its start dialog";
    step(30);
    start->play();
    step(kFrames + 30);
    GamePlayScene* play = find<GamePlayScene>();
    ASSERT_NE(play, nullptr);
    // The map stays on the stack under the level, which is what lets leaving the level go back to
    // it without building it again.
    EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 2);

    // The recording audio is put in only now, so it knows nothing of the music played so far. The
    // two calls after it set up the state a finished level leaves: play music chosen but paused.
    auto audio = std::make_shared<engine::HeadlessAudio>();
    engine::Audio::set(audio);
    pro::SoundManager::playBgMusic(1);
    pro::SoundManager::pauseBgMusic();  // as a level's end leaves the play music

    // Quitting the level (the default way out) pops back to the map, whose own
    // music plays again.
    GamePlayScene::_onLeave(play, false);
    step(2);
    // The same pointer as before the level shows that the map was kept and not made anew.
    EXPECT_EQ(find<LevelSelectScene>(), map);
    EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 1);
    EXPECT_EQ(audio->currentMusic(), "match_data/sounds/(2).ogg");
    // The play music was paused, so a map that changed the track without starting it would fail
    // here.
    EXPECT_TRUE(audio->isMusicPlaying());
    engine::Audio::set(nullptr);

    releaseKey(engine::KeyCode::Escape);
    step(2 * kFrames);
    // The map's static pointer must be cleared when it goes, or later callers would reach a map
    // that no longer exists.
    EXPECT_EQ(LevelSelectScene::_instance, nullptr) << "the back key leaves the map";
    title = find<StartScene>();
    ASSERT_NE(title, nullptr);
    // The title can be found while the scenes are still changing, so a second passes before the
    // next key is sent.
    step(kFrames);
    releaseKey(engine::KeyCode::Backspace);
    ExitGameDialog* exit = find<ExitGameDialog>();
    ASSERT_NE(exit, nullptr) << "the back key on the title asks whether to leave";
    // The same key that opened the question now closes it. The dialog has to take the key, or the
    // title would open a second one.
    releaseKey(engine::KeyCode::Escape);
    step(kFrames);
    EXPECT_EQ(find<ExitGameDialog>(), nullptr) << "and closes the question again";
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());

    releaseKey(engine::KeyCode::Escape);
    exit = find<ExitGameDialog>();
    ASSERT_NE(exit, nullptr);
    // Half a second lets the dialog settle, as the tap goes to where the button is at that moment.
    step(30);
    tap(exit->btnYes);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded()) << "yes ends the game";
}

TEST_F(ShellFlowTest, ALockedSlotOpensNothingAndATapThatDragsTheMapIsNoTap) {
    LevelSelectScene* map = openMap();
    ASSERT_NE(map, nullptr);
    // Nothing has been passed yet, so level 1 is open and level 2 is the first locked one.
    LevelButton* locked = map->findButton(2);
    ASSERT_NE(locked, nullptr);
    tap(locked->button);
    EXPECT_EQ(find<LevelStartDialog>(), nullptr);

    LevelButton* open = map->findButton(1);
    // The offset gets smaller as the map is dragged to the left, hence the check for less than
    // this value at the end.
    const float before = map->getScrollView()->getContentOffset().x;
    const engine::Vec2 at = pro::Util::getWorldPosition(open->button);
    engine::EventDispatcher* d = engine::Director::getInstance()->getEventDispatcher();
    d->touchBegan(1, at);
    for (int i = 1; i <= 10; ++i) {
        // The points are counted from where the touch began, not from the previous move: 8, 16 and
        // so on to 80 units to the left. The map must follow by more than 60 of these.
        d->touchMoved(1, at + engine::Vec2(-8.0f * i, 0));
        step();
    }
    d->touchEnded(1, at + engine::Vec2(-80, 0));
    step();
    EXPECT_EQ(find<LevelStartDialog>(), nullptr) << "the finger dragged the map";
    EXPECT_LT(map->getScrollView()->getContentOffset().x, before - 60) << "and the map followed it";
}

TEST_F(ShellFlowTest, TheSettingsFromTheMapShowTheRateButtonAndTheirExitLeadsToTheTitle) {
    LevelSelectScene* map = openMap();
    // The back key over a dialog on the map closes the dialog only.
    map->showSettings();
    step(kFrames);
    ASSERT_NE(find<SettingsDialog>(), nullptr);
    releaseKey(engine::KeyCode::Escape);
    step(2 * kFrames);
    EXPECT_EQ(find<SettingsDialog>(), nullptr);
    EXPECT_EQ(find<LevelSelectScene>(), map) << "the map stays";

    map->showSettings();
    step(kFrames);
    SettingsDialog* settings = find<SettingsDialog>();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->btnRate, nullptr);
    EXPECT_TRUE(settings->btnRate->isVisible());
    tap(settings->btnRate);
    step(kFrames);
    RateDailog* rate = find<RateDailog>();
    ASSERT_NE(rate, nullptr) << "the rate button opens the prompt";
    EXPECT_EQ(rate->getParent(), map) << "on the settings' parent, over the settings";
    // The prompt lies over the settings and has to be closed before the exit button beneath it can
    // be tapped.
    rate->close();
    step(kFrames);
    tap(settings->btnExit);
    step(2 * kFrames);
    EXPECT_NE(find<StartScene>(), nullptr);
}

// ---------------------------------------------------------------- the map's blocks, pieces and slots

TEST_F(ShellFlowTest, TheMapOpensInBlocksOfTen) {
    useCatalogueOf(200);
    struct Case {
        int passedUpTo;  // 0: none
        int lastOpen;
    };
    // The cases must rise, because passed levels stay passed from one to the next. Passing 9 makes
    // 10 the top level, still in the first block, while passing 10 makes it 11 and opens the block
    // up to 20. After 195 the block ends with the catalogue at 200.
    for (const Case& c : {Case{0, 10}, Case{9, 10}, Case{10, 20}, Case{19, 20}, Case{195, 200}}) {
        SCOPED_TRACE(c.passedUpTo);
        if (c.passedUpTo) passLevelsUpTo(c.passedUpTo);
        LevelSelectScene* map = openMap();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getLastOpenLevel(), c.lastOpen);
        // The content ends two thirds of a view after the last open level.
        const float end = map->getScrollView()->getContentSize().width;
        // Two thirds of the 1280 wide view are 853.333. The level's offset does not count the
        // first piece of the map, so its width is added before the two ends are compared.
        EXPECT_NEAR(end - (map->getOffsetForLevel(c.lastOpen) + map->getSeg0Width()), 853.333f, 1.0f);
        // The old map has to go before the next case opens one. The player's progress is not
        // touched by this.
        engine::Director::getInstance()->reset();
    }
}

TEST_F(ShellFlowTest, SlotsShowEachLevelsStateAndStars) {
    LevelSelectScene* map = openMap();
    GameData* data = GameData::getInstance();
    data->onLevelPass(1, 100, 3);
    data->onLevelPass(2, 100, 1);
    // The map was opened before the two levels were passed, so its slots show the old state until
    // they are refreshed.
    map->refresh(false);
    struct Case {
        int level;
        bool silver, blue, gold, plate;
        int stars;
    };
    // Three stars turn a slot gold, and a passed level with fewer stays blue but has a plate.
    // Level 3 is next to play, so it is blue with no plate, and level 4 is locked and silver.
    for (const Case& c : {Case{1, false, false, true, true, 3}, Case{2, false, true, false, true, 1},
                          Case{3, false, true, false, false, 0}, Case{4, true, false, false, false, 0}}) {
        SCOPED_TRACE(c.level);
        LevelButton* b = map->findButton(c.level);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->label->getString(), std::to_string(c.level));
        EXPECT_EQ(b->imgSilver->isVisible(), c.silver);
        EXPECT_EQ(b->imgBlue->isVisible(), c.blue);
        EXPECT_EQ(b->imgGold->isVisible(), c.gold);
        EXPECT_EQ(b->bg3Star->isVisible(), c.plate);
        EXPECT_EQ(b->button->isEnabled(), !c.silver);
        // The stars fill from the left: with 1 star just k = 0 is shown, with 3 stars all of them.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(b->starSprites[k]->isVisible(), c.stars > k) << k;
    }
    // Past the catalogue the slots are hidden.
    const int count = pro::LevelManager::getInstance()->getLevelCount();
    EXPECT_EQ(map->findButton(count + 1), nullptr);
}

TEST_F(ShellFlowTest, ScrollingRecyclesThePiecesOverManyScreensAndNeverShowsALevelBelowOne) {
    useCatalogueOf(200);
    passLevelsUpTo(195);
    LevelSelectScene* map = openMap();
    ASSERT_NE(map, nullptr);
    engine::ScrollView* view = map->getScrollView();
    const int pieces = static_cast<int>(map->getSegments().size());
    // The addresses are kept to prove at the end that the same pieces are still in use. A set is
    // used because their order may change as they move.
    std::set<const BgSegment*> all(map->getSegments().begin(), map->getSegments().end());
    // Back to the start, then screen by screen to the end and back again.
    view->setContentOffset(engine::Vec2(0, 0));
    // Scrolling to the right makes the offset negative, so the far end of the map is the minimum.
    const float min = view->minContainerOffset().x;
    std::vector<int> seen;
    // A failed ASSERT in here leaves the lambda, not the test. The look is taken with no frame run
    // in between, so the pieces must be moved by setting the offset itself.
    const auto look = [&] {
        std::vector<int> shown = shownLevels(map);
        ASSERT_FALSE(shown.empty());
        for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], shown[i - 1] + 1) << "in order, no gap";
        for (const BgSegment* segment : map->getSegments())
            EXPECT_GE(segment->firstLevel, 1) << "no piece is set up for a level below 1";
        seen.insert(seen.end(), shown.begin(), shown.end());
    };
    // Each move is half of the 1280 wide view, so neighbouring looks overlap and no level can slip
    // by unseen.
    for (float x = 0; x > min; x -= 640) {
        view->setContentOffset(engine::Vec2(x, 0));
        look();
    }
    for (float x = min; x < 0; x += 640) {
        view->setContentOffset(engine::Vec2(x, 0));
        look();
    }
    // The loop back stops before it reaches 0, so the start of the map is set and looked at
    // separately.
    view->setContentOffset(engine::Vec2(0, 0));
    look();
    EXPECT_EQ(shownLevels(map).front(), 1);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 200) << "the whole catalogue came by";
    EXPECT_EQ(static_cast<int>(map->getSegments().size()), pieces);
    EXPECT_EQ(std::set<const BgSegment*>(map->getSegments().begin(), map->getSegments().end()), all)
        << "the same pieces, moved, not made anew";
    // Each slot sits where the map says its level is.
    for (int level : {1, 47, 48, 49, 96, 150}) {
        map->gotoLevel(level);
        LevelButton* b = map->findButton(level);
        ASSERT_NE(b, nullptr) << level;
        const float x = pro::Util::getWorldPosition(b->button).x;
        // gotoLevel puts the slot a third of the way across the view, at about 426.7. This ties
        // the computed offset of a level to the place where its recycled piece is really drawn.
        EXPECT_NEAR(x, 1280.0f / 3, 1.0f) << level;
    }
}

TEST_F(ShellFlowTest, TheIndicatorBobsOverTheLevelToPlay) {
    LevelSelectScene* map = openMap();
    // Three seconds give the indicator time to appear and start moving.
    step(3 * kFrames);
    const engine::Vec2 slot = pro::Util::getWorldPosition(map->findButton(1)->button);
    const engine::Vec2 pin = pro::Util::getWorldPosition(map->getIndicator());
    EXPECT_NEAR(pin.x, slot.x, 0.5f);
    // The pin moves between 38 and 43 units above the slot, and where it is at this frame is not
    // fixed, so the range is checked with half a unit to spare.
    EXPECT_GE(pin.y, slot.y + 38 - 0.5f);
    EXPECT_LE(pin.y, slot.y + 43 + 0.5f);
    EXPECT_GT(map->getIndicator()->getNumberOfRunningActions(), 0);
}

// ---------------------------------------------------------------- lives

TEST_F(ShellFlowTest, ALevelStartRestartsTheCountdownWhichGivesALifeBackAfter1800Seconds) {
    LevelSelectScene* map = openMap();
    GameData* data = GameData::getInstance();
    // A new player has five lives, and the countdown needs four or fewer to run.
    data->plusEnergy(-3);  // 2 lives
    map->startLevel(1);
    EXPECT_EQ(map->getEnergyCountdown(), 1800);
    EXPECT_TRUE(map->isCountingDown());
    engine::Director::getInstance()->popScene();  // the play scene is not what this is about
    // Without the per-frame update no frame can count down, so each onTick below is exactly one
    // second: 1800 - 1799 = 1.
    map->unscheduleUpdate();
    for (int i = 0; i < 1799; ++i) map->onTick();
    EXPECT_EQ(map->getEnergyCountdown(), 1);
    // Two lives are still there, so starting the level took none.
    EXPECT_EQ(data->getEnergy(), 2);
    map->onTick();
    EXPECT_EQ(data->getEnergy(), 3) << "one life back when the countdown runs out";
    // The countdown stops after giving one life, although three is below five. It takes another
    // level start to set it going again.
    EXPECT_FALSE(map->isCountingDown());

    // The per-frame update counts whole seconds of play.
    map->startLevel(1);
    engine::Director::getInstance()->popScene();
    step(2);
    // 0.5 and 0.4 make 0.9, short of a second, so nothing is counted. The next 0.2 brings the sum
    // to 1.1 and takes one second off, so the parts must be carried over between updates.
    map->update(0.5f);
    map->update(0.4f);
    EXPECT_EQ(map->getEnergyCountdown(), 1800);
    map->update(0.2f);
    EXPECT_EQ(map->getEnergyCountdown(), 1799);
    // Lives above 4 stop it.
    data->plusEnergy(5);
    EXPECT_FALSE(map->isCountingDown());
}

TEST_F(ShellFlowTest, TheRefillCosts400CoinsAndOpensTheShopWhenCoinsAreShort) {
    LevelSelectScene* map = openMap();
    GameData* data = GameData::getInstance();
    data->plusEnergy(-2);  // 3 lives
    // Adding the difference leaves exactly 390 coins, whatever the player starts with.
    data->plusCoin(390 - data->getCoin());
    engine::RefPtr<BuyEnergyDialog> dialog(BuyEnergyDialog::create(map));  // held to look at it once closed
    ASSERT_NE(dialog, nullptr);
    dialog->show(map, LevelSelectScene::kDialogZOrder);
    step(kFrames);
    EXPECT_FALSE(dialog->getRefillNode()->isVisible()) << "the dialog always shows its full state";
    EXPECT_TRUE(dialog->getFullNode()->isVisible());
    // With 10 coins too few, the refill must take nothing and give nothing, which the unchanged
    // 390 coins and 3 lives below confirm.
    dialog->refill();
    ASSERT_NE(BuyCoinDialog::_instance, nullptr) << "390 coins: the coin shop";
    EXPECT_EQ(BuyCoinDialog::_instance->getParent(), map);
    // The shop has its own order for this case, as it is opened while the refill dialog is still
    // on the map.
    EXPECT_EQ(BuyCoinDialog::_instance->getLocalZOrder(), LevelSelectScene::kShopFromRefillZOrder);
    EXPECT_EQ(data->getCoin(), 390);
    EXPECT_EQ(data->getEnergy(), 3);
    BuyCoinDialog::_instance->close();
    step(kFrames);

    // 390 and 10 are just enough for the price of 400, so this also checks that an exact amount is
    // accepted.
    data->plusCoin(10);
    dialog->refill();
    EXPECT_EQ(data->getCoin(), 0);
    EXPECT_EQ(data->getEnergy(), 5) << "clamped at five";
    step(kFrames);
    // The dialog has left the map by now and can be asked for its parent because the pointer above
    // still holds it.
    EXPECT_EQ(dialog->getParent(), nullptr) << "and the dialog closed";
}

TEST_F(ShellFlowTest, TheRefillDialogFollowsTheMapsCountdownUntilItCloses) {
    LevelSelectScene* map = openMap();
    map->startLevel(1);
    engine::Director::getInstance()->popScene();
    step(2);
    engine::RefPtr<BuyEnergyDialog> dialog(BuyEnergyDialog::create(map));
    dialog->show(map, LevelSelectScene::kDialogZOrder);
    // The dialog takes over the map's countdown when it opens and does not wait for the next tick.
    EXPECT_EQ(dialog->getEnergyCountdown(), 1800);
    map->onTick();
    EXPECT_EQ(dialog->getEnergyCountdown(), 1799);
    dialog->close();
    step(kFrames);
    // The test's own reference and those waiting in the release pool both have to go before the
    // dialog can be destroyed. The map must then hold no callback into it.
    dialog.reset();
    engine::ReleasePool::getInstance()->clear();
    EXPECT_FALSE(map->energyTimeListener) << "a closed dialog is told nothing";
    // The map has to cope with a tick when no dialog is listening.
    map->onTick();
}

// ---------------------------------------------------------------- the rate prompt and the chapter list

TEST_F(ShellFlowTest, EnteringTheMapPromptsForARatingFromLevel16AndPaysTheRewardOnce) {
    passLevelsUpTo(4);  // top level 5: nothing
    openMap();
    EXPECT_EQ(find<RateDailog>(), nullptr);
    EXPECT_TRUE(std::count(host.calls.begin(), host.calls.end(), "pop") == 0);
    // The prompt belongs to entering the map, so the map is dropped and opened anew for each
    // stage. The host's list of calls is kept and goes on growing.
    engine::Director::getInstance()->reset();

    passLevelsUpTo(5);  // top level 6: the host's own window
    openMap();
    EXPECT_EQ(find<RateDailog>(), nullptr);
    // The count covers both visits so far, so one means the first visit added none.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "pop"), 1);
    engine::Director::getInstance()->reset();

    passLevelsUpTo(15);  // top level 16: our prompt, with the reward
    LevelSelectScene* map = openMap();
    RateDailog* rate = find<RateDailog>();
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->getParent(), map);
    ASSERT_TRUE(rate->hasReward());
    // The passed levels may have changed the coins, so the amount is read just before the reward.
    const int coins = GameData::getInstance()->getCoin();
    step(kFrames);
    rate->rate();
    // The reward is not expected at once after rating, so three seconds pass before the coins are
    // counted.
    step(3 * kFrames);
    EXPECT_EQ(GameData::getInstance()->getCoin(), coins + RateDailog::kRewardCoins);
    engine::Director::getInstance()->reset();

    openMap();  // shown a moment ago: not again
    EXPECT_EQ(find<RateDailog>(), nullptr);
    // No prompt appears by itself now, so one is made by hand to ask whether it would still pay.
    RateDailog* again = RateDailog::create();
    EXPECT_FALSE(again->hasReward()) << "the reward is paid once";
}

TEST_F(ShellFlowTest, TheChapterListShowsEachChaptersStarsAndJumpsToAnOpenOne) {
    useCatalogueOf(100);
    // A chapter has 15 levels with three stars each. Levels 1 to 15 give 45 stars, and 16 to 20
    // give 5 * 3 = 15.
    passLevelsUpTo(20);  // chapter 1 all three stars, chapter 2 five levels
    LevelSelectScene* map = openMap();
    map->showMapDialog();
    step(kFrames);
    MapDialog* chapters = find<MapDialog>();
    ASSERT_NE(chapters, nullptr);
    // 100 levels fill six chapters of 15, and the ten left over make the seventh, worth 30 stars.
    ASSERT_EQ(chapters->getChapterCount(), 7);
    EXPECT_EQ(chapters->getStarText(0), "45 / 45");
    EXPECT_EQ(chapters->getStarText(1), "15 / 45");
    EXPECT_EQ(chapters->getStarText(2), "0 / 45");
    EXPECT_EQ(chapters->getStarText(6), "0 / 30") << "the last chapter holds levels 91 to 100";
    // Chapters count from 0, so index 2 starts at level 31. The top level is 21, which lies in the
    // chapter before it.
    EXPECT_FALSE(chapters->getChapterButton(2)->isEnabled());
    EXPECT_TRUE(chapters->getChapterButton(1)->isEnabled());
    EXPECT_EQ(pro::Util::getWorldPosition(chapters).x, 0.0f) << "slid in";

    chapters->openChapter(1);
    ASSERT_NE(Level::getCurrent(), nullptr);
    // Index 1 leads to the first level of its chapter, 15 + 1 = 16, even though the player has
    // come further than that.
    EXPECT_EQ(Level::getCurrent()->number, 16);
    step(kFrames);
    EXPECT_EQ(find<MapDialog>(), nullptr);
    LevelButton* b = map->findButton(16);
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(pro::Util::getWorldPosition(b->button).x, 1280.0f / 3, 1.0f) << "the map scrolled there";
}

// ---------------------------------------------------------------- the background

TEST_F(ShellFlowTest, GoingToTheBackgroundAndBackKeepsAnOpenPauseDialogAndThePauseState) {
    LevelSelectScene* map = openMap();
    map->startLevel(1);
    GamePlayScene* play = nullptr;
    // The level needs time to load and to drop its first candies. The loop ends as soon as the
    // field takes input, or after 20 seconds at the latest.
    for (int i = 0; i < 20 * kFrames; ++i) {
        play = find<GamePlayScene>();
        MatchGameLayer* field = play ? app::findNode<MatchGameLayer>(running()) : nullptr;
        if (field && field->isWaitingForInput()) break;
        step();
    }
    ASSERT_NE(play, nullptr);
    play->showPauseDlg();
    step(kFrames);
    SettingsDialog* pause = play->findDialog<SettingsDialog>();
    ASSERT_NE(pause, nullptr);
    // The flag is noted with the dialog open and compared afterwards, so the test asks for no
    // change and not for a certain value.
    const bool paused = GameState::_isPaused;

    app::enterBackground();
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    // A second of steps while the director is paused gives anything that wrongly goes on a chance
    // to show.
    step(kFrames);
    app::enterForeground();
    step(kFrames);
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    // The same pointer rules out a dialog that was closed and opened again on the way back.
    EXPECT_EQ(play->findDialog<SettingsDialog>(), pause) << "the pause dialog is still open";
    EXPECT_EQ(GameState::_isPaused, paused);
    EXPECT_FALSE(pause->btnRate->isVisible()) << "in play the rate button stays hidden";
    const engine::Node* label = pro::Util::getChildByName(pause, "lbl_rate");
    ASSERT_NE(label, nullptr);
    bool shown = true;
    // A node can be visible by its own flag and still not be drawn because a parent is hidden. The
    // loop goes up to the scene, and one hidden node on the way is enough.
    for (const engine::Node* n = label; n; n = n->getParent()) shown = shown && n->isVisible();
    EXPECT_FALSE(shown) << "and its label with it";
}

}  // namespace
