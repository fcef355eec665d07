// The state of the turn in play that the board rules and the element families read
// and write, and the play field reads: one per level being played, owned by the Level
// (Level::turn), reset by the play field when it builds the level's boards. Plain
// data, no behaviour: whoever raises a counter lowers it.
#pragma once

struct TurnState {
    // Turns begun since the level started (the first move's turn is 1).
    int turnCount = 0;
    // The turn whose tutorial swap step was dropped because the board can no longer
    // make its move (a start item took one of the candies it lines up): the step is
    // not shown and moves are not held to it. -1 when none.
    int tutorialDroppedTurn = -1;
    // Score made in this turn so far (the praise for a big turn reads it).
    int turnScore = 0;
    // Explosion groups of this turn so far; the score of a group grows with it.
    int comboCount = 0;
    // Element animations that must end before touches are taken and the game end is
    // tested: raised when such an animation starts, lowered by the same code when it ends.
    int lockCount = 0;
    // A booster is at work on the board (its effect has not finished).
    bool boosterActive = false;
};
