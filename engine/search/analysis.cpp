/*
 * Counts occupied squares by summing each comparison with EMPTY as 0 or 1.
 */
#include "engine/search/analysis.h"

int countOccupied(const GameBoard& board) {
  int n = 0;
  for (std::uint8_t v : board.squares) n += v != EMPTY;
  return n;
}
