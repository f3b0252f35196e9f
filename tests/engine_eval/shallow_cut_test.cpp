#include <vector>

#include <gtest/gtest.h>

#include "engine/board/ply_stacks.h"
#include "engine/eval/evaluate.h"
#include "engine/eval/shallow_cut.h"
#include "engine/eval/stage_weights.h"
#include "engine/search/search_state.h"
#include "tests/engine_eval/eval_fixture.h"
#include "tests/engine_eval/test_worker.h"

using namespace corvo;

namespace {
constexpr std::int16_t UNTOUCHED = 12345;

// 40 discs; BLACK on b2 beside an empty a1 that WHITE cannot take along the diagonal (c3 is BLACK too,
// d4 empty), so the X-square is "safe" and its weight alone decides the risk.
const char* const X_BOARD =
    "..OOOO.."
    ".XOOOO.."
    "XOX.XXOO"
    "XOX.OOXO"
    "XOOXOOXO"
    "XOOOXXO."
    "..XXOX.."
    "..OOXXX.";

int cutDepth = 0;  // the target depth the tests' searches run at

void setSearch(int phase, unsigned depth) {
  testWorker().eval.phase = phase;
  cutDepth = static_cast<int>(depth);
  testWorker().eval.wldPruning = 0;
  testWorker().eval.wldFirst = 0;
}

// Fills slots c − 2…c with copies of one position and presets their staticEval.
void fillSlots(const EnginePosition& p, int c, int e1, int e2) {
  testWorker().positions[c] = p;
  testWorker().positions[c].staticEval = UNTOUCHED;
  testWorker().positions[c - 1] = p;
  testWorker().positions[c - 1].staticEval = static_cast<std::int16_t>(e1);
  testWorker().positions[c - 2] = p;
  testWorker().positions[c - 2].staticEval = static_cast<std::int16_t>(e2);
}
}  // namespace

// The margin table by disc count.
TEST(ShallowCut, MarginTable) {
  const int cases[][2] = {{0, 13}, {11, 13}, {12, 14}, {21, 14}, {22, 15}, {31, 15}, {32, 16}, {35, 16},
                          {36, 17}, {40, 17}, {41, 18}, {43, 18}, {44, 19}, {48, 23}, {52, 27}, {53, 28},
                          {54, 28}, {55, 29}, {57, 29}, {58, 30}, {64, 30}};
  for (const auto& c : cases) EXPECT_EQ(cutMargin[c[0]], c[1]) << c[0];
}

// Shallow plies, shallow searches and other phases leave the value and every staticEval alone.
TEST(ShallowCut, NothingBelowItsPliesOrDepths) {
  useWeights(uniformWeights(200));
  const EnginePosition p = positionOf(boardFromText(X_BOARD, WHITE));
  struct Case {
    int phase;
    unsigned depth;
    int c;
  };
  const Case cases[] = {{PHASE_MIDGAME, 12, 6}, {PHASE_MIDGAME, 12, 3}, {PHASE_MIDGAME, 8, 9},
                        {PHASE_PREPASS, 8, 12}, {PHASE_SHALLOW, 20, 12}, {PHASE_ENDGAME, 20, 12}};
  for (const Case& k : cases) {
    setSearch(k.phase, k.depth);
    fillSlots(p, k.c, 0, 0);
    int value = NO_VALUE;
    shallowCutTest(testWorker(), k.c, cutDepth, value, -100, 100);
    EXPECT_EQ(value, NO_VALUE);
    EXPECT_EQ(testWorker().positions[k.c].staticEval, UNTOUCHED);
  }
  setSearch(PHASE_MIDGAME, 0);
}

