// The 7-empties solver and the order of its empties list.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/board/engine_position.h"
#include "engine/board/line_tables.h"
#include "engine/board/ply_stacks.h"
#include "engine/search/final_score.h"
#include "engine/search/search_state.h"
#include "engine/search/solve_seven.h"
#include "game/rules.h"
#include "reference_minimax.h"
#include "tests/support/test_worker.h"

using namespace corvo;

namespace {

class SolveSevenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { initBoardTables(); }

  // Solves board (57 discs) from slot k with window (alpha, beta).
  static int solve(const GameBoard& board, int alpha, int beta, int& bestMove, int k = 10) {
    boardToPosition(board, testWorker().positions[k]);
    buildEmptiesList(testWorker(), testWorker().positions[k], bestMove);
    return solveSeven(testWorker(), k + 1, k, alpha, beta, board.side, testWorker().seven.empties, 0, bestMove);
  }

  static std::vector<int> listed() {
    const int* empties = testWorker().seven.empties;
    return std::vector<int>(empties, empties + SEVEN_EMPTIES);
  }
};

// With a window around every result the solver returns the exact minimax value, on played-out and on
// randomly filled positions (the latter full of passes and squares nobody can take).
TEST_F(SolveSevenTest, AgreesWithMinimaxOnRandomPositions) {
  int checked = 0;
  for (std::uint32_t seed = 1; seed <= 600; ++seed) {
    GameBoard b;
    if (seed % 3 == 0) {
      b = randomFilledPosition(seed, 7);
    } else if (!randomPlayedPosition(seed, 7, b)) {
      continue;
    }
    int move = NO_MOVE;
    int v = solve(b, -200, 200, move);
    ASSERT_EQ(v, referenceScore(b)) << "seed " << seed;
    ++checked;
  }
  EXPECT_GT(checked, 500);
}

// Fail-hard: a window below the value returns beta's side bound, above it alpha's, inside it the value;
// the best move found in a full window leads to the value.
TEST_F(SolveSevenTest, FailHardBoundsAndBestMove) {
  for (std::uint32_t seed = 1000; seed < 1150; ++seed) {
    GameBoard b;
    if (!randomPlayedPosition(seed, 7, b)) continue;
    int exact = referenceScore(b);
    for (int a : {-200, exact - 12, exact - 6, exact, exact + 6}) {
      int beta = a + 12;
      int move = NO_MOVE;
      int v = solve(b, a, beta, move);
      int expected = exact <= a ? a : exact >= beta ? beta : exact;
      ASSERT_EQ(v, expected) << "seed " << seed << " window " << a << "," << beta;
    }
    int move = NO_MOVE;
    solve(b, -200, 200, move);
    if (countLegalMoves(b, b.side) == 0) continue;
    ASSERT_TRUE(isLegalMove(move % 8, move / 8, b, b.side)) << "seed " << seed;
    GameBoard child = b;
    playMove(move % 8, move / 8, child, nullptr);
    child.side = static_cast<std::uint8_t>(opponentOf(b.side));
    EXPECT_EQ(referenceScore(child), exact) << "seed " << seed;
  }
}

// Neither side can move with seven empties left: the empties go to the side with more discs.
TEST_F(SolveSevenTest, BothSidesPassScoresWithEmptiesToTheWinner) {
  // a1…g1 empty, h1 BLACK, every other square WHITE: no line from an empty square flanks anything.
  std::string s = "-------X" + std::string(56, 'O');
  for (int side : {WHITE, BLACK}) {
    GameBoard b = boardFromText(s, side);
    ASSERT_EQ(countLegalMoves(b, WHITE) + countLegalMoves(b, BLACK), 0);
    int move = NO_MOVE;
    EXPECT_EQ(solve(b, -200, 200, move), finalScore(57, 1));
    EXPECT_EQ(finalScore(57, 1), 3 * (63 - 1));
  }
  EXPECT_EQ(finalScore(60, 30), 0);
}

