// Creates the game's levels for pro::LevelManager.
#pragma once

#include "level/LevelManager.h"

class LevelFactory : public pro::ILevelFactory {
public:
    std::unique_ptr<pro::ILevel> createLevel() override;
};
