// Perft counts with the engine's own generation and make-move.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/board/line_tables.h"
#include "engine/board/perft.h"
#include "game/game_board.h"

namespace {

class Perft : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { initBoardTables(); }
};


std::uint64_t perftOf(const GameBoard& board, int depth) {
  EnginePosition p;
  boardToPosition(board, p);
  return perft(p, 1, depth);
}

}  // namespace

// The published counts from the start, a pass counted as a ply.
TEST_F(Perft, StartPositionMatchesReferenceCounts) {
  const std::uint64_t expected[] = {4, 12, 56, 244, 1396, 8200, 55092, 390216, 3005288};
  const GameBoard start = startBoard();
  for (int depth = 1; depth <= 9; ++depth) EXPECT_EQ(perftOf(start, depth), expected[depth - 1]) << depth;
}
