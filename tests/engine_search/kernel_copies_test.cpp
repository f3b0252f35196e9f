// Each instruction set's copy of the search against the plain copy, through the entry points'
// dispatch: the same values, moves and node counts from the same tables, in the midgame, in the
// endgame stages and in the exact solves of fforum #1-#19.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/search/alpha_beta.h"
#include "engine/search/endgame_solver.h"
#include "engine/search/exact_search.h"
#include "engine/search/search_worker.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "reference_minimax.h"
#include "search_fixture.h"
#include "tests/support/test_worker.h"
#include "tests/support/kernel_sets.h"

using namespace corvo;

namespace {

// Equality covers the node count as well as value and move, so two copies that reach the same
// answer through different trees still count as different.
struct Outcome {
  int value;
  int move;
  std::uint64_t nodes;
  bool operator==(const Outcome&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print both outcomes
// when an expectation fails.
void PrintTo(const Outcome& o, std::ostream* out) { *out << o.value << " by " << o.move << ", " << o.nodes << " nodes"; }

// Every search starts from the same state: an empty table and cleared ordering tables.
void freshStart(const GameBoard& board, int phase, int depth) {
  // This comes first because the first call allocates the table that the next line clears. Entries
  // left by the run on the other set could cut branches early and change the node count.
  prepareEngine();
  testEngine().table.clear();
  clearSearchTables(testWorker());
  startSearch(testWorker(), board, phase, depth, &currentGame.stopRequested.atomicValue());
}

Outcome midgame(const GameBoard& board, int depth) {
  freshStart(board, PHASE_MIDGAME, depth);
  int move = NO_MOVE;
  // Both bounds are SCORE_BOUND in size, so the root starts with a window symmetric around zero.
  const int v = alphaBeta(testWorker(), board.side, 0, -SCORE_BOUND, SCORE_BOUND, move);
  return {v, move, testWorker().state.nodeCount};
}

Outcome winLossDraw(const GameBoard& board) {
  int discs = 0;
  // The disc count gives the depth: 50 discs leave 14 empties, so the search is started with depth
  // 14.
  for (int s = 0; s < 64; ++s) discs += board.squares[s] != EMPTY;
  freshStart(board, PHASE_ENDGAME, 64 - discs);
  int move = NO_MOVE, previous = NO_ITERATION_VALUE;
  const int v = solveWinLossDraw(testWorker(), board.side, move, 0, previous);
  return {v, move, testWorker().state.nodeCount};
}

// Unlike the other runners this one clears the tables itself, because solveExactly does its own
// prepareEngine and startSearch. It relies on the table being allocated already, which
// useRandomWeights has done by the time the test gets here.
Outcome exactSolve(const GameBoard& board) {
  testEngine().table.clear();
  clearSearchTables(testWorker());
  // Starting at 1 makes the expectation below fail unless the solve really reports completion.
  int move = NO_MOVE, incomplete = 1;
  const int v = solveExactly(board, &move, &incomplete);
  EXPECT_EQ(incomplete, 0);
  return {v, move, testWorker().state.nodeCount};
}

Outcome bitboardSolve(const GameBoard& board) {
  int discs = 0;
  for (int s = 0; s < 64; ++s) discs += board.squares[s] != EMPTY;
  freshStart(board, PHASE_ENDGAME, 64 - discs);
  const ExactSearchResult r = exactSearch(testWorker(), testWorker().positions[0], board.side, NO_MOVE, 0);
  EXPECT_EQ(r.aborted, 0);
  // The lower bound stands for the score, in discs from the mover's view rather than WHITE's. Both
  // runs use the same view, so no conversion is needed to compare them.
  return {r.lower, r.move, testWorker().state.nodeCount};
}

}  // namespace

class SearchKernelCopies : public KernelSetTest {
 protected:
  // The outcome of search on the set under test, expected equal to the plain copy's.
  template <class Search>
  void expectSame(Search search, const char* what, int index) {
    Outcome onSet{}, onPlain{};
    // The lambda files each outcome under the set that is active while it runs, so the comparison
    // does not depend on which copy goes first.
    onSetAndPlain([&] { (activeKernels() == KernelSet::PLAIN ? onPlain : onSet) = search(); });
    EXPECT_EQ(onPlain, onSet) << what << " " << index;
  }
};

TEST_P(SearchKernelCopies, MidgameSearchesAgreeWithPlain) {
  useRandomWeights(41);
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    GameBoard board;
    // Seeds 1 to 8 ask for 24 to 52 empties, far more than the six plies searched, so these
    // searches stop well before the board is full. A seed whose random game ends early is skipped.
    if (!randomPlayedPosition(seed, 20 + 4 * static_cast<int>(seed), board)) continue;
    expectSame([&] { return midgame(board, 6); }, "midgame", static_cast<int>(seed));
  }
}

TEST_P(SearchKernelCopies, EndgameStagesAgreeWithPlain) {
  useRandomWeights(43);
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    GameBoard board;
    // Seeds 1 to 6 give 11 to 16 empties.
    if (!randomPlayedPosition(seed * 7, 10 + static_cast<int>(seed), board)) continue;
    expectSame([&] { return winLossDraw(board); }, "win/loss/draw", static_cast<int>(seed));
    expectSame([&] { return bitboardSolve(board); }, "exact search", static_cast<int>(seed));
  }
}

TEST_P(SearchKernelCopies, ProblemSolvesAgreeWithPlain) {
  useRandomWeights(47);
  const std::vector<ProblemPosition> problems = readProblems("fforum-1-19.obf");
  // readProblems returns an empty list when the file cannot be opened, and the loop below would
  // then pass without solving anything.
  ASSERT_EQ(problems.size(), 19u);
  for (const ProblemPosition& p : problems) expectSame([&] { return exactSolve(p.board); }, "fforum", p.number);
}

INSTANTIATE_TEST_SUITE_P(Sets, SearchKernelCopies, testing::ValuesIn(WIDER_KERNEL_SETS), kernelSetTestName);
