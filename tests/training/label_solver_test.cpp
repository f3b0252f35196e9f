// The label solver (the engine's exact solver) agrees with a plain minimax over the rules on random late positions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/rules.h"
#include "tests/training/random_games.h"
#include "tools/training/label_solver.h"
#include "tests/support/test_worker.h"

using namespace corvo;

namespace {

// Negamax by the rules module, no pruning: the mover's final disc difference, empties to the winner.
int minimax(const GameBoard& board, bool passed) {
  int best = -100;
  for (int s = 0; s < 64; ++s) {
    if (!isLegalMove(s % 8, s / 8, board, board.side)) continue;
    GameBoard child = board;
    child.side = board.side;
    playMove(s % 8, s / 8, child, nullptr);
    child.side = static_cast<std::uint8_t>(opponentOf(board.side));
    best = std::max(best, -minimax(child, false));
  }
  if (best > -100) return best;
  if (!passed) {
    GameBoard other = board;
    other.side = static_cast<std::uint8_t>(opponentOf(board.side));
    return -minimax(other, true);
  }
  const DiscCount d = countDiscs(board);
  const int mine = board.side == WHITE ? d.white : d.black, theirs = board.side == WHITE ? d.black : d.white;
  const int empties = 64 - mine - theirs;
  return mine > theirs ? mine - theirs + empties : mine < theirs ? mine - theirs - empties : 0;
}

TEST(LabelSolver, AgreesWithMinimax) {
  int checked = 0;
  for (const GameBoard& board : randomGamePositions(60, 21)) {
    const DiscCount d = countDiscs(board);
    const int empties = 64 - d.white - d.black;
    if (empties > 7 || empties < 1) continue;
    SolveCount count;
    ASSERT_EQ(solveExactScore(testWorker(), bitBoardOf(board), count), minimax(board, false))
        << "empties " << empties;
    ++checked;
  }
  EXPECT_GT(checked, 300);
}

// Known answers: the published best scores of the first five FFO positions (14 empties).
TEST(LabelSolver, SolvesThePublishedEndgames) {
  const std::string path = std::string(CORVO_SOURCE_DIR) + "/tests/data/problems/fforum-1-19.obf";
  std::FILE* f = std::fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char line[512];
  for (int n = 0; n < 5 && std::fgets(line, sizeof line, f); ++n) {
    GameBoard board{};
    for (int s = 0; s < 64; ++s) board.squares[s] = line[s] == 'X' ? BLACK : line[s] == 'O' ? WHITE : EMPTY;
    board.side = line[65] == 'X' ? BLACK : WHITE;
    const char* colon = std::strchr(line, ':');
    ASSERT_NE(colon, nullptr);
    SolveCount count;
    EXPECT_EQ(solveExactScore(testWorker(), bitBoardOf(board), count), std::atoi(colon + 1)) << "position " << n + 1;
  }
  std::fclose(f);
}

}  // namespace
