// The endgame stages against a brute-force minimax to the end of the game.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/board/ply_stacks.h"
#include "engine/eval/stage_weights.h"
#include "engine/search/exact_search.h"
#include "engine/search/endgame_solver.h"
#include "engine/search/search_state.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/rules.h"
#include "platform/clock.h"
#include "reference_minimax.h"
#include "search_fixture.h"
#include "tests/support/test_worker.h"

using namespace corvo;

namespace {

int sign(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

class EndgameSolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useRandomWeights(11);
    testEngine().table.clear();
    testWorker().state.timeDependent = false;
    testWorker().state.wldOnly = false;
  }
};

// The exact stage finds the minimax score on played-out positions with 10 to 12 empties, and its best
// move reaches that score.
TEST_F(EndgameSolverTest, ExactAgreesWithBruteForce) {
  int checked = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    int empties = seed <= 30 ? 10 : seed <= 37 ? 11 : 12;
    GameBoard b;
    if (!randomPlayedPosition(seed * 7, empties, b) || countLegalMoves(b, b.side) == 0) continue;
    int move = NO_MOVE;
    int incomplete = 1;
    int v = solveExactly(b, &move, &incomplete);
    int exact = referenceScore(b);
    ASSERT_EQ(v, exact) << "seed " << seed;
    EXPECT_EQ(incomplete, 0);
    GameBoard child = b;
    ASSERT_TRUE(isLegalMove(move % 8, move / 8, b, b.side));
    playMove(move % 8, move / 8, child, nullptr);
    child.side = static_cast<std::uint8_t>(opponentOf(b.side));
    EXPECT_EQ(referenceScore(child), exact) << "seed " << seed;
    ++checked;
  }
  EXPECT_GT(checked, 30);
}

// From 14 empties up the exact stage starts its tests at a short midgame search's value, which is only
// a guess: on random weights (guesses anywhere, often far off) and on zero weights (no guess, as
// without an archive) the score and the move's score are those of the exact search started at 0.
TEST_F(EndgameSolverTest, ExactScoreWhateverTheFirstGuess) {
  int checked = 0;
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    GameBoard b;
    if (!randomPlayedPosition(seed * 13, 14 + static_cast<int>(seed % 2), b) || countLegalMoves(b, b.side) == 0) continue;
    testEngine().table.clear();
    startSearch(testWorker(), b, PHASE_ENDGAME, 22, &currentGame.stopRequested.atomicValue());
    const ExactSearchResult plain = exactSearch(testWorker(), testWorker().positions[0], b.side, NO_MOVE, 0);
    ASSERT_EQ(plain.lower, plain.upper);
    for (std::uint32_t weights = 0; weights <= 3; ++weights) {
      if (weights == 0) {
        std::memset(weightsToFill(), 0, WEIGHTS_BUFFER_BYTES);
        bindStageWeights();
      } else {
        useRandomWeights(seed * 10 + weights);
      }
      testEngine().table.clear();
      int move = NO_MOVE, incomplete = 1;
      const int v = solveExactly(b, &move, &incomplete);
      EXPECT_EQ(incomplete, 0);
      ASSERT_EQ(v, whiteScoreOfDiscs(plain.lower, b.side)) << "seed " << seed << " weights " << weights;
      ASSERT_TRUE(move >= 0 && move < 64 && isLegalMove(move % 8, move / 8, b, b.side));
      GameBoard child = b;
      playMove(move % 8, move / 8, child, nullptr);
      child.side = static_cast<std::uint8_t>(opponentOf(b.side));
      testEngine().table.clear();
      startSearch(testWorker(), child, PHASE_ENDGAME, 22, &currentGame.stopRequested.atomicValue());
      const ExactSearchResult after = exactSearch(testWorker(), testWorker().positions[0], child.side, NO_MOVE, 0);
      EXPECT_EQ(whiteScoreOfDiscs(after.lower, child.side), v) << "seed " << seed << " weights " << weights;
    }
    ++checked;
  }
  EXPECT_GT(checked, 3);
}

// Randomly filled boards are full of passes and early game ends; the exact stage still agrees.
TEST_F(EndgameSolverTest, ExactAgreesOnPositionsWithPasses) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    GameBoard b = randomFilledPosition(seed, 8 + static_cast<int>(seed % 3));
    if (countLegalMoves(b, b.side) == 0) continue;
    ASSERT_EQ(solveExactly(b), referenceScore(b)) << "seed " << seed;
  }
}

