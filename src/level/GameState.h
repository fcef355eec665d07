// The process-wide play flags. The play scene is the only place that moves the
// game between these states; they live at the bottom of the game's layers because
// the level's refill already reads bonus time (every refill is a plain candy of a
// random match colour while the bonus phase runs).
#pragma once

struct GameState {
    static bool _isPaused;     // play is halted: paused, or a dialog is waiting
    static bool _isEnded;      // the level has ended (won or lost)
    static bool _isBonusTime;  // the level is won and the bonus phase is running
};
