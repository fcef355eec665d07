/*
 * Takes the game from a bare engine to its first scene and down again. startGame seeds the random
 * generator and sets up sound, the catalogue, the managers and the map's sheets. runFirstScene
 * relies on that catalogue to check level numbers before it picks the splash, the title or the
 * map. The background and foreground calls form a pair around a pause, and stopGame drops what
 * start-up made. Steps that can fail leave their reason in *error.
 */
#include "app/GameStartup.h"

#include <algorithm>
#include <filesystem>

#include "candies/SpawnManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "level/LevelFactory.h"
#include "level/LevelManager.h"
#include "meta/BoosterManager.h"
#include "meta/GameData.h"
#include "meta/LevelSelectScene.h"
#include "meta/SplashScene.h"
#include "meta/StartScene.h"
#include "support/Localization.h"
#include "support/Math.h"
#include "support/SoundManager.h"
#include "support/SoundTables.h"
#include "support/ThemeManager.h"

namespace app {

namespace {

constexpr const char* kCatalogue = "match_data/level/levels.txt";

// The level map's own sheets: the map, the splash and the chapter list cannot be
// drawn without them.
constexpr const char* kMapSheets[] = {"match/common/images/img_mapnav.plist",
                                      "match/common/images/img_ui_level.plist"};

// The factory the level manager creates levels with; it must outlive the manager,
// which is a function-local static and so is destroyed before this one.
LevelFactory gLevelFactory;

}  // namespace

bool loadCatalogue(std::string* error) {
    if (pro::LevelManager::getInstance()->init(&gLevelFactory, kCatalogue)) return true;
    // The manager may have no reason to give; the message then ends without a colon.
    const std::string& why = pro::LevelManager::getInstance()->getLoadError();
    *error = std::string("the level catalogue ") + kCatalogue + " cannot be read" +
             (why.empty() ? std::string() : ": " + why);
    return false;
}

bool startGame(const StartupDef& def, std::string* error) {
    // The test is whether a seed was given, not its value, so 0 is a seed like any other. Seeding
    // comes first so that any random draw during start-up already follows it.
    if (def.seed)
        pro::Math::seed(*def.seed);
    else
        pro::Math::randomize();

    // preloadSounds is given no list, so the file tables have to be handed over beforehand.
    pro::SoundManager::init(pro::kMusicFileCount, gszMusicFilenames, pro::kSoundFileCount, gszSoundFilenames);
    pro::SoundManager::preloadSounds();

    if (!loadCatalogue(error)) return false;
    (void)GameData::getInstance();
    pro::Localization::getInstance()->init(0, nullptr, nullptr, pro::Localization::DataFormat::Text,
                                           pro::Localization::kDefaultSettingsKey);
    pro::ThemeManager::getInstance()->init(0, pro::ThemeManager::kDefaultSettingsKey);
    SpawnManager::getInstance()->preloadResources();
    (void)BoosterManager::getInstance();

    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // A sheet already in the cache is not read again, and the first one that cannot be read ends
    // start-up.
    for (const char* sheet : kMapSheets)
        if (!frames->isSpriteFramesWithFileLoaded(sheet) && !frames->addSpriteFramesWithFile(sheet)) {
            *error = std::string("the sprite sheet ") + sheet + " cannot be read";
            return false;
        }
    return true;
}

FirstSceneResult runFirstScene(const FirstSceneDef& def, std::string* error) {
    engine::Director* director = engine::Director::getInstance();
    const int count = pro::LevelManager::getInstance()->getLevelCount();
    // Both numbers are checked before any scene is built; 0 means not asked for and passes. With
    // 100 levels, level 3 and map level 900, the message names 900.
    if (def.level > count || def.mapLevel > count) {
        *error = "there is no level " + std::to_string(std::max(def.level, def.mapLevel)) +
                 ": the catalogue has levels 1 to " + std::to_string(count);
        return FirstSceneResult::NoSuchLevel;
    }
    // Only these two openings do without the map. A jump to a level goes on below, since the level
    // is started from the map.
    if (def.level == 0 && (def.open.empty() || def.open == "title")) {
        engine::Scene* first = def.open.empty() ? SplashScene::createScene() : StartScene::createScene();
        if (!first) {
            *error = "the first screen cannot be built";
            return FirstSceneResult::Failed;
        }
        director->runWithScene(first);
        return FirstSceneResult::Running;
    }
    // Set before the map is created, so that the map is built with this level as the current one.
    if (def.mapLevel > 0 && !pro::LevelManager::getInstance()->setCurrentLevel(def.mapLevel)) {
        *error = "level " + std::to_string(def.mapLevel) + " cannot be opened";
        return FirstSceneResult::Failed;
    }
    engine::Scene* map = LevelSelectScene::createScene();
    // The instance is checked along with the scene because the calls below go through it.
    if (!map || !LevelSelectScene::_instance) {
        *error = "the level map cannot be built";
        return FirstSceneResult::Failed;
    }
    director->runWithScene(map);
    if (def.open == "chapters") LevelSelectScene::_instance->showMapDialog();
    if (def.level > 0) {
        const int level = def.level;
        // The level number is copied into the callback because def may be gone by the time the
        // scheduler runs it.
        LevelSelectScene::_instance->scheduleOnce(
            [level](float) {
                // Looked up afresh: the map may have been left since the callback was scheduled.
                if (LevelSelectScene::_instance) LevelSelectScene::_instance->startLevel(level);
            },
            0.0f, "open-level");
    }
    return FirstSceneResult::Running;
}

std::vector<std::string> defaultAssetRoots(const std::string& installedRelative,
                                           const std::string& builtFrom) {
    std::vector<std::string> roots;
    std::error_code failed;
    // On Linux this link names the running program, whatever the working folder. If it cannot be
    // read, only the build's folder is offered.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (!failed && !installedRelative.empty()) {
        // A program at /opt/game/bin/play with "../share/data" gives /opt/game/share/data;
        // normalising removes the "..".
        const std::filesystem::path installed =
            (program.parent_path() / installedRelative).lexically_normal();
        if (std::filesystem::is_directory(installed, failed)) roots.push_back(installed.string());
    }
    // Added without a check and after the installed folder, so the list is never empty and an
    // installed copy comes first.
    roots.push_back(builtFrom);
    return roots;
}

void enterBackground() {
    engine::Director::getInstance()->pause();
    pro::SoundManager::pauseBgMusic();
}

// Undoes enterBackground, then has the map, if there is one, bring its energy time up to date
// after the pause.
void enterForeground() {
    engine::Director::getInstance()->resume();
    pro::SoundManager::resumeBgMusic();
    if (LevelSelectScene::_instance) LevelSelectScene::_instance->refreshEnergyTime();
}

void stopGame() {
    GameData::destroyInstance();
    pro::Localization::destroyInstance();
    pro::ThemeManager::destroyInstance();
    // This manager is emptied, not destroyed as its neighbours are.
    SpawnManager::getInstance()->clear();
    BoosterManager::destroyInstance();
    // What start-up made and no frame has let go of yet (a run that ends before
    // its first frame).
    engine::ReleasePool::getInstance()->clear();
}

}  // namespace app
