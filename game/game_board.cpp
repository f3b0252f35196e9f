/*
 * Sets up and compares boards and converts between squares and two-character notation.
 */
#include "game/game_board.h"

#include <cstring>

namespace corvo {

GameBoard startBoard() {
  GameBoard board;
  setStartBoard(board);
  return board;
}

void setStartBoard(GameBoard& board) {
  std::memset(board.squares, EMPTY, sizeof board.squares);
  board.squares[27] = WHITE;
  board.squares[28] = BLACK;
  board.squares[35] = BLACK;
  board.squares[36] = WHITE;
  board.side = BLACK;
}

// The side counts too; bytewise comparison works because the 65-byte struct has no padding.
bool isStartBoard(const GameBoard& board) {
  GameBoard start = startBoard();
  return std::memcmp(&start, &board, sizeof board) == 0;
}

// d3 gives 3 + 8 × 2 = 19. Only two characters are read, so d3x also gives 19.
int squareFromText(const char* text, bool acceptUpper) {
  char c = text[0];
  if (acceptUpper && c >= 'A' && c <= 'H') c = static_cast<char>(c - 'A' + 'a');
  if (c < 'a' || c > 'h' || text[1] < '1' || text[1] > '8') return -1;
  return (c - 'a') + 8 * (text[1] - '1');
}

MoveText textOfSquare(int square) {
  return MoveText{{static_cast<char>('a' + square % 8), static_cast<char>('1' + square / 8)}};
}

}  // namespace corvo
