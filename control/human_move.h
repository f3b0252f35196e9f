#pragma once

namespace corvo {
// A click on a square of the board (the board view turns the mouse position into column and row;
// squares off the board are simply not legal).

// Plays the side to move's move there unless the engine is computing its own move. A suggestion or
// analysis in progress is stopped first. A move made while looking at an earlier position saves the
// old game into slot 2 and replaces the moves after it. True when a move was played.
bool humanMoveAt(int column, int row);

}  // namespace corvo
