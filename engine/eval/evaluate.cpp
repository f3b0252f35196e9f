#include "engine/eval/evaluate.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "engine/board/line_tables.h"
#include "engine/eval/eval_settings.h"
#include "engine/eval/stage_weights.h"
#include "engine/eval/training_sample.h"
#include "engine/search/search_state.h"
#include "game/current_game.h"
#include "game/lcg_random.h"


namespace {
// What the edge patterns need from one 8-square line, by its base-3 index: as an edge, the 2×5 corner
// pattern digits d1…d5 (d1 least significant) and d8…d4 (d8 least significant); as the line beside an
// edge, the same two and its positions 3…6 (the quiet pattern's upper digits) and its X-squares at
// positions 2 and 7 (d2 + 3 × d7). 26 KB in all, warm in cache more often than the quiet and touched
// edge records and X-square table of line_tables.h (130 KB) it stands in for.
struct EdgeDigits {
  std::uint8_t low, high, middle, xPair;
};
struct EdgeDigitTable {
  EdgeDigits line[EIGHT_TABLE_SIZE];
};
constexpr EdgeDigitTable makeEdgeDigitTable() {
  EdgeDigitTable t{};
  for (int i = 0; i < 6561; ++i) {
    int d[9] = {};
    for (int p = 1, v = i; p <= 8; ++p, v /= 3) d[p] = v % 3;
    int low = 0, high = 0;
    for (int k = 4; k >= 0; --k) low = 3 * low + d[1 + k], high = 3 * high + d[8 - k];
    t.line[i] = {static_cast<std::uint8_t>(low), static_cast<std::uint8_t>(high),
                 static_cast<std::uint8_t>(d[3] + 3 * d[4] + 9 * d[5] + 27 * d[6]),
                 static_cast<std::uint8_t>(d[2] + 3 * d[7])};
  }
  return t;
}
constexpr EdgeDigitTable edgeDigits = makeEdgeDigitTable();

// Per disc count byte, the block of its stage record and that record's side terms for the count's
// parity (index by 2 × WHITE to move). All 256 counts, so that no clamp stands before the loads that
// every table read waits for; past 64 they are those of 64.
struct StageEntry {
  const std::uint8_t* block;
  const std::int32_t* sideTerms;
};
struct StageEntries {
  StageEntry entry[256];
};
constexpr StageEntries makeStageEntries() {
  StageEntries b{};
  for (int n = 0; n < 256; ++n) {
    const int discs = n <= 64 ? n : 64;
    const int record = stageOfDiscs[discs];
    b.entry[n] = {weightsBuffer + record * WEIGHTS_BLOCK_BYTES, stageWeights[record].sideTerms + ((n & 1) == 0 ? 1 : 0)};
  }
  return b;
}
constinit const StageEntries stageEntries = makeStageEntries();

constexpr std::size_t EDGE_X = offsetof(WeightsBlock, edgeX);
constexpr std::size_t EDGE_QUIET = offsetof(WeightsBlock, edgeQuiet);
constexpr std::size_t CORNER_2X5 = offsetof(WeightsBlock, corner2x5);
constexpr std::size_t CORNER_3X3 = offsetof(WeightsBlock, corner3x3);
constexpr std::size_t LINE36 = offsetof(WeightsBlock, line36);
constexpr std::size_t LINE45 = offsetof(WeightsBlock, line45);
constexpr std::size_t DIAG8 = offsetof(WeightsBlock, diag8);
constexpr std::size_t DIAG7 = offsetof(WeightsBlock, diag7);
constexpr std::size_t DIAG6 = offsetof(WeightsBlock, diag6);
constexpr std::size_t DIAG5 = offsetof(WeightsBlock, diag5);

// Where edgeTouched[k] lies in the four flags read as one word.
constexpr unsigned flagShift(int k) { return 8 * (std::endian::native == std::endian::little ? k : 3 - k); }

// One edge in quarter points, less 256 for a touched edge's two extra biased bytes. A touched edge reads
// the edge + X-squares pattern and both 2×5 corner patterns; an untouched one has its corners and
// X-squares empty, so the quiet pattern's edge positions 2…7 are the edge index / 3. (A branch-free
// form that loads the corner bytes every time measured slower: the loads, not the jumps, bound it.)
inline int edgeScore(const std::uint8_t* w, bool touched, unsigned edgeLine, unsigned secondLine) {
  const EdgeDigits s = edgeDigits.line[secondLine];
  if (!touched) return w[EDGE_QUIET + edgeLine / 3 + 729u * s.middle];
  const EdgeDigits e = edgeDigits.line[edgeLine];
  return w[EDGE_X + edgeLine + 6561u * s.xPair] + w[CORNER_2X5 + 243u * s.high + e.high] +
         w[CORNER_2X5 + 243u * s.low + e.low] - 256;
}
}  // namespace

