/*
 * Turns the catalogue text into a level count and holds one level as the current one. load parses
 * into catalogue_ and sets levelCount_, which getLevel uses as its range check before it hands the
 * matching "levels" entry to an object made by factory_. init has to come first, because getLevel
 * returns null without a factory. Refusals of the catalogue and of single levels share loadError_,
 * the later one replacing the earlier.
 */
#include "level/LevelManager.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "level/JsonRead.h"

namespace pro {

LevelManager* LevelManager::getInstance() {
    static LevelManager instance;
    return &instance;
}

int LevelManager::parseCatalogue(const std::string& text, rapidjson::Document& doc, LevelReport& report) {
    if (!leveljson::parseDocument(text, doc, report)) return 0;
    if (!doc.IsObject()) {
        report.error("", "expected the catalogue to be a JSON object, found " + leveljson::describe(doc));
        return 0;
    }
    const leveljson::Value* levels = leveljson::findMember(doc, "levels");
    if (!levels) {
        report.error("levels", "missing: the catalogue needs a \"levels\" array with one entry per level");
        return 0;
    }
    if (!levels->IsArray()) {
        report.error("levels",
                     "expected an array with one entry per level, found " + leveljson::describe(*levels));
        return 0;
    }
    if (levels->Size() == 0) {
        report.error("levels", "is empty: the catalogue lists no levels");
        return 0;
    }
    return static_cast<int>(levels->Size());
}

bool LevelManager::init(ILevelFactory* factory, const char* path) {
    factory_ = factory;
    return load(path);
}

bool LevelManager::load(const char* path) {
    levelCount_ = 0;
    loadError_.clear();
    catalogue_.SetObject();
    LevelReport report(path ? path : "");
    std::string text;
    if (!path || !engine::FileUtils::getInstance()->getContents(path, &text)) {
        report.error("", "cannot be read");
    } else {
        levelCount_ = parseCatalogue(text, catalogue_, report);
    }
    // The report decides the result, not the count. A null path has no file name to show, so its
    // message reads "(level): cannot be read".
    if (report.hasErrors()) {
        levelCount_ = 0;
        loadError_ = report.firstError();
        engine::logError("level catalogue refused: %s", loadError_.c_str());
        return false;
    }
    return true;
}

std::unique_ptr<ILevel> LevelManager::getLevel(int index) {
    if (index < 0 || index >= levelCount_ || !factory_) return nullptr;
    std::unique_ptr<ILevel> level = factory_->createLevel();
    if (!level) return nullptr;
    const leveljson::Value* levels = leveljson::findMember(catalogue_, "levels");
    if (!levels || !levels->IsArray() || index >= static_cast<int>(levels->Size())) return nullptr;
    // Indexes are 0-based and level numbers 1-based: index 4 loads level 5 from levels[4].
    if (!level->init(index + 1, (*levels)[static_cast<rapidjson::SizeType>(index)])) {
        loadError_ = level->getLoadError();
        engine::logError("level %d refused: %s", index + 1, loadError_.c_str());
        return nullptr;
    }
    return level;
}

bool LevelManager::setCurrentLevel(int number) {
    if (currentLevel_ && currentLevel_->getIndex() == number) {
        currentLevel_->reset();
        return true;
    }
    // The old level is released before its successor is built, so a failed load leaves no current
    // level.
    currentLevel_.reset();
    currentLevel_ = getLevel(number - 1);
    return currentLevel_ != nullptr;
}

bool LevelManager::gotoNextLevel() {
    // Leaves currentLevel_ untouched: with 50 levels, level 50 stops here, while level 49 goes on
    // to getLevel(49). A refusal after this point leaves no current level.
    if (!currentLevel_ || currentLevel_->getIndex() >= levelCount_) return false;
    const int next = currentLevel_->getIndex() + 1;
    currentLevel_.reset();
    currentLevel_ = getLevel(next - 1);
    return currentLevel_ != nullptr;
}

}  // namespace pro
