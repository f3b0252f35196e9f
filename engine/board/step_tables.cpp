/*
 * Fills the shared step tables, so that a move can update a record by adding precomputed 16-bit
 * lanes and XORing keys. One pass turns each square's line, corner and edge weights into a step
 * vector; a second derives from those vectors the placed-disc steps and the per-line subset sums,
 * and from the line tables the flip masks. The second pass reads what the first wrote, and both
 * need the line tables filled beforehand.
 */
#include "engine/board/step_tables.h"

#include <bit>
#include <cstring>

namespace corvo {
namespace step_tables {

namespace {
// Writable only in this source file; other code reads the same object through the const reference
// below.
StepTables builtSteps;
}
const StepTables& stepTables = builtSteps;

}  // namespace step_tables

namespace {
using namespace step_tables;

void initFlipSteps() {
  StepTables& built = builtSteps;
  const LineTables& t = lineTables;
  for (int index = 0; index < EIGHT_TABLE_SIZE; ++index) {
    for (int c = 0; c < 2; ++c) {
      const int colour = c == 0 ? WHITE : BLACK;
      built.slotFlips[index][c][0] = 0;
      for (int k = 1; k <= 3; ++k) {
        // An empty slot gives own 0, which must not reach flippedPositions: it would shift by own
        // - 1 = -1. For a range 2…5 with own 4, the result is 30 & ~8 = 22, positions 2, 3 and 5.
        const int own = t.lineMoves[index][lineMovesOffset(colour) + k - 1];
        const std::uint8_t* range = t.flipBySlot[index] + flipBySlotOffset(colour) + 2 * (k - 1);
        built.slotFlips[index][c][k] = static_cast<std::uint8_t>(own ? flippedPositions(range, own) : 0);
      }
    }
  }
  for (int c = 0; c < 2; ++c) {
    // WHITE adds each weight once and BLACK twice, so the two colours differ by one weight, the
    // amount a flip moves.
    const int times = c == 0 ? 1 : 2;
    for (int s = 0; s < 64; ++s) {
      const SquareStep& st = built.squareSteps[s];
      OwnStep& own = built.ownSteps[c][s];
      for (int l = 0; l < STEP_LANES; ++l) own.lane[l] = static_cast<std::uint16_t>(times * st.lane[l]);
      own.lane[COUNT_LANE] = c == 0 ? 0 : FLIP_COUNT_STEP;
      own.keys = st.occupiedKeys ^ (c == 0 ? st.whiteKeys : 0);
    }
  }
  for (int line = 0; line < FLIP_LINES; ++line) {
    // Row and column entries start at 1, diagonal ones at 0, hence the differing offsets.
    const std::uint8_t* squareAt = line < 8    ? t.rowSquare + 8 * (line + 1)
                                   : line < 16 ? t.colSquare + 8 * (line - 7)
                                   : line < 31 ? t.diagSquare + 8 * (line - 16)
                                               : t.antiSquare + 8 * (line - 31);
    const int length = line < 16 ? 8 : diagLength(line < 31 ? line - 16 : line - 31);
    for (int half = 0; half < 2; ++half) {
      for (int m = 0; m < 16; ++m) {
        LaneSteps& sum = built.flipSteps[line][half][m];
        LaneTail& tail = built.flipTails[line][half][m];
        std::memset(sum.lane, 0, sizeof sum.lane);
        std::memset(&tail, 0, sizeof tail);
        for (int j = 0; j < 4; ++j) {
          const int p = 4 * half + j + 1;
          // Mask 22 splits into m = 6 for half 0 (positions 2, 3) and m = 1 for half 1 (position
          // 5). Bits past a short diagonal's end add nothing.
          if (!(m & (1 << j)) || p > length) continue;
          const SquareStep& st = built.squareSteps[squareAt[p]];
          for (int l = 0; l < 64; ++l) sum.lane[l] = static_cast<std::uint16_t>(sum.lane[l] + st.lane[l]);
          sum.lane[COUNT_LANE] = static_cast<std::uint16_t>(sum.lane[COUNT_LANE] + FLIP_COUNT_STEP);
          for (int l = 0; l < TAIL_LANES; ++l)
            tail.lane[l] = static_cast<std::uint16_t>(tail.lane[l] + st.lane[64 + l]);
          tail.keys ^= st.whiteKeys;
        }
      }
    }
  }
}

}  // namespace

void initSquareSteps() {
  StepTables& built = builtSteps;
  const LineTables& t = lineTables;
  for (int s = 0; s < 64; ++s) {
    const std::uint32_t* f = t.squareInfo[s];
    SquareStep& st = built.squareSteps[s];
    std::memset(st.lane, 0, sizeof st.lane);
    st.lane[laneOf(offsetof(EnginePosition, rowIndex), f[INFO_ROW])] = static_cast<std::uint16_t>(f[INFO_ROW_WEIGHT]);
    st.lane[laneOf(offsetof(EnginePosition, colIndex), f[INFO_COLUMN])] =
        static_cast<std::uint16_t>(f[INFO_COLUMN_WEIGHT]);
    st.lane[laneOf(offsetof(EnginePosition, diagIndex), f[INFO_DIAG])] = static_cast<std::uint16_t>(f[INFO_DIAG_WEIGHT]);
    st.lane[laneOf(offsetof(EnginePosition, antiIndex), f[INFO_ANTI])] = static_cast<std::uint16_t>(f[INFO_ANTI_WEIGHT]);
    // a square in no block has weight 0 there, so its lane stays 0
    st.lane[laneOf(offsetof(EnginePosition, cornerIndex), f[INFO_CORNER])] =
        static_cast<std::uint16_t>(f[INFO_CORNER_WEIGHT]);
    std::memcpy(st.lane + EDGE_BYTES / 2, edgeLaneWeights.square[s], sizeof edgeLaneWeights.square[s]);
    // Widened before the shift, since shifting 32 bits by 32 is undefined.
    st.whiteKeys = f[INFO_WHITE_KEY1] | std::uint64_t{f[INFO_WHITE_KEY2]} << 32;
    st.occupiedKeys = f[INFO_OCCUPIED_KEY1] | std::uint64_t{f[INFO_OCCUPIED_KEY2]} << 32;
  }
  initFlipSteps();
}

}  // namespace corvo
