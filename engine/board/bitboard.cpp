#include "engine/board/bitboard.h"

#include "engine/board/line_tables.h"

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
