#pragma once
// The exact disc difference for the side to move with best play, by plain minimax over the rules:
// the reference the engine's exact scores are held to on small endings.
#include <algorithm>

#include "game/move_list.h"
#include "game/rules.h"

using namespace corvo;

inline int minimaxForMover(const GameBoard& board) {
  if (isGameOver(board)) {
    const DiscCount c = countDiscs(board);
    return board.side == BLACK ? c.black - c.white : c.white - c.black;
  }
  int best = -65;
  for (int sq = 0; sq < 64; ++sq) {
    if (!isLegalMove(sq % 8, sq / 8, board, board.side)) continue;
    GameBoard child = board;
    playMove(sq % 8, sq / 8, child, nullptr);
    best = std::max(best, child.side == board.side ? minimaxForMover(child) : -minimaxForMover(child));
  }
  return best;
}

// The exact score of the move at square for the side that plays it.
inline int minimaxOfMove(const GameBoard& board, int square) {
  GameBoard child = board;
  playMove(square % 8, square / 8, child, nullptr);
  return child.side == board.side ? minimaxForMover(child) : -minimaxForMover(child);
}

// The best score of the position's moves and the score of the move at square, for the side to move.
inline void bestAndPlayed(const GameBoard& board, int square, int& best, int& played) {
  best = -65;
  played = -65;
  for (int sq = 0; sq < 64; ++sq) {
    if (!isLegalMove(sq % 8, sq / 8, board, board.side)) continue;
    const int v = minimaxOfMove(board, sq);
    best = std::max(best, v);
    if (sq == square) played = v;
  }
}

// Eight empties in the bottom rows, Black to move: small enough for minimax, long enough for a game.
inline GameBoard eightEmptiesEnding() {
  const char* rows =
      "XXXXXXXX"
      "XXOOOOXX"
      "XOXOXOOX"
      "XOOXOXOX"
      "XOXOOOXX"
      "XXOOXOX-"
      "XOOOXO--"
      "XXO-----";
  GameBoard b{};
  for (int i = 0; i < 64; ++i) b.squares[i] = rows[i] == 'X' ? BLACK : rows[i] == 'O' ? WHITE : EMPTY;
  b.side = BLACK;
  return b;
}

// The whole game from board with the first legal square in order at every move, shown at its end;
// board becomes the final position.
inline MoveList firstMoveGame(GameBoard& board) {
  MoveList list;
  clearMoveList(list);
  int n = 0;
  while (!isGameOver(board)) {
    int sq = 0;
    while (!isLegalMove(sq % 8, sq / 8, board, board.side)) ++sq;
    recordMove(list, sq);
    ++n;
    playMove(sq % 8, sq / 8, board, nullptr);
  }
  list.setCurrentIndex(n);
  return list;
}
