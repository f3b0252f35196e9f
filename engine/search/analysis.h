#pragma once
// Small reports on the displayed position: occupied squares, the static evaluation and what the
// transposition table knows about it.
#include "game/game_board.h"

// Squares 0-63 that are not EMPTY.
int countOccupied(const GameBoard& board);
