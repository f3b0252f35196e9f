#pragma once
// The step vectors the vector moves (step_moves.cpp) add to a record: built once from the line
// tables and shared by every instruction set's copy of those moves. Words hold fields at their byte
// offsets, in 16-bit lanes over the record's first 144 bytes.
#include <cstddef>
#include <cstdint>

#include "engine/board/edge_indices.h"
#include "engine/board/engine_position.h"
#include "engine/board/kernel_set.h"
#include "engine/board/line_tables.h"

namespace corvo {
namespace step_tables {

// One disc on a square as a change of the record's first 144 bytes, read as 72 16-bit lanes: the line
// index fields (rows, columns, diagonals, anti-diagonals, corner blocks; bytes 0-103) get the square's
// weight in each of its lines, the counts and flags after them nothing, the edge pattern indices
// (bytes 112-143) its weights there. With the square's keys beside.
constexpr int STEP_LANES = 72;
constexpr std::size_t INDEX_BYTES = offsetof(EnginePosition, discCount);
constexpr std::size_t EDGE_BYTES = offsetof(EnginePosition, edgeIndex);
static_assert(INDEX_BYTES == 104 && EDGE_BYTES == 112);
static_assert(EDGE_BYTES + 2 * EDGE_LANES == 2 * STEP_LANES && 2 * STEP_LANES == offsetof(EnginePosition, cornerThreat));
struct alignas(64) SquareStep {
  std::uint16_t lane[STEP_LANES];
  std::uint64_t whiteKeys;     // key 1 | key 2 << 32
  std::uint64_t occupiedKeys;
};
static_assert(sizeof(SquareStep) == 192);

constexpr int laneOf(std::size_t fieldOffset, std::uint32_t entry) {
  return static_cast<int>(fieldOffset / 2 + entry);
}

// A line's flipped discs as two table reads: the step sum of every subset of its first four and of
// its last four positions, by line (rows 0-7, columns 8-15, diagonals 16-30, anti-diagonals 31-45).
// Lanes 0-63 in two vectors, the last 8 beside the keys.
constexpr int FLIP_LINES = 46;
constexpr int TAIL_LANES = STEP_LANES - 64;
struct alignas(64) LaneSteps {
  std::uint16_t lane[64];
};
struct alignas(32) LaneTail {
  std::uint16_t lane[TAIL_LANES];
  std::uint64_t keys;
  std::uint64_t unused;
};
// The counts as one lane (discCount low byte, blackCount high): a flipped disc steps it by 256, so
// the vector sums change blackCount and no flip count is kept.
constexpr int COUNT_LANE = static_cast<int>(offsetof(EnginePosition, discCount) / 2);
static_assert(offsetof(EnginePosition, blackCount) == offsetof(EnginePosition, discCount) + 1 && COUNT_LANE < 64);
constexpr std::uint16_t FLIP_COUNT_STEP = 256;
// The new disc by colour (0 WHITE, 1 BLACK): its weights once or twice, blackCount + 1 for BLACK
// in the count lane and its keys, the colour's own key included.
struct alignas(64) OwnStep {
  std::uint16_t lane[STEP_LANES];
  std::uint64_t keys;
};
// The positions a move flips in its line (bit p - 1), by the line's own index, colour (0 WHITE, 1
// BLACK) and the move's slot code 1…3; 0 for code 0 and empty slots. One byte read instead of a
// range and the arithmetic on it, from a table a third the size of the ranges.

struct StepTables {
  SquareStep squareSteps[64];
  LaneSteps flipSteps[FLIP_LINES][2][16];
  LaneTail flipTails[FLIP_LINES][2][16];
  OwnStep ownSteps[2][64];
  std::uint8_t slotFlips[EIGHT_TABLE_SIZE][2][4];
};
// Read-only once initSquareSteps has run; every kernel copy reads this one.
extern const StepTables& stepTables;

}  // namespace step_tables

CORVO_KERNEL_BEGIN
// Positions first…last but own as bits 0-7 (position p at bit p - 1).
inline unsigned flippedPositions(const std::uint8_t* range, int own) {
  const unsigned first = range[0], last = range[1];
  return ((1u << last) - (1u << (first - 1))) & ~(1u << (own - 1));
}
CORVO_KERNEL_END

// The per-square steps and the AVX-512 moves' per-line sums (initBoardTables runs this after the square
// tables).
void initSquareSteps();

}  // namespace corvo
