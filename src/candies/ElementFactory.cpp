// The element factory: which class stands behind each element type. Every element
// family adds its own cases here, one line per type, and nothing else lives in
// this file, so that families can be added side by side.
#include "candies/ColorCandySprite.h"
#include "candies/SpawnManager.h"

CandySprite* SpawnManager::createCandySprite(CandyType type) {
    switch (type) {
        case CandyType::Color:
            return ColorCandySprite::create();
        default:
            return nullptr;
    }
}
