#pragma once
// The rules of Othello over a GameBoard: legality, flips, passes and the result.
#include "game/game_board.h"
#include "game/move_list.h"

namespace corvo {

// For direction (dx, dy) from (column, row): 0 if side encloses nothing there, else flipped discs + 1.
// Without countOnly the enclosed line is flipped.
int scanLine(int dx, int column, int row, int dy, GameBoard& board, int side, bool countOnly);

// Whether side may play on the square; never off the board or on an occupied square.
bool isLegalMove(int column, int row, const GameBoard& board, int side);

// Number of empty squares on which side has a legal move.
int countLegalMoves(const GameBoard& board, int side);

struct DiscCount {
  int white;
  int black;
};
DiscCount countDiscs(const GameBoard& board);

// Plays for board.side; records into list when given; passes are handled by handing the move back.
// False if illegal (nothing changes then).
bool playMove(int column, int row, GameBoard& board, MoveList* list);

// The board after entries 1…n of list played from start (illegal entries are skipped, empty entries
// play nothing).
GameBoard replayMoveList(const GameBoard& start, const MoveList& list, int n);

enum class GameResult { BlackWins, WhiteWins, Draw };
GameResult gameResult(const GameBoard& board);

// Neither side can move.
bool isGameOver(const GameBoard& board);

}  // namespace corvo
