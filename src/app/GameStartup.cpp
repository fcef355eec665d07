#include "app/GameStartup.h"

#include "candies/SpawnManager.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "level/LevelFactory.h"
#include "level/LevelManager.h"
#include "meta/BoosterManager.h"
#include "meta/GameData.h"
#include "support/Localization.h"
#include "support/Math.h"
#include "support/SoundManager.h"
#include "support/SoundTables.h"
#include "support/ThemeManager.h"

namespace app {

namespace {

constexpr const char* kCatalogue = "match_data/level/levels.txt";

// The level map's own sheets. They come with the map's art; until a build ships
// them the map draws without them, so a missing sheet is not worth a warning.
constexpr const char* kMapSheets[] = {"match/common/images/img_mapnav.plist",
                                      "match/common/images/img_ui_level.plist"};

// The factory the level manager creates levels with; it must outlive the manager,
// which is a function-local static and so is destroyed before this one.
LevelFactory gLevelFactory;

}  // namespace

bool loadCatalogue(std::string* error) {
    if (pro::LevelManager::getInstance()->init(&gLevelFactory, kCatalogue)) return true;
    const std::string& why = pro::LevelManager::getInstance()->getLoadError();
    *error = std::string("the level catalogue ") + kCatalogue + " cannot be read" +
             (why.empty() ? std::string() : ": " + why);
    return false;
}

bool startGame(const StartupDef& def, std::string* error) {
    if (def.seed)
        pro::Math::seed(*def.seed);
    else
        pro::Math::randomize();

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
    for (const char* sheet : kMapSheets)
        if (engine::FileUtils::getInstance()->isFileExist(sheet) && !frames->addSpriteFramesWithFile(sheet))
            engine::logWarning("the sprite sheet %s does not load", sheet);
    return true;
}

void stopGame() {
    GameData::destroyInstance();
    pro::Localization::destroyInstance();
    pro::ThemeManager::destroyInstance();
    SpawnManager::getInstance()->clear();
    BoosterManager::destroyInstance();
}

}  // namespace app