// Ply 7 only stores its evaluation; deeper plies cut to beta or alpha when both evaluations clear the
// margin, and not when the parent's does not.
TEST(ShallowCut, MidgameCutsOnBothEvaluations) {
  useWeights(uniformWeights(128));
  // Neutral weights: every evaluation is 0; the position has no corner threat and no X-square risk.
  const EnginePosition p = positionOf(randomGameBoards(1, 1)[24]);
  ASSERT_EQ(evaluate(p, testWorker().eval), 0);
  const int margin = cutMargin[p.discCount];
  setSearch(PHASE_MIDGAME, 12);

  fillSlots(p, 7, 500, 500);
  int value = NO_VALUE;
  shallowCutTest(testWorker(), 7, cutDepth, value, -1000, -900);
  EXPECT_EQ(value, NO_VALUE);
  EXPECT_EQ(testWorker().positions[7].staticEval, 0);

  struct Case {
    int c, e1, alpha, beta, expected;
  };
  const Case cases[] = {
      {12, 0, -100, -margin, -margin},       // e0 − M ≥ beta and e1 − M + 3 ≥ beta: beta
      {12, 0, -100, -margin + 1, NO_VALUE},  // the child just short
      {12, -4, -100, -margin, NO_VALUE},     // the parent short of its allowance of 3
      {12, -3, -100, -margin, -margin},
      {12, 0, margin, 100, margin},          // low cut: alpha
      {12, 3, margin, 100, margin},
      {12, 4, margin, 100, NO_VALUE},
      {9, 0, -100, -margin, NO_VALUE},       // below ply 10 the margin grows by 2
      {9, 0, -100, -margin - 2, -margin - 2},
  };
  for (const Case& k : cases) {
    fillSlots(p, k.c, k.e1, 0);
    value = NO_VALUE;
    shallowCutTest(testWorker(), k.c, cutDepth, value, k.alpha, k.beta);
    EXPECT_EQ(value, k.expected) << "ply " << k.c << " e1 " << k.e1 << " window " << k.alpha << " " << k.beta;
    EXPECT_EQ(testWorker().positions[k.c].staticEval, 0);
  }
  setSearch(PHASE_MIDGAME, 0);
}

// A corner the side to move may take blocks the cut in its favour: no high cut with BLACK to move, no
// low cut with WHITE to move.
TEST(ShallowCut, CornerThreatBlocksTheCut) {
  useWeights(uniformWeights(128));
  EnginePosition p = positionOf(randomGameBoards(1, 1)[24]);
  const int margin = cutMargin[p.discCount];
  setSearch(PHASE_MIDGAME, 12);
  p.prevCornerThreat = 0;
  const struct {
    int side, alpha, beta, expected;
  } cases[] = {{BLACK, -100, -margin, NO_VALUE}, {WHITE, -100, -margin, -margin},
               {WHITE, margin, 100, NO_VALUE},   {BLACK, margin, 100, margin}};
  for (const auto& k : cases) {
    p.sideToMove = static_cast<std::uint8_t>(k.side);
    fillSlots(p, 12, 0, 0);
    int value = NO_VALUE;
    shallowCutTest(testWorker(), 12, cutDepth, value, k.alpha, k.beta);
    EXPECT_EQ(value, k.expected) << k.side << " " << k.alpha << " " << k.beta;
  }
  setSearch(PHASE_MIDGAME, 0);
}

