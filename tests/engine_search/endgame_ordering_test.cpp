// The endgame ordering: table cutoffs before any child is searched, keys with the mobility term, and
// the fallback when the table is off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/board/engine_position.h"
#include "engine/board/make_move.h"
#include "engine/board/move_generation.h"
#include "engine/board/ply_stacks.h"
#include "engine/eval/evaluate.h"
#include "engine/search/alpha_beta.h"
#include "engine/search/endgame_ordering.h"
#include "engine/search/search_state.h"
#include "engine/search/transposition_table.h"
#include "game/rules.h"
#include "reference_minimax.h"
#include "search_fixture.h"
#include "tests/support/test_worker.h"

using namespace corvo;

namespace {

class EndgameOrderingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useRandomWeights(23);
    testEngine().table.clear();
  }
  void TearDown() override { testWorker().state.tableEnabled = 1; }

  // testWorker().positions[1] holds the node, its moves go to list 2 (children at ply 2).
  int prepare(std::uint32_t seed, int empties, int depth) {
    GameBoard b;
    if (!randomPlayedPosition(seed, empties, b) || countLegalMoves(b, b.side) < 3) return 0;
    startSearch(testWorker(), b, PHASE_ENDGAME, depth, &currentGame.stopRequested.atomicValue());
    testWorker().positions[1] = testWorker().positions[0];
    side_ = b.side;
    count_ = 0;
    generateMoves(testWorker().positions[1], side_, testWorker().moveLists[2], count_, NO_MOVE);
    return count_;
  }
  EnginePosition childOf(int i) const {
    EnginePosition child = testWorker().positions[1];
    makeMove(child, testWorker().moveLists[2][i].move, side_);
    return child;
  }
  int side_ = BLACK;
  int count_ = 0;
};

// A child whose table entry already proves the node's cutoff ends the node before any search: 1 for a
// WHITE node reaching beta, -1 for a BLACK node reaching alpha, with that child as the best move.
TEST_F(EndgameOrderingTest, EnhancedTranspositionCutoff) {
  int tested = 0;
  for (std::uint32_t seed = 1; seed < 60 && tested < 6; ++seed) {
    if (!prepare(seed, 20, 24)) continue;
    const int i = 3;
    const int square = testWorker().moveLists[2][i].move.square;
    EnginePosition child = childOf(i);
    // proven beyond the window (-6, 6) for this side, deep enough for remaining depth 24 - 2
    int proven = side_ == WHITE ? 30 : -30;
    testEngine().table.store(child, side_, 22, proven, -6, 6, NO_MOVE);
    int best = NO_MOVE;
    int r = orderMovesWithProbes(testWorker(), testWorker().moveLists[2], side_, count_, 2, best, -6, 6);
    EXPECT_EQ(r, side_ == WHITE ? 1 : -1) << seed;
    EXPECT_EQ(best, square);
    // too shallow an entry proves nothing: the list is ordered instead
    testEngine().table.clear();
    testEngine().table.store(child, side_, 21, proven, -6, 6, NO_MOVE);
    best = NO_MOVE;
    EXPECT_EQ(orderMovesWithProbes(testWorker(), testWorker().moveLists[2], side_, count_, 2, best, -6, 6), 0);
    testEngine().table.clear();
    ++tested;
  }
  EXPECT_GT(tested, 3);
}

// Behind a hint, inner nodes key each move by the child's evaluation for the mover, plus the mobility
// term when it is close to the window: ((key - reference + 33) >> 1) * (17 - opponent's moves).
TEST_F(EndgameOrderingTest, KeysWithTheMobilityTerm) {
  int withTerm = 0;
  for (std::uint32_t seed = 1; seed < 40; ++seed) {
    if (!prepare(seed, 18, 22)) continue;
    const int alpha = -30, beta = 30;
    const int reference = side_ == WHITE ? beta : -alpha;
    std::map<int, int> expected;  // square -> key
    for (int i = 2; i <= count_; ++i) {
      EnginePosition child = childOf(i);
      int v = evaluate(child, testWorker().eval);
      std::int16_t key = static_cast<std::int16_t>(side_ == WHITE ? v : -v);
      if (key - reference > -17) {
        MoveListEntry replies[MOVE_LIST_SIZE];
        int n = 0;
        generateMoves(child, opponentOf(side_), replies, n, NO_MOVE);
        key = static_cast<std::int16_t>(key + ((key - reference + 33) >> 1) * (17 - n));
        ++withTerm;
      }
      expected[testWorker().moveLists[2][i].move.square] = key;
    }
    int first = testWorker().moveLists[2][1].move.square;
    int hint = first;
    ASSERT_EQ(orderMovesWithProbes(testWorker(), testWorker().moveLists[2], side_, count_, 2, hint, alpha, beta), 0);
    EXPECT_EQ(testWorker().moveLists[2][1].move.square, first);  // the hint keeps its place
    for (int i = 2; i <= count_; ++i) {
      const MoveListEntry& e = testWorker().moveLists[2][i];
      EXPECT_EQ(e.sortKey, expected[e.move.square]) << "seed " << seed;
      if (i > 2) {
        EXPECT_GE(testWorker().moveLists[2][i - 1].sortKey, e.sortKey);
      }
    }
  }
  EXPECT_GT(withTerm, 10);
}

// With the table off the endgame orders by one-ply evaluation and the table is never touched, while
// the solve stays exact.
TEST_F(EndgameOrderingTest, TableOffNeitherProbesNorStores) {
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    GameBoard b;
    if (!randomPlayedPosition(seed * 5, 10, b) || countLegalMoves(b, b.side) == 0) continue;
    testEngine().table.clear();
    testWorker().state.tableEnabled = 0;
    prepareEngine();
    int exact = referenceScore(b);
    startSearch(testWorker(), b, PHASE_ENDGAME, 12, &currentGame.stopRequested.atomicValue());
    testWorker().state.tableEnabled = 0;
    int move = NO_MOVE;
    // (a window of every final result: a wider one hands the root to the bitboard exact search)
    EXPECT_EQ(alphaBeta(testWorker(), b.side, 0, -MAX_FINAL_SCORE, MAX_FINAL_SCORE, move), exact) << seed;
    std::size_t buckets = testEngine().table.bucketCount();
    bool allZero = true;
    for (std::size_t k = 0; k < buckets && allZero; ++k) {
      const TTBucket& bucket = testEngine().table.table[k];
      allZero = bucket.entry[0].lock == 0 && bucket.entry[1].lock == 0 && bucket.entry[0].info == 0;
    }
    EXPECT_TRUE(allZero) << seed;
  }
}

}  // namespace
