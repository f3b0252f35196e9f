#pragma once
// A search started straight on a board, outside the driver: the tools, the tests and the benchmarks
// search or solve fixed positions this way.
#include "game/game_board.h"

// The search state as a fresh search wants it (no time limit, table on), the board in stack slot 0,
// and the table aged.
void startSearch(const GameBoard& board, int phase, int depth);
