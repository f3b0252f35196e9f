// The exact solve with helper processes sharing the table: the same scores as the solve alone, a best
// move that reaches the score, and a helper that dies mid-solve changes nothing.
#include <gtest/gtest.h>
#include <signal.h>

#include "engine/search/alpha_beta.h"
#include "engine/search/solve_helpers.h"
#include "engine/search/transposition_table.h"
#include "game/rules.h"
#include "platform/helper_processes.h"
#include "reference_minimax.h"
#include "search_fixture.h"
#include "tests/engine_search/test_worker.h"

using namespace corvo;

namespace {

class ParallelSolve : public ::testing::Test {
 protected:
  void SetUp() override {
    prepareEngine();
    testEngine().table.setShared(true);
    testEngine().table.sizeIndex = 0;
    testEngine().table.allocate();
    ASSERT_TRUE(testEngine().table.shared);
  }
  void TearDown() override {
    setProgressReport(testWorker(), nullptr);
    stopSolveHelpers(testWorker());
    setSolveHelpers(0);
    testEngine().table.setShared(false);
    testEngine().table.allocate();
  }

  struct Solved {
    int score;  // WHITE's view, 3 per disc
    int move;
  };
  static Solved solve(const GameBoard& board, int helpers) {
    setSolveHelpers(helpers);
    testEngine().table.clear();
    Solved s{0, NO_MOVE};
    int incomplete = 0;
    s.score = solveExactly(board, &s.move, &incomplete);
    EXPECT_EQ(incomplete, 0);
    return s;
  }
  // What move is worth, solved alone: the score of the position after it.
  static int valueOf(const GameBoard& board, int move) {
    GameBoard child = board;
    playMove(move % 8, move / 8, child, nullptr);
    child.side = static_cast<std::uint8_t>(opponentOf(board.side));
    if (countLegalMoves(child, child.side) == 0) child.side = static_cast<std::uint8_t>(board.side);
    return solve(child, 0).score;
  }
  static void expectSameAsAlone(const GameBoard& board, const std::string& what) {
    const Solved alone = solve(board, 0);
    const Solved shared = solve(board, 2);
    EXPECT_EQ(shared.score, alone.score) << what;
    ASSERT_TRUE(shared.move >= 0 && shared.move < 64 && isLegalMove(shared.move % 8, shared.move / 8, board, board.side))
        << what;
    EXPECT_EQ(valueOf(board, shared.move), alone.score) << what << " move " << shared.move;
  }
};

// Published positions of 15 to 19 empties: the listed score, alone and with two helpers.
TEST_F(ParallelSolve, PublishedPositionsKeepTheirScores) {
  int checked = 0;
  for (const ProblemPosition& p : readProblems("fforum-20-39.obf")) {
    if (p.empties < 15 || p.empties > 19) continue;
    const Solved shared = solve(p.board, 2);
    const int forMover = p.board.side == BLACK ? -shared.score : shared.score;
    EXPECT_EQ(forMover / 3, p.score) << "line " << p.number;
    expectSameAsAlone(p.board, "line " + std::to_string(p.number));
    ++checked;
  }
  EXPECT_GE(checked, 4);
}

// Random games stopped at 15 to 18 empties, the sizes where the helpers start.
TEST_F(ParallelSolve, RandomPositionsKeepTheirScores) {
  int checked = 0;
  for (std::uint32_t seed = 1; seed <= 10; ++seed) {
    GameBoard b;
    const int empties = 15 + static_cast<int>(seed % 4);
    if (!randomPlayedPosition(seed * 17, empties, b) || countLegalMoves(b, b.side) == 0) continue;
    expectSameAsAlone(b, "seed " + std::to_string(seed));
    ++checked;
  }
  EXPECT_GE(checked, 6);
}

// At the main search's first progress report (well inside the solve) one helper is killed, in the
// other case both: the answer is the one of the solve alone.
int helpersToKill = 0;
int helpersKilled = 0;
void killHelpers(void*, int, int, std::int64_t) {
  for (; helpersKilled < helpersToKill && helpersKilled < runningHelpers(); ++helpersKilled) {
    ::kill(helperProcessId(helpersKilled), SIGKILL);
  }
}

TEST_F(ParallelSolve, AHelperKilledMidSolveChangesNothing) {
  const std::vector<ProblemPosition> problems = readProblems("fforum-20-39.obf");
  const ProblemPosition& p = problems.at(12);  // 20 empties, millions of nodes
  ASSERT_EQ(p.empties, 20);
  for (int kills : {1, 2}) {
    helpersToKill = kills;
    helpersKilled = 0;
    setProgressReport(testWorker(), killHelpers);
    const Solved shared = solve(p.board, 2);
    setProgressReport(testWorker(), nullptr);
    EXPECT_EQ(helpersKilled, kills);
    const int forMover = p.board.side == BLACK ? -shared.score : shared.score;
    EXPECT_EQ(forMover / 3, p.score) << kills;
    EXPECT_EQ(valueOf(p.board, shared.move), shared.score) << kills;
  }
}

}  // namespace
