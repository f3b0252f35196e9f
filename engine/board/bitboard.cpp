#include "engine/board/bitboard.h"

#include "engine/board/line_tables.h"

namespace corvo {
CORVO_KERNEL_BEGIN

namespace {

// Row index -> the row's WHITE discs (low byte) and BLACK discs (high byte), position a = bit 0.
struct RowDiscs {
  // 6561 is 3 to the power 8: eight squares with three states each.
  std::uint16_t discs[6561];
};
constexpr RowDiscs makeRowDiscs() {
  RowDiscs t{};
  for (int index = 0; index < 6561; ++index) {
    int rest = index;
    for (int position = 0; position < 8; ++position, rest /= 3) {
      // Peels off base-3 digits from the lowest: index 5 gives digit 2 at position a, 1 at b and 0
      // from c on.
      const int digit = rest % 3;
      if (digit == WHITE) t.discs[index] |= static_cast<std::uint16_t>(1u << position);
      if (digit == BLACK) t.discs[index] |= static_cast<std::uint16_t>(1u << (position + 8));
    }
  }
  return t;
}
constexpr RowDiscs rowDiscs = makeRowDiscs();

}  // namespace

ColourBoards colourBoards(const EnginePosition& position) {
  ColourBoards b{0, 0};
  for (int row = 0; row < 8; ++row) {
    // Rows are stored from entry 1, so row 0 reads rowIndex[1].
    const std::uint16_t d = rowDiscs.discs[position.rowIndex[row + 1]];
    // Widened before the shift, which reaches 56 bits and would overflow an int.
    b.white |= static_cast<Bitboard>(d & 0xff) << (8 * row);
    b.black |= static_cast<Bitboard>(d >> 8) << (8 * row);
  }
  return b;
}

namespace {

constexpr Bitboard FILE_A = 0x0101010101010101ull;
constexpr Bitboard FILE_H = 0x8080808080808080ull;
constexpr Bitboard RANK_1 = 0x00000000000000ffull;
constexpr Bitboard RANK_8 = 0xff00000000000000ull;
constexpr Bitboard RANKS_1_8 = RANK_1 | RANK_8;
constexpr Bitboard EDGES = FILE_A | FILE_H | RANKS_1_8;

// The occupied squares whose whole line in the direction of STEP (square + STEP is the next one up
// the line) is occupied: the occupied runs that reach the line's upper end (upEnds: no square above
// on the line) and those that reach its lower end, each grown by doubling, so 3 steps cover 8 squares.
// Seen from a square off its end the neighbour would wrap to another line, so ends only generate.
template <int STEP>
inline Bitboard fullLines(Bitboard occupied, Bitboard upEnds, Bitboard downEnds) {
  Bitboard up = occupied & upEnds, upRun = occupied & ~upEnds;
  up |= upRun & (up >> STEP);
  upRun &= upRun >> STEP;
  up |= upRun & (up >> (2 * STEP));
  upRun &= upRun >> (2 * STEP);
  up |= upRun & (up >> (4 * STEP));
  Bitboard down = occupied & downEnds, downRun = occupied & ~downEnds;
  down |= downRun & (down << STEP);
  downRun &= downRun << STEP;
  down |= downRun & (down << (2 * STEP));
  downRun &= downRun << (2 * STEP);
  down |= downRun & (down << (4 * STEP));
  return up & down;
}

}  // namespace

Bitboard stableDiscs(Bitboard discs, Bitboard occupied) {
  const Bitboard horizontal = fullLines<1>(occupied, FILE_H, FILE_A) | FILE_A | FILE_H;
  const Bitboard vertical = fullLines<8>(occupied, RANK_8, RANK_1) | RANKS_1_8;
  const Bitboard diagonal = fullLines<9>(occupied, FILE_H | RANK_8, FILE_A | RANK_1) | EDGES;
  const Bitboard antiDiagonal = fullLines<7>(occupied, FILE_A | RANK_8, FILE_H | RANK_1) | EDGES;
  Bitboard stable = 0;
  for (;;) {
    const Bitboard held = discs & (horizontal | (stable << 1 & ~FILE_A) | (stable >> 1 & ~FILE_H)) &
                          (vertical | stable << 8 | stable >> 8) &
                          (diagonal | (stable << 9 & ~FILE_A) | (stable >> 9 & ~FILE_H)) &
                          (antiDiagonal | (stable << 7 & ~FILE_H) | (stable >> 7 & ~FILE_A));
    if (held == stable) return stable;
    stable = held;
  }
}

CORVO_KERNEL_END

// The keys are shared by every copy of the kernels.
#if !CORVO_KERNEL_COPY
namespace {
BoardKeyTables builtKeyTables;
}  // namespace
const BoardKeyTables& boardKeyTables = builtKeyTables;

void initBoardKeyTables() {
  const LineTables& t = lineTables;
  for (int row = 0; row < 8; ++row) {
    for (int byte = 0; byte < 256; ++byte) {
      std::uint64_t white = 0, occupied = 0;
      for (int column = 0; column < 8; ++column) {
        if (!(byte & (1 << column))) continue;
        const std::uint32_t* info = t.squareInfo[column + 8 * row];
        white ^= info[INFO_WHITE_KEY1] | static_cast<std::uint64_t>(info[INFO_WHITE_KEY2]) << 32;
        occupied ^= info[INFO_OCCUPIED_KEY1] | static_cast<std::uint64_t>(info[INFO_OCCUPIED_KEY2]) << 32;
      }
      builtKeyTables.white[row][byte] = white;
      builtKeyTables.occupied[row][byte] = occupied;
    }
  }
}
#endif
}  // namespace corvo
