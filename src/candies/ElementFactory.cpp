// The element factory: which class stands behind each element type. Every element
// family adds its own cases here, one line per type, and nothing else lives in
// this file, so that families can be added side by side.
#include "candies/AlternatorCandySprite.h"
#include "candies/BlockAreaCandySprite.h"
#include "candies/BombCandySprite.h"
#include "candies/BottomCandySprite.h"
#include "candies/ButtonCandySprite.h"
#include "candies/CandleCandySprite.h"
#include "candies/CarpetrollCandySprite.h"
#include "candies/ChainedCandySprite.h"
#include "candies/ColorCandySprite.h"
#include "candies/CuckooCandySprite.h"
#include "candies/CurtainCandySprite.h"
#include "candies/FireworkCandySprite.h"
#include "candies/FrozenCandySprite.h"
#include "candies/GroundCandySprite.h"
#include "candies/HarpCandySprite.h"
#include "candies/LawnmowerCandySprite.h"
#include "candies/MouseboxCandySprite.h"
#include "candies/PurpleboxCandySprite.h"
#include "candies/RainbowCandySprite.h"
#include "candies/SpawnManager.h"
#include "candies/StripedCandySprite.h"
#include "candies/TelephoneCandySprite.h"
#include "candies/TiedCandySprite.h"
#include "candies/TrainCandySprite.h"

// Maps a type to a sprite of its class and does nothing else. Only the type is known here, so
// level, colour and `extra` play no part in the choice; they reach the sprite afterwards through
// initWithKind(). A type with no case gives null, so a new element needs its own line here before
// it can be made. The cases do not depend on each other, and their order has no effect.
CandySprite* SpawnManager::createCandySprite(CandyType type) {
    switch (type) {
        case CandyType::Color:
            return ColorCandySprite::create();
        case CandyType::Frozen:
            return FrozenCandySprite::create();
        case CandyType::Tied:
            return TiedCandySprite::create();
        case CandyType::Chained:
            return ChainedCandySprite::create();
        // No include above is named after this class: it comes in through another family's header,
        // as do the tile, minibomb, mouse, wagon and station classes. Check for such passengers
        // before removing an include.
        case CandyType::Padlock:
            return PadlockCandySprite::create();
        case CandyType::Curtain:
            return CurtainCandySprite::create();
        case CandyType::BlockArea:
            return BlockAreaCandySprite::create();
        case CandyType::Tile:
            return TileCandySprite::create();
        // The envelope finds its covers by casting bottom candies to IceCookieCandySprite, so a
        // class here that does not derive from it would leave the envelope's cover count at 0.
        case CandyType::IceCookie:
            return IceCookieCandySprite::create();
        case CandyType::Carpet:
            return CarpetCandySprite::create();
        case CandyType::Ground:
            return GroundCandySprite::create();
        case CandyType::Carpetroll:
            return CarpetrollCandySprite::create();
        case CandyType::Minibomb:
            return MinibombCandySprite::create();
        // This class and the vertical one also hold the static line functions that a firework
        // calls directly, so a change to those lines changes fireworks too.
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
        case CandyType::Candle:
            return CandleCandySprite::create();
        case CandyType::Button:
            return ButtonCandySprite::create();
        // One class serves all four facings: the side comes from `extra`, not from the type.
        case CandyType::Lawnmower:
            return LawnmowerCandySprite::create();
        case CandyType::Purplebox:
            return PurpleboxCandySprite::create();
        case CandyType::Harp:
            return HarpCandySprite::create();
        case CandyType::Telephone:
            return TelephoneCandySprite::create();
        case CandyType::Alternator:
            return AlternatorCandySprite::create();
        case CandyType::Cuckoo:
            return CuckooCandySprite::create();
        case CandyType::Mousebox:
            return MouseboxCandySprite::create();
        case CandyType::Mouse:
            return MouseCandySprite::create();
        case CandyType::Train:
            return TrainCandySprite::create();
        case CandyType::Wagon:
            return WagonCandySprite::create();
        case CandyType::Station:
            return StationCandySprite::create();
        // Null means that no class stands behind the type, so the caller has to test the result
        // before using it.
        default:
            return nullptr;
    }
}
