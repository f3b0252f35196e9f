#pragma once
// One fixed-depth midgame search of a board, with the engine's own search, for valuing book positions.
// Uses the process's engine state: one search at a time per process.
#include "game/game_board.h"

namespace corvo {

struct SearchWorker;

struct PositionValue {
  int value;  // WHITE's point of view, search units
  int move;   // best square for the side to move
};

// Iterative deepening by two plies up to depth (at most the empty squares). The engine must be set up
// (engineInit or the board tables and weights) and a transposition table allocated.
PositionValue searchPosition(SearchWorker& worker, const GameBoard& board, int depth);

// Search units to discs, as the program shows evaluations.
constexpr double DISCS_PER_UNIT = 0.3125;

// The depth that ends every search of a book valuation on the same side to move: positions with the
// other side to move are searched one ply deeper, so that values from different plies compare fairly.
int depthForPly(int ply, int depth);

}  // namespace corvo
