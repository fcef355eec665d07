// The element factory: which class stands behind each element type. Every element
// family adds its own cases here, one line per type, and nothing else lives in
// this file, so that families can be added side by side.
#include "candies/BombCandySprite.h"
#include "candies/ColorCandySprite.h"
#include "candies/FireworkCandySprite.h"
#include "candies/FrozenCandySprite.h"
#include "candies/RainbowCandySprite.h"
#include "candies/SpawnManager.h"
#include "candies/StripedCandySprite.h"

CandySprite* SpawnManager::createCandySprite(CandyType type) {
    switch (type) {
        case CandyType::Color:
            return ColorCandySprite::create();
        case CandyType::Frozen:
            return FrozenCandySprite::create();
        case CandyType::Minibomb:
            return MinibombCandySprite::create();
        case CandyType::Horizontal:
            return HorizontalCandySprite::create();
        case CandyType::Vertical:
            return VerticalCandySprite::create();
        case CandyType::Bomb:
            return BombCandySprite::create();
        case CandyType::Rainbow:
            return RainbowCandySprite::create();
        case CandyType::Firework:
            return FireworkCandySprite::create();
        default:
            return nullptr;
    }
}
