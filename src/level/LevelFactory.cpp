/*
 * Each call builds a new Level that the caller owns.
 */
#include "level/LevelFactory.h"

#include "level/Level.h"

std::unique_ptr<pro::ILevel> LevelFactory::createLevel() { return std::make_unique<Level>(); }
