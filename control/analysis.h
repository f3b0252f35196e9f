#pragma once
// Small reports on the displayed position: occupied squares, the static evaluation and what the
// transposition table knows about it.
#include "game/game_board.h"

namespace corvo {

// Squares 0-63 that are not EMPTY.
int countOccupied(const GameBoard& board);

// "&Evaluate Board (e)" and key E: "Evaluation: %.2f" in discs (WHITE-positive), deferred. True when shown.
// Nothing while a thinking job runs.
bool evaluateBoard(const GameBoard& board);

// "&Transposition Table Info (t)" and key T: what the table holds for the position as reached by the opponent of the side
// to move: value with its bound, best move and depth, deferred. Silent on a miss (false) and while
// a thinking job runs (the table is being written).
bool tableInfo(const GameBoard& board);

}  // namespace corvo
