// The search: agreement with plain minimax under its own leaf and game-end rules, the edge cases of
// its terminal scores, time checks and the stop flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/board/engine_position.h"
#include "engine/board/make_move.h"
#include "engine/board/move_generation.h"
#include "engine/board/ply_stacks.h"
#include "engine/eval/evaluate.h"
#include "engine/search/alpha_beta.h"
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

// The search's rules without pruning, ordering, probes or table: every move to depth d (a pass stays
// on its ply), leaves scored by the evaluation after the corner reply, game ends as the search scores
// them.
int leafValue(EnginePosition leaf, int side) {
  int v = evaluate(leaf, testWorker().eval);
  int corner = leaf.prevCornerThreat;
  if (corner != NO_CORNER && makeMoveAt(leaf, corner, opponentOf(side)) == 1) {
    int r = evaluate(leaf, testWorker().eval);
    v = side == WHITE ? std::min(v, r) : std::max(v, r);
  }
  return v;
}

int plainMinimax(const EnginePosition& pos, int side, int c, int d) {
  MoveListEntry list[MOVE_LIST_SIZE];
  int count = 0;
  generateMoves(pos, side, list, count, NO_MOVE);
  if (count == 0) {
    side = opponentOf(side);
    generateMoves(pos, side, list, count, NO_MOVE);
    if (count == 0) {
      if (pos.discCount - c + d >= 64) return finalScore(pos.discCount, pos.blackCount);
      return 2 * pos.blackCount <= pos.discCount ? 390 : -390;
    }
  }
  int best = side == WHITE ? -999999 : 999999;
  for (int i = 1; i <= count; ++i) {
    EnginePosition child = pos;
    makeMove(child, list[i].move, side);
    if (c >= 2 && child.blackCount == 0) return 400;
    if (c >= 2 && child.blackCount == child.discCount) return -400;
    if (child.discCount == 64) return finalScore(64, child.blackCount);
    int v = c == d ? leafValue(child, side) : plainMinimax(child, opponentOf(side), c + 1, d);
    best = side == WHITE ? std::max(best, v) : std::min(best, v);
  }
  return best;
}

class AlphaBetaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useRandomWeights(7);
    testEngine().table.clear();
  }
  void TearDown() override {
    currentGame.stopRequested.store(0);
    setProgressReport(testWorker(), nullptr);
    setClockSource(nullptr);
  }
  static int search(const GameBoard& b, int phase, int depth, int alpha, int beta, int& move) {
    startSearch(testWorker(), b, phase, depth, &currentGame.stopRequested.atomicValue());
    return alphaBeta(testWorker(), b.side, 0, alpha, beta, move);
  }
};

// With a window around every score, the midgame search returns the minimax value of its own leaf
// rules at depths 1-6, whatever the leaf threat probe, the ordering and the table cut off.
TEST_F(AlphaBetaTest, MidgameValueIsTheMinimaxValue) {
  int checked = 0;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    GameBoard b;
    if (!randomPlayedPosition(seed, 20 + static_cast<int>(seed % 30), b)) continue;
    if (countLegalMoves(b, b.side) == 0) continue;
    EnginePosition root;
    boardToPosition(b, root);
    int depth = 1 + static_cast<int>(seed % 5);
    int move = NO_MOVE;
    int v = search(b, PHASE_MIDGAME, depth, -99990, 99990, move);
    ASSERT_EQ(v, plainMinimax(root, b.side, 1, depth)) << "seed " << seed << " depth " << depth;
    // the best move is legal and reaches the value
    ASSERT_TRUE(isLegalMove(move % 8, move / 8, b, b.side));
    ++checked;
  }
  EXPECT_GT(checked, 40);
}

// A null window around the value fails high below it and low above it (fail-hard at the cutoff).
TEST_F(AlphaBetaTest, NullWindowsBracketTheValue) {
  for (std::uint32_t seed = 100; seed < 130; ++seed) {
    GameBoard b;
    if (!randomPlayedPosition(seed, 30, b) || countLegalMoves(b, b.side) == 0) continue;
    int move = NO_MOVE;
    int v = search(b, PHASE_MIDGAME, 4, -99990, 99990, move);
    testEngine().table.clear();
    move = NO_MOVE;
    EXPECT_EQ(search(b, PHASE_MIDGAME, 4, v - 2, v - 1, move), v - 1) << seed;
    testEngine().table.clear();
    move = NO_MOVE;
    int low = search(b, PHASE_MIDGAME, 4, v + 1, v + 2, move);
    EXPECT_LE(low, v + 1) << seed;
  }
}