// The win/loss/draw stage without a budget ends with an unpruned pass: its sign is that of the exact
// score (WHITE's view), whatever the pruned passes guessed.
TEST_F(EndgameSolverTest, WinLossDrawHasTheSignOfTheExactScore) {
  for (std::uint32_t seed = 1; seed <= 24; ++seed) {
    GameBoard b;
    if (!randomPlayedPosition(seed * 13, 10, b) || countLegalMoves(b, b.side) == 0) continue;
    prepareEngine();
    startSearch(testWorker(), b, PHASE_ENDGAME, 22, &currentGame.stopRequested.atomicValue());
    testWorker().eval.wldFirst = 1;
    testWorker().state.wldOnly = true;
    int move = NO_MOVE;
    int previous = -1001;
    int v = solveWinLossDraw(testWorker(), b.side, move, 0, previous);
    EXPECT_EQ(sign(v), sign(referenceScore(b))) << "seed " << seed;
    EXPECT_EQ(testWorker().eval.wldFirst, 1);  // without time-dependent play the stage stands alone
    EXPECT_EQ(previous, -1001);
  }
}

// The stepping ends at the exact score from either side of a draw: a drawn position is proven by one
// more window, (-6, 0).
TEST_F(EndgameSolverTest, DrawnPositionsEndAtZero) {
  int draws = 0;
  for (std::uint32_t seed = 1; seed <= 400 && draws < 3; ++seed) {
    GameBoard b;
    if (!randomPlayedPosition(seed, 9, b) || countLegalMoves(b, b.side) == 0) continue;
    if (referenceScore(b) != 0) continue;
    EXPECT_EQ(solveExactly(b), 0) << "seed " << seed;
    ++draws;
  }
  EXPECT_GT(draws, 0);
}

// A stop request during the stepped exact stage gives the previous value with the incomplete mark;
// the single wide search of a late position passes ABORT_SCORE up.
TEST_F(EndgameSolverTest, StoppedExactStage) {
  for (int empties : {16, 12}) {
    GameBoard b;
    ASSERT_TRUE(randomPlayedPosition(3, empties, b));
    prepareEngine();
    startSearch(testWorker(), b, PHASE_ENDGAME, 22, &currentGame.stopRequested.atomicValue());
    currentGame.stopRequested.store(1);
    int move = 19;
    int incomplete = 0;
    int v = solveExact(testWorker(), b.side, move, 42, incomplete);
    EXPECT_EQ(v, empties == 16 ? 42 : ABORT_SCORE);
    EXPECT_EQ(incomplete, empties == 16 ? 1 : 0);
    currentGame.stopRequested.store(0);
  }
}

std::int64_t fakeNow = 0;
const ClockSource fakeClock{[] { return fakeNow; }, [](int ms) { fakeNow += ms; }};

// Under a budget the unpruned third pass runs only at exactly 40 discs with at least 9 seconds of the
// budget left; without a budget it always runs. (The positions are finished games, so every pass is
// instant and the depth it leaves tells which passes ran.)
TEST_F(EndgameSolverTest, ThirdPassGate) {
  setClockSource(&fakeClock);
  struct Case {
    int discs;
    float budget;
    int elapsedMs;
    bool third;
  } cases[] = {{40, 20, 11000, true}, {40, 20, 11001, false}, {39, 20, 0, false},
               {40, 0, 50000, true},  {39, 0, 0, true},         {41, 5, 4000, true}};
  for (const Case& c : cases) {
    std::string squares = std::string(64 - c.discs, '-') + std::string(c.discs, 'O');
    GameBoard b = boardFromText(squares, BLACK);
    prepareEngine();
    startSearch(testWorker(), b, PHASE_ENDGAME, 22, &currentGame.stopRequested.atomicValue());
    testWorker().eval.wldFirst = 1;
    testWorker().state.budget = c.budget;
    testWorker().state.startTime = fakeNow;
    fakeNow += c.elapsedMs;
    int move = NO_MOVE;
    int previous = -1001;
    solveWinLossDraw(testWorker(), b.side, move, 0, previous);
    int e = 64 - c.discs;
    EXPECT_EQ(static_cast<int>(testWorker().state.targetDepth), c.third ? e + 2 : e + 1)
        << c.discs << " discs, budget " << c.budget << ", " << c.elapsedMs << " ms";
  }
  setClockSource(nullptr);
}

}  // namespace
