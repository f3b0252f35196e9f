#pragma once
// How many discs a move on the board's only empty square turns over, without finding which. With one
// empty square every line through it is full, so each line's flips follow from the mover's discs on it
// alone: each line is gathered into a byte (a multiply lines its squares up in the top byte) and a
// table of 8 positions x 256 patterns gives the count. Used at the last ply of the exact search, where
// the move is scored, never played.
#include <cstdint>

#include "engine/board/bitboard.h"
#include "engine/board/kernel_set.h"

namespace corvo {

struct LastFlipTables {
  std::uint8_t count[8][256];  // [position of the empty square][mover's discs on the line]: discs flipped
  Bitboard diagonal[64];       // the a1-h8 diagonal through the square
  Bitboard antiDiagonal[64];   // the h1-a8 diagonal through the square
};

// A bit clear in the pattern is the opponent's. A diagonal shorter than 8 leaves the columns beyond its
// ends clear: they read as the opponent's up to the byte's edge, where nothing flanks, so they flip
// nothing, as the board's edge would.
constexpr LastFlipTables makeLastFlipTables() {
  LastFlipTables t{};
  for (int p = 0; p < 8; ++p) {
    for (int pattern = 0; pattern < 256; ++pattern) {
      int flips = 0;
      for (int step = -1; step <= 1; step += 2) {
        int run = 0, q = p + step;
        for (; q >= 0 && q < 8 && !(pattern & (1 << q)); q += step) ++run;
        if (q >= 0 && q < 8) flips += run;
      }
      t.count[p][pattern] = static_cast<std::uint8_t>(flips);
    }
  }
  for (int s = 0; s < 64; ++s) {
    for (int x = 0; x < 64; ++x) {
      if (x % 8 - x / 8 == s % 8 - s / 8) t.diagonal[s] |= squareBit(x);
      if (x % 8 + x / 8 == s % 8 + s / 8) t.antiDiagonal[s] |= squareBit(x);
    }
  }
  return t;
}
inline constexpr LastFlipTables lastFlipTables = makeLastFlipTables();

CORVO_KERNEL_BEGIN
// The discs `own` flips by playing `square`, the only empty square of the board (others all full).
inline int lastFlipCount(Bitboard own, int square) {
  constexpr Bitboard FILE_A_SQUARES = 0x0101010101010101ull;
  constexpr Bitboard COLUMN_TO_BYTE = 0x0102040810204080ull;  // row k of column a to bit 56 + k
  const int column = square & 7, row = square >> 3;
  const LastFlipTables& t = lastFlipTables;
  const unsigned rowPattern = static_cast<unsigned>(own >> (square & 56)) & 0xff;
  const unsigned columnPattern = static_cast<unsigned>((((own >> column) & FILE_A_SQUARES) * COLUMN_TO_BYTE) >> 56);
  const unsigned diagonalPattern = static_cast<unsigned>(((own & t.diagonal[square]) * FILE_A_SQUARES) >> 56);
  const unsigned antiPattern = static_cast<unsigned>(((own & t.antiDiagonal[square]) * FILE_A_SQUARES) >> 56);
  return t.count[column][rowPattern] + t.count[row][columnPattern] + t.count[column][diagonalPattern] +
         t.count[column][antiPattern];
}
CORVO_KERNEL_END

}  // namespace corvo
