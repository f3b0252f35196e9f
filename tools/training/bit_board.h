#pragma once
// A position as two bitboards (bit = square, a1 = 0): the compact form the trainer stores, labels
// and solves. The side to move owns `mover`. Moves and flips come from engine/board/bitboard.h.
#include <cstdint>

#include "game/game_board.h"

namespace corvo {

struct BitBoard {
  std::uint64_t mover;
  std::uint64_t other;
};

BitBoard bitBoardOf(const GameBoard& board);
// The game board with moverSide (WHITE or BLACK) to move.
GameBoard gameBoardOf(const BitBoard& b, int moverSide);

inline int emptiesOf(const BitBoard& b) { return 64 - __builtin_popcountll(b.mover | b.other); }

}  // namespace corvo
