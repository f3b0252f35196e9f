/*
 * Lists the weight entries a position uses as byte offsets into a WeightsBlock, along with the
 * signs of its parity and tempo terms. The pattern indices come from patternUses, and adding the
 * start of each pattern's table turns them into block offsets. The bitboard overload builds an
 * engine position first and then takes the same path.
 */
#include "tools/training/pattern_features.h"

#include <cstddef>

#include "engine/eval/stage_weights.h"
#include "tools/learn_evaluate.h"
#include "tools/learning_tables.h"

namespace corvo {

namespace {
constexpr std::uint32_t EDGE_X = offsetof(WeightsBlock, edgeX);
constexpr std::uint32_t EDGE_QUIET = offsetof(WeightsBlock, edgeQuiet);
constexpr std::uint32_t CORNER_3X3 = offsetof(WeightsBlock, corner3x3);
constexpr std::uint32_t CORNER_2X5 = offsetof(WeightsBlock, corner2x5);
constexpr std::uint32_t LINE_36 = offsetof(WeightsBlock, line36);
constexpr std::uint32_t LINE_45 = offsetof(WeightsBlock, line45);
constexpr std::uint32_t DIAG_8 = offsetof(WeightsBlock, diag8);
constexpr std::uint32_t DIAG_7 = offsetof(WeightsBlock, diag7);
constexpr std::uint32_t DIAG_6 = offsetof(WeightsBlock, diag6);
constexpr std::uint32_t DIAG_5 = offsetof(WeightsBlock, diag5);
}  // namespace

// Relies on the block's layout: the edge and corner tables lie before line36, and the line tables
// run from there up to extra85.
int byteScaleAt(std::uint32_t offset) {
  if (offset < LINE_36) return EDGE_BYTE_SCALE;
  if (offset < offsetof(WeightsBlock, extra85)) return LINE_BYTE_SCALE;
  return 0;
}

std::uint32_t tableBase(int table) {
  // Indexed by the table number in a PatternUse, so the order here must follow the learning
  // tables' numbering.
  static constexpr std::uint32_t BASE[LEARN_TABLE_COUNT] = {EDGE_X, EDGE_QUIET, CORNER_3X3, CORNER_2X5, LINE_36,
                                                            LINE_45,  DIAG_8,     DIAG_7,     DIAG_6,     DIAG_5};
  return BASE[table];
}

void patternFeatures(const EnginePosition& p, PatternFeatures& out) {
  PatternUse uses[MAX_PATTERN_USES];
  const int n = patternUses(p, uses);
  for (int i = 0; i < n; ++i) out.offsets[i] = tableBase(uses[i].table) + static_cast<std::uint32_t>(uses[i].index);
  out.count = static_cast<std::uint8_t>(n);
  const bool whiteToMove = p.sideToMove == WHITE;
  const bool evenDiscs = (p.discCount & 1) == 0;
  // White to move on an even disc count, or Black on an odd one, gives −1; the other two cases
  // give +1.
  out.parity = (whiteToMove == evenDiscs) ? -1 : 1;
  out.tempo = whiteToMove ? 1 : -1;
  out.discs = p.discCount;
}

void patternFeatures(const BitBoard& b, int moverSide, PatternFeatures& out) {
  EnginePosition p;
  boardToPosition(gameBoardOf(b, moverSide), p);
  patternFeatures(p, out);
}

}  // namespace corvo
