#include "tools/training/pattern_features.h"

#include <cstddef>

#include "engine/board/line_tables.h"
#include "engine/eval/stage_weights.h"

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

int byteScaleAt(std::uint32_t offset) {
  if (offset < LINE_36) return 4;
  if (offset < offsetof(WeightsBlock, extra85)) return 16;
  return 0;
}

void patternFeatures(const EnginePosition& p, PatternFeatures& out) {
  const LineTables& t = lineTables;
  int n = 0;
  auto add = [&](std::uint32_t base, int index) { out.offsets[n++] = base + static_cast<std::uint32_t>(index); };
  add(LINE_36, p.rowIndex[3]), add(LINE_36, p.rowIndex[6]), add(LINE_36, p.colIndex[3]), add(LINE_36, p.colIndex[6]);
  add(LINE_45, p.rowIndex[4]), add(LINE_45, p.rowIndex[5]), add(LINE_45, p.colIndex[4]), add(LINE_45, p.colIndex[5]);
  add(DIAG_8, p.diagIndex[7]), add(DIAG_8, p.antiIndex[7]);
  add(DIAG_7, p.diagIndex[6]), add(DIAG_7, p.diagIndex[8]), add(DIAG_7, p.antiIndex[6]), add(DIAG_7, p.antiIndex[8]);
  add(DIAG_6, p.diagIndex[5]), add(DIAG_6, p.diagIndex[9]), add(DIAG_6, p.antiIndex[5]), add(DIAG_6, p.antiIndex[9]);
  add(DIAG_5, p.diagIndex[4]), add(DIAG_5, p.diagIndex[10]), add(DIAG_5, p.antiIndex[4]), add(DIAG_5, p.antiIndex[10]);
  for (int c = 0; c < 4; ++c) add(CORNER_3X3, p.cornerIndex[c]);

  const std::int16_t* mainDiag = t.diagX[p.diagIndex[7]];  // [0] b2, [1] g7
  const std::int16_t* antiDiag = t.diagX[p.antiIndex[7]];  // [0] b7, [1] g2
  const int edges[4][4] = {
      {p.rowIndex[1], p.rowIndex[2], mainDiag[0], antiDiag[1]},
      {p.rowIndex[8], p.rowIndex[7], antiDiag[0], mainDiag[1]},
      {p.colIndex[1], p.colIndex[2], mainDiag[0], antiDiag[0]},
      {p.colIndex[8], p.colIndex[7], antiDiag[1], mainDiag[1]},
  };
  for (int e = 0; e < 4; ++e) {
    const int edgeLine = edges[e][0], secondLine = edges[e][1];
    if (!p.edgeTouched[e]) {
      add(EDGE_QUIET, t.secondMiddle[secondLine] + t.edgeInner[edgeLine]);
    } else {
      add(EDGE_X, edgeLine + edges[e][2] + 3 * edges[e][3]);
      add(CORNER_2X5, t.highFive[secondLine] * 243 + t.highFive[edgeLine]);
      add(CORNER_2X5, t.lowFive[secondLine] * 243 + t.lowFive[edgeLine]);
    }
  }
  out.count = static_cast<std::uint8_t>(n);
  const bool whiteToMove = p.sideToMove == WHITE;
  const bool evenDiscs = (p.discCount & 1) == 0;
  out.parity = (whiteToMove == evenDiscs) ? -1 : 1;
  out.tempo = whiteToMove ? 1 : -1;
  out.discs = p.discCount;
}

void patternFeatures(const BitBoard& b, int moverSide, PatternFeatures& out) {
  EnginePosition p;
  boardToPosition(gameBoardOf(b, moverSide), p);
  patternFeatures(p, out);
}
