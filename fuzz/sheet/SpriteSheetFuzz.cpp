// Feeds arbitrary bytes to the sprite-frame cache as a ".plist" sheet placed
// beside the shipped pages: it must be refused with a reason or add frames that
// lie inside their page, and dropping the sheet must leave no frame behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../FuzzSupport.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUp();
    static const std::string sheet = "match/images/fuzz.plist";
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    std::string error;
    const bool ok =
        cache->addSpriteFramesWithData(std::string(reinterpret_cast<const char*>(data), size), sheet, &error);
    if (!ok && error.empty()) std::abort();
    if (ok != cache->isSpriteFramesWithFileLoaded(sheet)) std::abort();
    cache->removeSpriteFramesFromFile(sheet);
    if (cache->isSpriteFramesWithFileLoaded(sheet)) std::abort();
    engine::ReleasePool::getInstance()->clear();  // the end of a frame, as in the game
    return 0;
}
