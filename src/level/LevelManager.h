// The level catalogue and the current level. The manager reads the catalogue once
// ("match_data/level/levels.txt": how many levels there are) and creates levels
// through a factory; it owns the current level until another one becomes current.
// Re-selecting the current level only resets it. A level whose file is broken is
// refused with a logged message naming the file and the fault; the manager then
// has no current level and play goes on elsewhere (the level map stays).
#pragma once

#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "level/LevelReport.h"

namespace pro {

class ILevel {
public:
    virtual ~ILevel() = default;
    // Loads level number (1-based); entry is the level's catalogue entry. False when
    // the level cannot be played; getLoadError() says why.
    [[nodiscard]] virtual bool init(int number, const rapidjson::Value& entry) = 0;
    // Back to the state before the first move.
    virtual void reset() = 0;
    // The 1-based level number.
    virtual int getIndex() const = 0;
    // Why the last init failed ("file: path: what was expected"), or empty.
    virtual std::string getLoadError() const = 0;
};

class ILevelFactory {
public:
    virtual ~ILevelFactory() = default;
    // A new level, owned by the caller.
    virtual std::unique_ptr<ILevel> createLevel() = 0;
};

class LevelManager {
public:
    // The process-wide manager, created on first use.
    static LevelManager* getInstance();

    LevelManager() = default;
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    // Keeps the factory (not owned: it must outlive the manager) and loads the
    // catalogue. False when the catalogue is missing, broken or empty.
    [[nodiscard]] bool init(ILevelFactory* factory, const char* path);
    // Reads the catalogue; the level count is the size of its "levels" array, 0 when
    // the file is missing or broken (logged, and kept in getLoadError()).
    [[nodiscard]] bool load(const char* path);

    // A new level for a 0-based index, or null when the index is out of range, no
    // factory is set or the level's file is refused (logged).
    std::unique_ptr<ILevel> getLevel(int index);
    // Makes level number (1-based) current. When it already is, it is reset. False
    // when the level does not exist or cannot be loaded.
    [[nodiscard]] bool setCurrentLevel(int number);
    // Moves on to the level after the current one; false at the last level or
    // without a current level (the current level then stays).
    [[nodiscard]] bool gotoNextLevel();

    int getLevelCount() const { return levelCount_; }
    ILevel* getCurrentLevel() const { return currentLevel_.get(); }
    // The last refusal of the catalogue or of a level, or empty.
    const std::string& getLoadError() const { return loadError_; }

    // Parses catalogue text into doc; returns the level count (0 on any fault, with
    // the faults in report).
    static int parseCatalogue(const std::string& text, rapidjson::Document& doc, LevelReport& report);

private:
    ILevelFactory* factory_ = nullptr;
    rapidjson::Document catalogue_;
    int levelCount_ = 0;
    std::unique_ptr<ILevel> currentLevel_;
    std::string loadError_;
};

}  // namespace pro
