#include "engine/board/bitboard.h"

#include "engine/board/line_tables.h"

CORVO_KERNEL_BEGIN
namespace {

// Row index -> the row's WHITE discs (low byte) and BLACK discs (high byte), position a = bit 0.
struct RowDiscs {
  std::uint16_t discs[6561];
};
constexpr RowDiscs makeRowDiscs() {
  RowDiscs t{};
  for (int index = 0; index < 6561; ++index) {
    int rest = index;
    for (int position = 0; position < 8; ++position, rest /= 3) {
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
    const std::uint16_t d = rowDiscs.discs[position.rowIndex[row + 1]];
    b.white |= static_cast<Bitboard>(d & 0xff) << (8 * row);
    b.black |= static_cast<Bitboard>(d >> 8) << (8 * row);
  }
  return b;
}

namespace {

// Every line of the board as a mask, by direction: 8 rows, 8 columns, 15 diagonals (a1-h8 direction,
// by column - row + 7) and 15 anti-diagonals (by column + row).
struct LineMasks {
  Bitboard row[8], column[8], diagonal[15], antiDiagonal[15];
};
constexpr LineMasks makeLineMasks() {
  LineMasks m{};
  for (int s = 0; s < 64; ++s) {
    const int col = s % 8, row = s / 8;
    m.row[row] |= squareBit(s);
    m.column[col] |= squareBit(s);
    m.diagonal[col - row + 7] |= squareBit(s);
    m.antiDiagonal[col + row] |= squareBit(s);
  }
  return m;
}
constexpr LineMasks lineMasks = makeLineMasks();
constexpr Bitboard FILE_A = 0x0101010101010101ull;
constexpr Bitboard FILE_H = 0x8080808080808080ull;
constexpr Bitboard RANKS_1_8 = 0xff000000000000ffull;
constexpr Bitboard EDGES = FILE_A | FILE_H | RANKS_1_8;

template <int N>
inline Bitboard fullLines(const Bitboard (&lines)[N], Bitboard occupied) {
  Bitboard full = 0;
  for (Bitboard line : lines) full |= (occupied & line) == line ? line : 0;
  return full;
}

}  // namespace

Bitboard stableDiscs(Bitboard discs, Bitboard occupied) {
  const Bitboard horizontal = fullLines(lineMasks.row, occupied) | FILE_A | FILE_H;
  const Bitboard vertical = fullLines(lineMasks.column, occupied) | RANKS_1_8;
  const Bitboard diagonal = fullLines(lineMasks.diagonal, occupied) | EDGES;
  const Bitboard antiDiagonal = fullLines(lineMasks.antiDiagonal, occupied) | EDGES;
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
BoardKeyTables boardKeyTables;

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
      boardKeyTables.white[row][byte] = white;
      boardKeyTables.occupied[row][byte] = occupied;
    }
  }
}
#endif