// Neither side can move: the exact result when the horizon reaches a full board, else +390 / -390,
// and +390 for an early end with equal counts.
TEST_F(AlphaBetaTest, GameOverScores) {
  // four corners empty, each of their lines one colour from corner to corner: nobody can move
  std::string even(64, 'X');
  auto set = [&](int s, char c) { even[static_cast<std::size_t>(s)] = c; };
  for (int s : {0, 7, 56, 63}) set(s, '-');
  for (int i = 1; i <= 6; ++i) {
    set(i, 'O');           // row 1
    set(56 + i, 'O');      // row 8
    set(8 * i, 'O');       // column a
    set(8 * i + 7, 'X');   // column h
    set(9 * i, 'X');       // diagonal
    set(7 * i + 7, 'X');   // anti-diagonal
  }
  int white = 0;
  for (int s = 0; s < 64; ++s) white += even[static_cast<std::size_t>(s)] == 'O';
  for (int s = 0; s < 64 && white < 30; ++s) {  // balance the free squares
    bool onLine = s % 8 == 0 || s % 8 == 7 || s / 8 == 0 || s / 8 == 7 || s % 9 == 0 || (s % 7 == 0 && s > 0 && s < 63);
    if (!onLine && even[static_cast<std::size_t>(s)] == 'X') {
      set(s, 'O');
      ++white;
    }
  }
  GameBoard b = boardFromText(even, BLACK);
  ASSERT_EQ(countLegalMoves(b, BLACK) + countLegalMoves(b, WHITE), 0);
  ASSERT_EQ(countDiscs(b).black, 30);
  int move = NO_MOVE;
  EXPECT_EQ(search(b, PHASE_MIDGAME, 5, -999, 999, move), 0);    // 60 - 1 + 5 >= 64
  EXPECT_EQ(search(b, PHASE_MIDGAME, 4, -999, 999, move), 390);  // early end, a draw scores +390
  EXPECT_EQ(search(b, PHASE_ENDGAME, 4, -999, 999, move), 390);

  GameBoard mostlyWhite = boardFromText("-------X" + std::string(56, 'O'), WHITE);
  EXPECT_EQ(search(mostlyWhite, PHASE_MIDGAME, 8, -999, 999, move), finalScore(57, 1));
  EXPECT_EQ(search(mostlyWhite, PHASE_MIDGAME, 7, -999, 999, move), 390);
  GameBoard mostlyBlack = boardFromText("-------O" + std::string(56, 'X'), BLACK);
  EXPECT_EQ(search(mostlyBlack, PHASE_MIDGAME, 7, -999, 999, move), -390);
}

// A move that fills the board ends its node with the exact result; a root move that wipes the
// opponent out is scored by the game-end rule of the child, not as a wipe-out.
TEST_F(AlphaBetaTest, FullBoardAndRootWipeOut) {
  for (std::uint32_t seed = 1; seed < 400; ++seed) {
    GameBoard b = randomFilledPosition(seed, 1);
    if (countLegalMoves(b, b.side) == 0) continue;
    int move = NO_MOVE;
    int v = search(b, PHASE_MIDGAME, 3, -999, 999, move);
    GameBoard after = b;
    ASSERT_EQ(playMove(move % 8, move / 8, after, nullptr), 1);
    EXPECT_EQ(v, finalScore(64, countDiscs(after).black));
    break;
  }
  // BLACK c4 flips the only WHITE disc d4
  std::string s(64, '-');
  s[27] = 'O';
  s[28] = 'X';
  GameBoard wipe = boardFromText(s, BLACK);
  int move = NO_MOVE;
  EXPECT_EQ(search(wipe, PHASE_MIDGAME, 3, -999, 999, move), -390);
  EXPECT_EQ(move, 26);
  EXPECT_EQ(search(wipe, PHASE_ENDGAME, 63, -999, 999, move), finalScore(3, 3));
}

// With depth 1 the root list keeps generation order after the promoted hint; the hint is searched
// first and, on equal scores, stays the best move.
TEST_F(AlphaBetaTest, DepthOneSearchesTheHintFirst) {
  installFlatEvaluation();
  GameBoard b = startBoard();
  for (int hint : {19, 26, 37, 44}) {  // d3, c4, f5, e6: the four openings score alike
    int move = hint;
    search(b, PHASE_MIDGAME, 1, -999, 999, move);
    EXPECT_EQ(move, hint);
  }
}

// checkTime: no limit without a budget; the first root move stops at the budget, later ones at
// budget + extra.
TEST_F(AlphaBetaTest, CheckTimeByRootMove) {
  static std::int64_t now = 0;
  static const ClockSource fake{[] { return now; }, [](int ms) { now += ms; }};
  setClockSource(&fake);
  testWorker().state.startTime = 1000;
  now = 3500;  // 2.5 s elapsed
  struct Case {
    float budget;
    int rootMoveIndex;
    float extra;
    int expected;
  } cases[] = {{0, 1, 0, 0}, {2, 1, 5, ABORT_SCORE}, {2, 2, 1, 0}, {2, 2, 0.4f, ABORT_SCORE}, {3, 1, 0, 0}};
  for (const Case& c : cases) {
    testWorker().state.budget = c.budget;
    testWorker().state.rootMoveIndex = c.rootMoveIndex;
    EXPECT_EQ(checkTime(testWorker(), c.extra), c.expected) << c.budget << " " << c.rootMoveIndex << " " << c.extra;
  }
  testWorker().state.budget = 0;
}

std::uint64_t nodesAtStop = 0;
void stopNow(void*, int, int, std::int64_t) {
  currentGame.stopRequested.store(1);
  nodesAtStop = testWorker().state.nodeCount;
}

// Once the stop flag is set every node returns ABORT_SCORE at once, up to the root, in every phase.
TEST_F(AlphaBetaTest, StopFlagAbortsEveryNode) {
  GameBoard b;
  ASSERT_TRUE(randomPlayedPosition(5, 24, b));
  int move = NO_MOVE;
  currentGame.stopRequested.store(1);
  EXPECT_EQ(search(b, PHASE_MIDGAME, 6, -999, 999, move), ABORT_SCORE);
  EXPECT_EQ(testWorker().state.nodeCount, 0u);
  currentGame.stopRequested.store(0);

  setProgressReport(testWorker(), stopNow);
  for (int phase : {PHASE_MIDGAME, PHASE_ENDGAME}) {
    testEngine().table.clear();
    startSearch(testWorker(), b, phase, phase == PHASE_MIDGAME ? 12 : 26, &currentGame.stopRequested.atomicValue());
    testWorker().state.nextCheckAt = 5000;
    move = NO_MOVE;
    EXPECT_EQ(alphaBeta(testWorker(), b.side, 0, -6, 6, move), ABORT_SCORE);
    EXPECT_LT(testWorker().state.nodeCount - nodesAtStop, 64u) << phase;  // no node went on searching
    currentGame.stopRequested.store(0);
  }
}

}  // namespace
