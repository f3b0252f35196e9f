#pragma once
// Starting a game.
#include "game/game_board.h"

namespace corvo {

// Puts the start position on board and resets the current game: comments, start boards, clocks,
// moves, self play back to "computer plays WHITE", names, flags and the title. board is normally the
// current game's; the file-driven game and the tournament use it as well. A running thinking job is
// stopped and waited for first, so that it cannot play into the new game.
void newGame(GameBoard& board);

// A network game begins (the participant side calls it): the set-up dialog is forgotten, a new game
// is drawn and the game runs (netState 3).
void startNetGame();

}  // namespace corvo
