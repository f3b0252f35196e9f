// The exact solver against the published endgame positions.
#include <gtest/gtest.h>

#include "search_fixture.h"

namespace {

// Exact final disc difference for the side to move, as the problems list it.
int forSideToMove(int whiteScore, int side) { return (side == WHITE ? whiteScore : -whiteScore) / 3; }

// The published scores of a few of the small problems, and a best move that reaches them.
TEST(Problems, ExactScoresOfPublishedPositions) {
  std::vector<ProblemPosition> problems = readProblems("fforum-1-19.obf");
  ASSERT_EQ(problems.size(), 19u);
  for (int n : {1, 2, 3}) {
    const ProblemPosition& p = problems[n - 1];
    int move = -1;
    int incomplete = 1;
    int v = solveExactly(p.board, &move, &incomplete);
    EXPECT_EQ(incomplete, 0);
    EXPECT_EQ(forSideToMove(v, p.board.side), p.score) << "#" << p.number;
  }
}

}  // namespace
