#include "engine/eval/evaluate.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "engine/board/line_tables.h"
#include "engine/eval/stage_weights.h"
#include "engine/eval/training_sample.h"
#include "game/current_game.h"
#include "game/lcg_random.h"

namespace corvo {
// The weights' own storage (stage_weights.cpp), named here alone: the stage table below is built from
// its addresses when the program is linked, which the read-only views declared for everyone else
// cannot give.
extern std::uint8_t weightsStorage[WEIGHTS_BUFFER_BYTES];
extern StageWeights stageStorage[STAGE_RECORDS];

CORVO_KERNEL_BEGIN


namespace {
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
    b.entry[n] = {weightsStorage + record * WEIGHTS_BLOCK_BYTES, stageStorage[record].sideTerms + ((n & 1) == 0 ? 1 : 0)};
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

// Each 16-bit index is read on its own, straight into the table read's address: taking four out of one
// 64-bit load cost three instructions an index, and an evaluation is as bound by its instructions as by
// its loads (180 instructions and 54 loads that way, 133 and 77 this way).

// One edge in quarter points, less 256 for a touched edge's two extra biased bytes. A touched edge reads
// the edge + X-squares pattern and both 2×5 corner patterns; an untouched one the quiet pattern. (A
// branch-free form that loads the corner bytes every time measured slower: the loads, not the jumps,
// bound it.)
inline int edgeScore(const std::uint8_t* w, const EnginePosition& p, bool touched, int k) {
  if (!touched) return w[EDGE_QUIET + p.edgeIndex[4 * k + EDGE_QUIET_LANE]];
  const std::uint16_t* e = p.edgeIndex + 4 * k;
  return w[EDGE_X + e[EDGE_X_LANE]] + w[CORNER_2X5 + e[CORNER_HIGH_LANE]] + w[CORNER_2X5 + e[CORNER_LOW_LANE]] - 256;
}
}  // namespace

int patternEval(const EnginePosition& p) {
  // The stage's block: every table at a fixed offset from one pointer.
  const StageEntry& stage = stageEntries.entry[p.discCount];
  const std::uint8_t* w = stage.block;

  // The four edges first, then the corners (the touched flags in one load: a load per flag cost more).
  std::uint32_t touched;
  std::memcpy(&touched, p.edgeTouched, sizeof touched);
  auto flag = [touched](int k) { return (touched & (0xFFu << flagShift(k))) != 0; };
  // Starts at the bias of the 8 edge and corner bytes every position has, in quarter points.
  int s2 = -4 * 8 * 32;
  s2 += edgeScore(w, p, flag(0), 0);
  s2 += edgeScore(w, p, flag(1), 1);
  s2 += edgeScore(w, p, flag(2), 2);
  s2 += edgeScore(w, p, flag(3), 3);
  const std::uint16_t* corner = p.cornerIndex;
  s2 += w[CORNER_3X3 + corner[0]] + w[CORNER_3X3 + corner[1]] + w[CORNER_3X3 + corner[2]] + w[CORNER_3X3 + corner[3]];

  // Parity and tempo, then the 22 line weights (own indices, no line base): rows and columns 3…6, the
  // diagonals and anti-diagonals 4…10 (7 in both words).
  int s1 = stage.sideTerms[p.sideToMove == WHITE ? 2 : 0];
  const std::uint16_t* row = p.rowIndex + 3;
  const std::uint16_t* col = p.colIndex + 3;
  s1 += w[LINE36 + row[0]] + w[LINE36 + row[3]] + w[LINE36 + col[0]] + w[LINE36 + col[3]];
  s1 += w[LINE45 + row[1]] + w[LINE45 + row[2]] + w[LINE45 + col[1]] + w[LINE45 + col[2]];
  const std::uint16_t* diagLow = p.diagIndex + 4;
  const std::uint16_t* diagHigh = p.diagIndex + 7;
  const std::uint16_t* antiLow = p.antiIndex + 4;
  const std::uint16_t* antiHigh = p.antiIndex + 7;
  s1 += w[DIAG8 + diagHigh[0]] + w[DIAG8 + antiHigh[0]];
  s1 += w[DIAG7 + diagLow[2]] + w[DIAG7 + diagHigh[1]] + w[DIAG7 + antiLow[2]] + w[DIAG7 + antiHigh[1]];
  s1 += w[DIAG6 + diagLow[1]] + w[DIAG6 + diagHigh[2]] + w[DIAG6 + antiLow[1]] + w[DIAG6 + antiHigh[2]];
  s1 += w[DIAG5 + diagLow[0]] + w[DIAG5 + diagHigh[3]] + w[DIAG5 + antiLow[0]] + w[DIAG5 + antiHigh[3]];

  // Scale both sums to points, the edge sum rounded down (it holds its own bias), and remove the bias
  // of the 22 line bytes.
  return (s1 + 8) / 16 + ((s2 + 2) >> 2) - 22 * 8;
}

CORVO_KERNEL_ENTRY(evaluate)
int evaluate(const EnginePosition& p, const EvalState& state) {
  CORVO_DISPATCH(evaluate, p, state);
  // Wipe-outs.
  if (p.blackCount == 0) return WIPEOUT_SCORE;
  if (p.blackCount == p.discCount) return -WIPEOUT_SCORE;
  // The weak brains play their own evaluation in the midgame only.
  if (state.phase == PHASE_MIDGAME) {
    const int brain = state.brain;
    if (brain == BRAIN_GREEDY) return greedyEval(p);
    if (brain == BRAIN_RANDOM_MAX) return randomMaxEval(p);
  }
  // Sampling tested first, so that the plain case ends in a jump to patternEval and keeps no frame.
  if (state.sampling) [[unlikely]] return sampleTrainingPosition(p, patternEval(p), state.unwrittenSamples);
  return patternEval(p);
}

bool evaluationIsRepeatable(const EvalState& state) {
  if (state.sampling) return false;
  return state.phase != PHASE_MIDGAME || state.brain != BRAIN_RANDOM_MAX;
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

CORVO_KERNEL_END
}  // namespace corvo
