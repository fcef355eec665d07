/*
 * Defines the play flags shared process-wide, all false at program start.
 */
#include "level/GameState.h"

bool GameState::_isPaused = false;
bool GameState::_isEnded = false;
bool GameState::_isBonusTime = false;
