// The exact solver against the published endgame positions.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/eval/stage_weights.h"
#include "search_fixture.h"

using namespace corvo;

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

namespace {

// The quick ones of the tournament positions of 20 empties drawn from the WTHOR games, lopsided and
// balanced, against their exact scores.
void checkTournamentScores(const char* weights) {
  struct Case {
    const char* file;
    int number;
  };
  const Case cases[] = {{"wthor-20-decisive.obf", 3},  {"wthor-20-decisive.obf", 6},  {"wthor-20-decisive.obf", 14},
                        {"wthor-20-decisive.obf", 18}, {"wthor-20-decisive.obf", 20}, {"wthor-20-balanced.obf", 4},
                        {"wthor-20-balanced.obf", 19}, {"wthor-20-balanced.obf", 20}};
  for (const Case& c : cases) {
    const std::vector<ProblemPosition> problems = readProblems(c.file);
    ASSERT_EQ(problems.size(), 20u) << c.file;
    const ProblemPosition& p = problems[c.number - 1];
    int move = -1;
    int incomplete = 1;
    const int v = solveExactly(p.board, &move, &incomplete);
    EXPECT_EQ(incomplete, 0);
    EXPECT_EQ(forSideToMove(v, p.board.side), p.score) << c.file << " #" << p.number << ", " << weights;
  }
}

// The stability cutoff settles the lopsided ones near the edges of the score range. On zero weights
// the solve orders fastest-first and starts at 0; on random weights it starts at a midgame guess and
// orders its deep nodes by the evaluation too, which must not change a score.
TEST(Problems, ExactScoresOfTournamentPositions) {
  std::memset(weightsToFill(), 0, WEIGHTS_BUFFER_BYTES);
  bindStageWeights();
  checkTournamentScores("zero weights");
  useRandomWeights(3);
  checkTournamentScores("random weights");
}

}  // namespace
