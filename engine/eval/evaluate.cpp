#include "engine/eval/evaluate.h"

#include "engine/board/line_tables.h"
#include "engine/eval/eval_settings.h"
#include "engine/eval/stage_weights.h"
#include "engine/eval/training_sample.h"
#include "engine/search/search_state.h"
#include "game/current_game.h"
#include "game/lcg_random.h"


int patternEval(const EnginePosition& p) {
  const LineTables& t = lineTables;
  // The stage record.
  const StageWeights& w = stageWeights[stageOfDiscs[p.discCount <= 64 ? p.discCount : 64]];

  // Parity and tempo, then the 22 line weights (own indices, no line base).
  const int whiteToMove = p.sideToMove == WHITE ? 1 : 0;
  const int evenDiscs = (p.discCount & 1) == 0 ? 1 : 0;
  int s1 = w.sideTerms[2 * whiteToMove + evenDiscs];
  s1 += w.line36[p.rowIndex[3]] + w.line36[p.rowIndex[6]] + w.line36[p.colIndex[3]] + w.line36[p.colIndex[6]];
  s1 += w.line45[p.rowIndex[4]] + w.line45[p.rowIndex[5]] + w.line45[p.colIndex[4]] + w.line45[p.colIndex[5]];
  s1 += w.diag8[p.diagIndex[7]] + w.diag8[p.antiIndex[7]];
  s1 += w.diag7[p.diagIndex[6]] + w.diag7[p.diagIndex[8]] + w.diag7[p.antiIndex[6]] + w.diag7[p.antiIndex[8]];
  s1 += w.diag6[p.diagIndex[5]] + w.diag6[p.diagIndex[9]] + w.diag6[p.antiIndex[5]] + w.diag6[p.antiIndex[9]];
  s1 += w.diag5[p.diagIndex[4]] + w.diag5[p.diagIndex[10]] + w.diag5[p.antiIndex[4]] + w.diag5[p.antiIndex[10]];

  // Corners, then the four edges. An untouched edge has its corners and X-squares empty, so the
  // quiet pattern's inner positions are all that vary; a touched edge reads the edge + X-squares
  // pattern and both 2×5 corner patterns.
  int s2 = w.corner3x3[p.cornerIndex[0]] + w.corner3x3[p.cornerIndex[1]] + w.corner3x3[p.cornerIndex[2]] +
           w.corner3x3[p.cornerIndex[3]];
  int bias = 0;
  const std::int16_t* mainDiag = t.diagX[p.diagIndex[7]];  // [0] b2, [1] g7
  const std::int16_t* antiDiag = t.diagX[p.antiIndex[7]];  // [0] b7, [1] g2
  auto edge = [&](bool touched, int edgeLine, int secondLine, int xNear, int xFar) {
    if (!touched) {
      s2 += w.edgeQuiet[t.quietEdge[secondLine].secondMiddle + t.quietEdge[edgeLine].inner];
      return;
    }
    const TouchedEdgeIndex& e = t.touchedEdge[edgeLine];
    const TouchedEdgeIndex& second = t.touchedEdge[secondLine];
    s2 += w.edgeX[edgeLine + xNear + 3 * xFar] + w.corner2x5[second.high243 + e.high] +
          w.corner2x5[second.low243 + e.low];
    bias += 64;
  };
  edge(p.edgeTouched[0], p.rowIndex[1], p.rowIndex[2], mainDiag[0], antiDiag[1]);  // row 1: b2, g2
  edge(p.edgeTouched[1], p.rowIndex[8], p.rowIndex[7], antiDiag[0], mainDiag[1]);  // row 8: b7, g7
  edge(p.edgeTouched[2], p.colIndex[1], p.colIndex[2], mainDiag[0], antiDiag[0]);  // column a: b2, b7
  edge(p.edgeTouched[3], p.colIndex[8], p.colIndex[7], antiDiag[1], mainDiag[1]);  // column h: g2, g7

  // Scale both sums to points and remove the byte bias (22 line bytes and 8 or 10 edge/corner bytes).
  return (s1 + 8) / 16 + (s2 + 2) / 4 - bias - 432;
}

int evaluate(const EnginePosition& p) {
  // Wipe-outs.
  if (p.blackCount == 0) return 400;
  if (p.blackCount == p.discCount) return -400;
  // The weak brains play their own evaluation in the midgame only.
  if (searchState.phase == PHASE_MIDGAME) {
    const int brain = currentGame.brain.load(std::memory_order_relaxed);
    if (brain == BRAIN_GREEDY) return greedyEval(p);
    if (brain == BRAIN_RANDOM_MAX) return randomMaxEval(p);
  }
  const int score = patternEval(p);
  if (evalSettings.samplingMode.load(std::memory_order_relaxed)) return sampleTrainingPosition(p, score);
  return score;
}

bool evaluationIsRepeatable() {
  if (evalSettings.samplingMode.load(std::memory_order_relaxed)) return false;
  return searchState.phase != PHASE_MIDGAME || currentGame.brain.load(std::memory_order_relaxed) != BRAIN_RANDOM_MAX;
}

int greedyEval(const EnginePosition& p) {
  const LineTables& t = lineTables;
  int v = t.xScore[p.diagIndex[7]] + t.xScore[p.antiIndex[7]];
  v += t.edgeScore[p.colIndex[8]] + t.edgeScore[p.colIndex[1]] + t.edgeScore[p.rowIndex[8]] + t.edgeScore[p.rowIndex[1]];
  for (int k = 7; k >= 2; --k) v += t.mobilityScore[p.colIndex[k]] + t.mobilityScore[p.rowIndex[k]];
  return v;
}

int randomMaxEval(const EnginePosition& p) {
  const LineTables& t = lineTables;
  int v = t.edgeScore[p.rowIndex[1]] + t.edgeScore[p.rowIndex[8]] + t.edgeScore[p.colIndex[1]] + t.edgeScore[p.colIndex[8]];
  for (int k = 7; k >= 2; --k) v += t.discScore[p.rowIndex[k]];
  return v + (threadRandom() & 31) - 15;
}
