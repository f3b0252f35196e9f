#include "tools/training/bit_board.h"

namespace {
constexpr std::uint64_t NOT_A = 0xFEFEFEFEFEFEFEFEull;  // after a shift towards h
constexpr std::uint64_t NOT_H = 0x7F7F7F7F7F7F7F7Full;  // after a shift towards a

// Shifts one step in direction d (0…7), dropping discs that wrap around the board's sides.
inline std::uint64_t step(std::uint64_t x, int d) {
  switch (d) {
    case 0: return (x << 1) & NOT_A;   // east
    case 1: return (x >> 1) & NOT_H;   // west
    case 2: return x << 8;             // north
    case 3: return x >> 8;             // south
    case 4: return (x << 9) & NOT_A;   // north-east
    case 5: return (x << 7) & NOT_H;   // north-west
    case 6: return (x >> 7) & NOT_A;   // south-east
    default: return (x >> 9) & NOT_H;  // south-west
  }
}
}  // namespace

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

std::uint64_t legalMoves(std::uint64_t mover, std::uint64_t other) {
  const std::uint64_t empty = ~(mover | other);
  std::uint64_t moves = 0;
  for (int d = 0; d < 8; ++d) {
    std::uint64_t run = step(mover, d) & other;
    for (int k = 0; k < 5; ++k) run |= step(run, d) & other;
    moves |= step(run, d) & empty;
  }
  return moves;
}

std::uint64_t flipsOf(std::uint64_t mover, std::uint64_t other, int square) {
  const std::uint64_t start = 1ull << square;
  if ((mover | other) & start) return 0;
  std::uint64_t flips = 0;
  for (int d = 0; d < 8; ++d) {
    std::uint64_t line = 0;
    std::uint64_t x = step(start, d);
    while (x & other) {
      line |= x;
      x = step(x, d);
    }
    if (x & mover) flips |= line;
  }
  return flips;
}