// Fewer empties, where the last square is often one neither side can play: it stays empty and counts
// for the winner, whether the solver reaches it by the last-square tables or by two passes.
TEST_F(SolveSevenTest, LastSquaresAgreeWithMinimax) {
  int deadLast = 0;
  for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
    GameBoard b = randomFilledPosition(seed, 1 + seed % 3);
    int move = NO_MOVE;
    ASSERT_EQ(solve(b, -200, 200, move), referenceScore(b)) << "seed " << seed;
    if (seed % 3 == 1 && countLegalMoves(b, b.side) > 0) {
      GameBoard child = b;
      playMove(move % 8, move / 8, child, nullptr);
      int e = static_cast<int>(std::find(child.squares, child.squares + 64, EMPTY) - child.squares);
      if (!isLegalMove(e % 8, e / 8, child, WHITE) && !isLegalMove(e % 8, e / 8, child, BLACK)) ++deadLast;
    }
  }
  EXPECT_GT(deadLast, 0);  // the seeds are fixed: the case is met
}

// Corners first (h1/h8 only when the rest of their row is full), then row order; the hint moves to
// the front; squares without an empty neighbour move ahead of the others.
TEST_F(SolveSevenTest, EmptiesListOrder) {
  std::string full(64, 'X');
  auto withEmpties = [&](std::initializer_list<int> squares) {
    std::string s = full;
    for (int q : squares) s[q] = '-';
    s[27] = 'O';
    return boardFromText(s, BLACK);
  };
  EnginePosition p;
  // a1 and h1 (b1…g1 full), a8, h8 (c8 empty, so h8 comes in the row scan), then d5 e5 f5, c8
  boardToPosition(withEmpties({0, 7, 56, 63, 58, 36, 37}), p);
  buildEmptiesList(testWorker(), p, NO_MOVE);
  // isolated: a1, h1, a8 (corners not marked, no marked neighbours), c8 (neighbours b7 c7 d7 b8 d8 full)
  // h8 has no marked neighbour either (g7, g8, h7 full); e5 and f5 are neighbours: stay behind.
  EXPECT_EQ(listed(), (std::vector<int>{0, 7, 56, 58, 63, 36, 37}));

  // h1 with an empty c1 is found by the row scan after c1, not among the corners.
  boardToPosition(withEmpties({2, 7, 20, 21, 22, 40, 41}), p);
  buildEmptiesList(testWorker(), p, NO_MOVE);
  EXPECT_EQ(listed(), (std::vector<int>{2, 7, 20, 21, 22, 40, 41}));
  // The hint swaps with entry 0 and stays there; c1 and h1 (isolated) move forward behind it.
  buildEmptiesList(testWorker(), p, 41);
  EXPECT_EQ(listed(), (std::vector<int>{41, 7, 2, 21, 22, 40, 20}));
}

}  // namespace

namespace {

// The bitboard solver against the line-index one it replaced: for every window, hint and side the same
// value, the same best move out, the same node count and the empties list restored.
TEST_F(SolveSevenTest, BitboardFormMatchesTheLineForm) {
  int checked = 0;
  for (std::uint32_t seed = 1; seed <= 500; ++seed) {
    GameBoard b;
    if (seed % 3 == 0) {
      b = randomFilledPosition(seed, 7);
    } else if (!randomPlayedPosition(seed + 5000, 7, b)) {
      continue;
    }
    const int exact = referenceScore(b);
    const int hints[] = {NO_MOVE, static_cast<int>(seed % 64)};
    for (int hint : hints) {
      for (int a : {-200, exact - 12, exact - 6, exact, exact + 6}) {
        for (int side : {WHITE, BLACK}) {
          boardToPosition(b, testWorker().positions[10]);
          buildEmptiesList(testWorker(), testWorker().positions[10], hint);
          const std::vector<int> before = listed();
          int lineMove = hint, boardMove = hint;
          testWorker().state.nodeCount = 0;
          int* const empties = testWorker().seven.empties;
          const int lineValue = solveSevenOnLines(testWorker(), 11, 10, a, a + 12, side, empties, 0, lineMove);
          const auto lineNodes = testWorker().state.nodeCount;
          testWorker().state.nodeCount = 0;
          const int boardValue = solveSeven(testWorker(), 11, 10, a, a + 12, side, empties, 0, boardMove);
          ASSERT_EQ(boardValue, lineValue) << "seed " << seed;
          ASSERT_EQ(boardMove, lineMove) << "seed " << seed;
          ASSERT_EQ(testWorker().state.nodeCount, lineNodes) << "seed " << seed;
          ASSERT_EQ(listed(), before);
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 3000);
}

}  // namespace
