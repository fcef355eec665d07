// Sprite frames by name, most of them from sprite sheets: a JSON atlas that
// names each frame's rectangle in one page picture (docs/sprite-sheet-format.md).
// The game names its sheets "*.plist"; the contents are our own JSON.
//
// The cache holds a reference to every frame it knows; sprites showing a frame
// hold their own, so removing a sheet never pulls a picture from under a sprite.
// Main thread only.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads a sheet by resource path and adds its frames under their names. A
    // sheet already loaded is left as it is (true). A missing or malformed sheet,
    // or one whose page picture cannot be loaded, adds nothing, logs one line
    // naming the file (and the JSON path of the fault) and returns false. A frame
    // name that another sheet already added is taken over by this sheet (logged).
    bool addSpriteFramesWithFile(const std::string& sheetPath);
    // Parses a sheet from memory; `sheetPath` names it in messages and places the
    // page picture. On failure `error` (when given) receives the one-line message,
    // which is also logged.
    bool addSpriteFramesWithData(const std::string& json, const std::string& sheetPath,
                                 std::string* error = nullptr);
    bool isSpriteFramesWithFileLoaded(const std::string& sheetPath) const;
    // Drops the frames a sheet added (those another sheet took over stay).
    void removeSpriteFramesFromFile(const std::string& sheetPath);

    // Adds (or replaces) one frame under a name; a null frame is ignored.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    // The frame of that name, or null (quietly: callers may probe).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    size_t getSpriteFrameCount() const { return frames_.size(); }
    // Forgets every frame and sheet.
    void removeAll();

    // The sheet format version this build reads.
    static constexpr int kSheetVersion = 1;

private:
    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string sheet;  // the sheet that added it; empty for addSpriteFrame
    };
    std::unordered_map<std::string, Entry> frames_;
    std::unordered_map<std::string, std::vector<std::string>> sheets_;  // sheet -> frame names it added
};

}  // namespace engine
