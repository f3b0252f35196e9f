#pragma once
// The eight symmetries of the board for tests: bit 0 mirrors the columns, bit 1 the rows, bit 2 swaps
// columns and rows.
#include <utility>

#include "game/game_board.h"

using namespace corvo;

inline GameBoard transformed(const GameBoard& b, int symmetry) {
  GameBoard t{};
  t.side = b.side;
  for (int s = 0; s < 64; ++s) {
    int c = s % 8, r = s / 8;
    if (symmetry & 1) c = 7 - c;
    if (symmetry & 2) r = 7 - r;
    if (symmetry & 4) std::swap(c, r);
    t.squares[c + 8 * r] = b.squares[s];
  }
  return t;
}
