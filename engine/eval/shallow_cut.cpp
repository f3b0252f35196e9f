#include "engine/eval/shallow_cut.h"

#include <cstdlib>

#include "engine/board/line_tables.h"
#include "engine/board/ply_stacks.h"
#include "engine/eval/evaluate.h"
#include "engine/eval/move_ordering.h"
#include "engine/eval/eval_worker.h"
#include "engine/eval/stage_weights.h"

namespace corvo {
CORVO_KERNEL_BEGIN

namespace {
// The win/loss/draw cut: only before the last eight empties, and only where neither the child nor its
// parent risks an X-square by more than this (a tuned value).
constexpr int WLD_CUT_DISCS = 56;
constexpr int X_SQUARE_RISK_LIMIT = 68;
}  // namespace

const std::uint8_t cutMargin[65] = {
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // 0–11
    14, 14, 14, 14, 14, 14, 14, 14, 14, 14,          // 12–21
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15,          // 22–31
    16, 16, 16, 16,                                  // 32–35
    17, 17, 17, 17, 17,                              // 36–40
    18, 18, 18,                                      // 41–43
    19, 20, 21, 22, 23, 24, 25, 26, 27,              // 44–52
    28, 28,                                          // 53–54
    29, 29, 29,                                      // 55–57
    30, 30, 30, 30, 30, 30, 30,                      // 58–64
};

int xSquareRisk(const EnginePosition& p, int colour, int threshold) {
  if (p.discCount < 35) return 0;
  // Which X-squares are occupied beside an empty corner the opponent cannot take along the diagonal.
  const int n = lineTables.xSafe[p.diagIndex[7]];
  const int m = lineTables.xSafe[p.antiIndex[7]];
  if (n == 0 && m == 0) return 0;
  // The X-square digits × 6561 as the edge + X-squares pattern adds them; the position's own stage
  // table, since the risk is how much the square weighs in the evaluation this position gets.
  const int x = colour * 6561;
  const std::uint8_t* a0 = stageWeights[stageOfDiscs[p.discCount <= 64 ? p.discCount : 64]].edgeX;
  auto delta = [a0](int line, int offset) { return a0[line + offset] - a0[line]; };
  const int b2 = lineTables.diagX[p.diagIndex[7]][0];
  const int g7 = lineTables.diagX[p.diagIndex[7]][1];
  const int b7 = lineTables.diagX[p.antiIndex[7]][0];
  const int g2 = lineTables.diagX[p.antiIndex[7]][1];
  // Each X-square on its two edges, at the place the edge pattern gives it (near end ×1, far ×3).
  if ((n & 1) && b2 != x && std::abs(delta(p.rowIndex[1], b2) + delta(p.colIndex[1], b2)) > threshold) return 1;
  if ((m & 1) && b7 != x && std::abs(delta(p.colIndex[1], 3 * b7) + delta(p.rowIndex[8], b7)) > threshold) return 1;
  if ((n & 2) && g7 != x && std::abs(delta(p.rowIndex[8], 3 * g7) + delta(p.colIndex[8], 3 * g7)) > threshold)
    return 1;
  if ((m & 2) && g2 != x && std::abs(delta(p.rowIndex[1], 3 * g2) + delta(p.colIndex[8], g2)) > threshold) return 1;
  return 0;
}

namespace {
int evaluateSlot(EvalWorker& w, int c) {
  int e;
  if (!orderedChildEval(w, c, w.lineMove[c], e)) e = evaluate(w.positions[c], w.eval);
  w.positions[c].staticEval = static_cast<std::int16_t>(e);
  return e;
}
}  // namespace

void shallowCutTest(EvalWorker& w, int c, int depth, int& value, int alpha, int beta) {
  // Win/loss/draw variant of the endgame solve.
  if (w.eval.wldPruning == 1 && w.eval.phase == PHASE_ENDGAME) {
    if (w.eval.wldFirst != 1 || w.positions[c].discCount >= WLD_CUT_DISCS) return;
    const int e0 = evaluateSlot(w, c);
    if (c < 3) return;
    const EnginePosition& child = w.positions[c];
    const int e1 = w.positions[c - 1].staticEval;
    const int e2 = w.positions[c - 2].staticEval;
    const int margin = w.eval.cutoffMargin;
    const bool noThreat = child.prevCornerThreat == NO_CORNER;
    if (e0 < -margin && e1 < -margin && e2 - 5 < -margin && (noThreat || child.sideToMove == BLACK) &&
        xSquareRisk(child, BLACK, X_SQUARE_RISK_LIMIT) == 0 &&
        xSquareRisk(w.positions[c - 1], BLACK, X_SQUARE_RISK_LIMIT) == 0) {
      value = -8;
    } else if (e0 > margin && e1 > margin && e2 + 5 > margin && (noThreat || child.sideToMove == WHITE) &&
               xSquareRisk(child, WHITE, X_SQUARE_RISK_LIMIT) == 0 &&
               xSquareRisk(w.positions[c - 1], WHITE, X_SQUARE_RISK_LIMIT) == 0) {
      value = 8;
    }
    return;
  }
  // The midgame cut, only in deep enough searches and below ply 6.
  if (w.eval.phase != PHASE_MIDGAME && w.eval.phase != PHASE_PREPASS) return;
  if (depth <= 8 || c <= 6) return;
  // Ply 7 only records its evaluation for the test at ply 8.
  if (c == 7) {
    evaluateSlot(w, 7);
    return;
  }
  const int e0 = evaluateSlot(w, c);
  const EnginePosition& child = w.positions[c];
  const int e1 = w.positions[c - 1].staticEval;
  const int margin = cutMargin[child.discCount <= 64 ? child.discCount : 64] + (c < 10 ? 2 : 0);
  const bool threat = child.prevCornerThreat != NO_CORNER;
  // High cut: both this child and its parent stand clearly above beta.
  if (e0 - margin >= beta && e1 - margin + 3 >= beta) {
    if (!(threat && child.sideToMove == BLACK) && xSquareRisk(child, WHITE, 42) == 0) {
      value = beta;
      return;
    }
  }
  // Low cut: both clearly below alpha.
  if (e0 + margin <= alpha && e1 + margin - 3 <= alpha) {
    if (threat && child.sideToMove == WHITE) {
      value = NO_VALUE;
    } else if (xSquareRisk(child, BLACK, 42) == 0) {
      value = alpha;
    } else {
      value = NO_VALUE;
    }
    return;
  }
  value = NO_VALUE;
}

CORVO_KERNEL_END
}  // namespace corvo
