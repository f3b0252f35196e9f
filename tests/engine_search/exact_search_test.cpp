// The bitboard exact search against the rules' brute force and against the line search it replaces.
#include <gtest/gtest.h>

#include "engine/board/ply_stacks.h"
#include "engine/search/alpha_beta.h"
#include "engine/search/exact_search.h"
#include "engine/search/search_driver.h"
#include "engine/search/search_state.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/position_text.h"
#include "game/rules.h"
#include "platform/clock.h"
#include "reference_minimax.h"
#include "search_fixture.h"
#include "tests/support/test_worker.h"

using namespace corvo;

namespace {

ExactSearchResult solveBoard(const GameBoard& b, int guess = 0) {
  prepareEngine();
  startSearch(testWorker(), b, PHASE_ENDGAME, 22, &currentGame.stopRequested.atomicValue());
  return exactSearch(testWorker(), testWorker().positions[0], b.side, NO_MOVE, guess);
}

// The score (WHITE's view) after side plays move on b.
int scoreAfter(const GameBoard& b, int move) {
  GameBoard child = b;
  playMove(move % 8, move / 8, child, nullptr);
  child.side = static_cast<std::uint8_t>(opponentOf(b.side));
  return referenceScore(child);
}

// Played-out and randomly filled positions (passes, early ends, unplayable squares) with up to 11
// empties, from guesses far on both sides: the bounds meet at the minimax score and the move reaches it.
TEST(ExactSearch, AgreesWithBruteForce) {
  testEngine().table.clear();
  int checked = 0;
  for (std::uint32_t seed = 1; seed <= 160; ++seed) {
    GameBoard b;
    const int empties = 4 + static_cast<int>(seed % 8);
    if (seed % 2) {
      if (!randomPlayedPosition(seed * 5, empties, b)) continue;
    } else {
      b = randomFilledPosition(seed, empties);
    }
    if (countLegalMoves(b, b.side) == 0) continue;
    const int exact = referenceScore(b);
    const ExactSearchResult r = solveBoard(b, seed % 3 == 0 ? 40 : seed % 3 == 1 ? -40 : 0);
    ASSERT_EQ(r.aborted, 0);
    ASSERT_EQ(r.lower, r.upper) << "seed " << seed;
    ASSERT_EQ(whiteScoreOfDiscs(r.lower, b.side), exact) << "seed " << seed;
    ASSERT_TRUE(r.move >= 0 && r.move < 64 && isLegalMove(r.move % 8, r.move / 8, b, b.side)) << "seed " << seed;
    EXPECT_EQ(scoreAfter(b, r.move), exact) << "seed " << seed;
    ++checked;
  }
  EXPECT_GT(checked, 120);
}

// The smallest endings, where the root's own move leaves one, two or no empty squares to the last
// empties' solver (a full board among them): random filled boards, both sides to move.
TEST(ExactSearch, SmallestEndingsAgreeWithBruteForce) {
  testEngine().table.clear();
  int checked = 0;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    const GameBoard b = randomFilledPosition(seed * 7, 1 + static_cast<int>(seed % 3));
    if (countLegalMoves(b, b.side) == 0) continue;
    const ExactSearchResult r = solveBoard(b, seed % 2 ? 20 : -20);
    ASSERT_EQ(r.aborted, 0);
    ASSERT_EQ(r.lower, r.upper) << "seed " << seed;
    ASSERT_EQ(whiteScoreOfDiscs(r.lower, b.side), referenceScore(b)) << "seed " << seed;
    ASSERT_TRUE(r.move >= 0 && r.move < 64 && isLegalMove(r.move % 8, r.move / 8, b, b.side)) << "seed " << seed;
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

// Deeper positions, where the table and the fastest-first ordering work: the same score as the
// alpha-beta line search run to the end with a window of every final result (the slow path), with
// and without the table entries of earlier solves; and the same again through alphaBeta's root
// with a wider window, which the exact search answers.
TEST(ExactSearch, AgreesWithTheLineSearch) {
  useRandomWeights(5);
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    GameBoard b;
    const int empties = 12 + static_cast<int>(seed % 3);
    if (!randomPlayedPosition(seed * 31, empties, b) || countLegalMoves(b, b.side) == 0) continue;
    if (seed % 2) testEngine().table.clear();
    const ExactSearchResult r = solveBoard(b);
    startSearch(testWorker(), b, PHASE_ENDGAME, empties + 2, &currentGame.stopRequested.atomicValue());
    int move = NO_MOVE;
    // (a window wider than every final result would hand the root to the exact search itself)
    const int slow = alphaBeta(testWorker(), b.side, 0, -MAX_FINAL_SCORE, MAX_FINAL_SCORE, move);
    EXPECT_EQ(whiteScoreOfDiscs(r.lower, b.side), slow) << "seed " << seed;
    EXPECT_EQ(r.lower, r.upper);
    startSearch(testWorker(), b, PHASE_ENDGAME, empties + 1, &currentGame.stopRequested.atomicValue());
    move = NO_MOVE;
    EXPECT_EQ(alphaBeta(testWorker(), b.side, 0, -3000, 3000, move), slow) << "seed " << seed;
    ASSERT_TRUE(move >= 0 && move < 64 && isLegalMove(move % 8, move / 8, b, b.side));
  }
}

// With the table switched off (the TABLE_ENABLED command) the exact search neither probes nor stores.
TEST(ExactSearch, TableOffLeavesTheTableAlone) {
  GameBoard b;
  ASSERT_TRUE(randomPlayedPosition(9, 13, b));
  prepareEngine();
  testEngine().table.clear();
  startSearch(testWorker(), b, PHASE_ENDGAME, 22, &currentGame.stopRequested.atomicValue());
  testWorker().state.tableEnabled = 0;
  const ExactSearchResult r = exactSearch(testWorker(), testWorker().positions[0], b.side, NO_MOVE, 0);
  testWorker().state.tableEnabled = 1;
  EXPECT_EQ(whiteScoreOfDiscs(r.lower, b.side), referenceScore(b));
  bool untouched = true;
  for (std::size_t k = 0; k < testEngine().table.bucketCount() && untouched; ++k) {
    untouched = testEngine().table.table[k].entry[0].lock == 0 && testEngine().table.table[k].entry[1].lock == 0;
  }
  EXPECT_TRUE(untouched);
}

// The window's switch reaches the search through its request: off, a whole move's search leaves the
// table as it found it; on, the same search fills it.
TEST(ExactSearch, TheRequestsTableSwitchReachesTheSearch) {
  GameBoard b;
  ASSERT_TRUE(randomPlayedPosition(9, 14, b));
  prepareEngine();
  for (const bool enabled : {false, true}) {
    testEngine().table.clear();
    SearchRequest q = searchRequest(b, 4, 20, THINK_PLAY);
    q.tableEnabled = enabled;
    const SearchResult r = computeMove(testWorker(), q);
    EXPECT_TRUE(r.exact);
    std::size_t used = 0;
    for (std::size_t k = 0; k < testEngine().table.bucketCount(); ++k)
      used += (testEngine().table.table[k].entry[0].lock != 0) + (testEngine().table.table[k].entry[1].lock != 0);
    EXPECT_EQ(used > 0, enabled) << used << " entries";
  }
}

// A set-up position can give the side to move more moves than a game reaches (35 here, 47 empties):
// the root orders every one of them, and a stop at once leaves the bounds open.
TEST(ExactSearch, RootWithMoreMovesThanGamesReach) {
  GameBoard b;
  ASSERT_TRUE(parsePositionText("-----X---OO-OXO--OX-XXX--OXO-O---O--OXO--XX--OX-XOO-XOO--------- X", b));
  ASSERT_GT(countLegalMoves(b, b.side), 32);
  prepareEngine();
  testEngine().table.clear();
  startSearch(testWorker(), b, PHASE_ENDGAME, 22, &currentGame.stopRequested.atomicValue());
  currentGame.stopRequested.store(1);
  const ExactSearchResult r = exactSearch(testWorker(), testWorker().positions[0], b.side, NO_MOVE, 0);
  currentGame.stopRequested.store(0);
  EXPECT_EQ(r.aborted, 1);
  EXPECT_EQ(r.lower, -64);
  EXPECT_EQ(r.upper, 64);
}

std::int64_t steppingNow = 0;
const ClockSource steppingClock{[] { return steppingNow += 1000; }, [](int ms) { steppingNow += ms; }};

// A search that runs out of time reports bounds that hold: lower <= score <= upper, and a move only
// when it reaches lower; from a first guess of 0 and from guesses far to either side (as a midgame
// value can be).
TEST(ExactSearch, StoppedSearchKeepsProvenBounds) {
  setClockSource(&steppingClock);
  int stopped = 0;
  for (std::uint32_t seed = 1; seed <= 24; ++seed) {
    const int guess = seed <= 8 ? 0 : seed <= 16 ? 40 : -40;
    GameBoard b;
    if (!randomPlayedPosition(seed * 3, 11, b) || countLegalMoves(b, b.side) == 0) continue;
    testEngine().table.clear();
    prepareEngine();
    startSearch(testWorker(), b, PHASE_ENDGAME, 13, &currentGame.stopRequested.atomicValue());
    testWorker().state.budget = 0.5f;  // every clock reading is a second later: the second root move stops it
    testWorker().state.startTime = steppingNow;
    const ExactSearchResult r = exactSearch(testWorker(), testWorker().positions[0], b.side, NO_MOVE, guess);
    const int exact = referenceScore(b);
    const int forMover = (b.side == WHITE ? exact : -exact) / 3;
    EXPECT_LE(r.lower, forMover) << "seed " << seed;
    EXPECT_GE(r.upper, forMover) << "seed " << seed;
    if (r.move != NO_MOVE) {
      EXPECT_GE((b.side == WHITE ? 1 : -1) * scoreAfter(b, r.move) / 3, r.lower);
    }
    stopped += r.aborted;
  }
  setClockSource(nullptr);
  EXPECT_GT(stopped, 0);
}

}  // namespace