int patternEval(const EnginePosition& p) {
  // The stage's block: every table at a fixed offset from one pointer.
  const StageEntry& stage = stageEntries.entry[p.discCount];
  const std::uint8_t* w = stage.block;

  // The four edges first: their reads wait on the digit table, so they start before the independent
  // line reads (the touched flags in one load: a load per flag cost more). Then the corners.
  std::uint32_t touched;
  std::memcpy(&touched, p.edgeTouched, sizeof touched);
  auto flag = [touched](int k) { return (touched & (0xFFu << flagShift(k))) != 0; };
  // Starts at the bias of the 8 edge and corner bytes every position has, in quarter points.
  int s2 = -4 * 8 * 32;
  s2 += edgeScore(w, flag(0), p.rowIndex[1], p.rowIndex[2]);  // row 1, beside it row 2
  s2 += edgeScore(w, flag(1), p.rowIndex[8], p.rowIndex[7]);  // row 8
  s2 += edgeScore(w, flag(2), p.colIndex[1], p.colIndex[2]);  // column a
  s2 += edgeScore(w, flag(3), p.colIndex[8], p.colIndex[7]);  // column h

  s2 += w[CORNER_3X3 + p.cornerIndex[0]] + w[CORNER_3X3 + p.cornerIndex[1]] + w[CORNER_3X3 + p.cornerIndex[2]] +
           w[CORNER_3X3 + p.cornerIndex[3]];

  // Parity and tempo, then the 22 line weights (own indices, no line base).
  int s1 = stage.sideTerms[p.sideToMove == WHITE ? 2 : 0];
  s1 += w[LINE36 + p.rowIndex[3]] + w[LINE36 + p.rowIndex[6]] + w[LINE36 + p.colIndex[3]] + w[LINE36 + p.colIndex[6]];
  s1 += w[LINE45 + p.rowIndex[4]] + w[LINE45 + p.rowIndex[5]] + w[LINE45 + p.colIndex[4]] + w[LINE45 + p.colIndex[5]];
  s1 += w[DIAG8 + p.diagIndex[7]] + w[DIAG8 + p.antiIndex[7]];
  s1 += w[DIAG7 + p.diagIndex[6]] + w[DIAG7 + p.diagIndex[8]] + w[DIAG7 + p.antiIndex[6]] + w[DIAG7 + p.antiIndex[8]];
  s1 += w[DIAG6 + p.diagIndex[5]] + w[DIAG6 + p.diagIndex[9]] + w[DIAG6 + p.antiIndex[5]] + w[DIAG6 + p.antiIndex[9]];
  s1 += w[DIAG5 + p.diagIndex[4]] + w[DIAG5 + p.diagIndex[10]] + w[DIAG5 + p.antiIndex[4]] + w[DIAG5 + p.antiIndex[10]];

  // Scale both sums to points, the edge sum rounded down (it holds its own bias), and remove the bias
  // of the 22 line bytes.
  return (s1 + 8) / 16 + ((s2 + 2) >> 2) - 22 * 8;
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
  // Sampling tested first, so that the plain case ends in a jump to patternEval and keeps no frame.
  if (evalSettings.samplingMode.load(std::memory_order_relaxed)) [[unlikely]]
    return sampleTrainingPosition(p, patternEval(p));
  return patternEval(p);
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
