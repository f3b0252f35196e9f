/*
 * Converts between the game board, whose squares hold colours, and the mover/other bitboards. The
 * colour of the mover is lost on the way in, so the way back has to be told it.
 */
#include "tools/training/bit_board.h"

namespace corvo {

BitBoard bitBoardOf(const GameBoard& board) {
  BitBoard b{0, 0};
  for (int s = 0; s < 64; ++s) {
    if (board.squares[s] == EMPTY) continue;
    (board.squares[s] == board.side ? b.mover : b.other) |= 1ull << s;
  }
  return b;
}

GameBoard gameBoardOf(const BitBoard& b, int moverSide) {
  GameBoard board{};
  for (int s = 0; s < 64; ++s) {
    const std::uint64_t bit = 1ull << s;
    board.squares[s] = (b.mover & bit) ? moverSide : (b.other & bit) ? opponentOf(moverSide) : EMPTY;
  }
  board.side = static_cast<std::uint8_t>(moverSide);
  return board;
}

}  // namespace corvo