// The win/loss/draw variant answers ±8 when three evaluations in a row clear the solve's margin, and
// only in the first pass, below 56 discs and from ply 3 on.
TEST(ShallowCut, WinLossDrawVariant) {
  useWeights(uniformWeights(100));
  const EnginePosition p = positionOf(randomGameBoards(1, 1)[24]);
  const int e0 = evaluate(p, testWorker().eval);
  ASSERT_LT(e0, -60);
  const struct {
    int c, first, e1, e2, expected;
  } cases[] = {{5, 1, -60, -46, -8}, {5, 1, -60, -44, NO_VALUE}, {5, 1, -50, -60, NO_VALUE},
               {5, 0, -60, -60, NO_VALUE}, {2, 1, -60, -60, NO_VALUE}};
  for (const auto& k : cases) {
    setSearch(PHASE_ENDGAME, 20);
    testWorker().eval.wldPruning = 1;
    testWorker().eval.wldFirst = k.first;
    testWorker().eval.cutoffMargin = 50;
    testWorker().positions[k.c] = p;
    testWorker().positions[k.c].staticEval = UNTOUCHED;
    testWorker().positions[k.c - 1].staticEval = static_cast<std::int16_t>(k.e1);
    if (k.c >= 2) testWorker().positions[k.c - 2].staticEval = static_cast<std::int16_t>(k.e2);
    int value = NO_VALUE;
    shallowCutTest(testWorker(), k.c, cutDepth, value, -1, 1);
    EXPECT_EQ(value, k.expected) << k.c << " " << k.e1 << " " << k.e2;
    EXPECT_EQ(testWorker().positions[k.c].staticEval, k.first ? e0 : UNTOUCHED);
  }
  // The mirror case for WHITE.
  useWeights(uniformWeights(156));
  const int w0 = evaluate(p, testWorker().eval);
  ASSERT_GT(w0, 60);
  setSearch(PHASE_ENDGAME, 20);
  testWorker().eval.wldPruning = 1;
  testWorker().eval.wldFirst = 1;
  testWorker().eval.cutoffMargin = 50;
  fillSlots(p, 5, 60, 46);
  int value = NO_VALUE;
  shallowCutTest(testWorker(), 5, cutDepth, value, -1, 1);
  EXPECT_EQ(value, 8);
  setSearch(PHASE_MIDGAME, 0);
}

namespace {
// edgeX weights where an X-square of the given colour next to position 1 adds delta.
std::vector<std::uint8_t> xWeights(int colour, int delta, bool lateStagesOnly) {
  std::vector<std::uint8_t> file = uniformWeights(128);
  for (int k = lateStagesOnly ? 2 : 0; k < LOADED_STAGES; ++k) {
    std::uint8_t* edgeX = file.data() + k * WEIGHTS_BLOCK_BYTES + offsetof(WeightsBlock, edgeX);
    for (int i = 0; i < 59049; ++i)
      if ((i / 6561) % 3 == colour) edgeX[i] = static_cast<std::uint8_t>(128 + delta);
  }
  return file;
}
}  // namespace

// The risk: an occupied X-square of the other colour beside an untakeable empty corner whose weight on
// its two edges exceeds the threshold; positions below 35 discs carry none.
TEST(XSquareRisk, WeightOfTheXSquare) {
  const EnginePosition p = positionOf(boardFromText(X_BOARD, WHITE));
  ASSERT_EQ(p.discCount, 47);
  useWeights(xWeights(BLACK, 36, false));  // b2 adds 36 on row 1 and 36 on column a
  EXPECT_EQ(xSquareRisk(p, WHITE, 71), 1);
  EXPECT_EQ(xSquareRisk(p, WHITE, 72), 0);
  EXPECT_EQ(xSquareRisk(p, BLACK, 0), 0);  // the X-square is BLACK's own
  useWeights(uniformWeights(128));
  EXPECT_EQ(xSquareRisk(p, WHITE, 0), 0);

  GameBoard small = boardFromText(X_BOARD, WHITE);
  for (int s = 32; s < 64; ++s) small.squares[s] = EMPTY;
  useWeights(xWeights(BLACK, 36, false));
  EXPECT_EQ(xSquareRisk(positionOf(small), WHITE, 0), 0);
}

// The risk is read from the edgeX table of the position's own stage (47 discs: record 6, between the
// loaded stages 2 and 3), not from the opening stage's.
TEST(XSquareRisk, ReadsThePositionsStage) {
  const EnginePosition p = positionOf(boardFromText(X_BOARD, WHITE));
  ASSERT_EQ(stageOfDiscs[p.discCount], 6);
  useWeights(xWeights(BLACK, 36, true));
  EXPECT_EQ(xSquareRisk(p, WHITE, 42), 1);
}
