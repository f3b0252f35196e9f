#include "engine/board/move_generation.h"

#include <cstddef>
#include <cstring>

#include "engine/board/bitboard.h"
#include "engine/board/line_tables.h"

namespace {

constexpr std::uint64_t CORNER_BITS = squareBit(0) | squareBit(7) | squareBit(56) | squareBit(63);
constexpr int PROMOTED_CORNERS[4] = {0, 7, 56, 63};  // a1, h1, a8, h8

// The colour's moves of a line as a mask of positions; `masks` is &moveMask[0][colour index], so that
// the read is a single scaled load.
inline std::uint64_t maskAt(const std::uint8_t* masks, std::size_t index) { return masks[2 * index]; }
inline std::uint64_t rowMask(const EnginePosition& p, const std::uint8_t* masks, int i) {
  return maskAt(masks, p.rowIndex[i]) << (8 * (i - 1));
}
inline std::uint64_t columnMask(const LineTables& t, const EnginePosition& p, const std::uint8_t* masks, int i) {
  return t.columnSpread[maskAt(masks, p.colIndex[i])] << (i - 1);
}
inline std::uint64_t diagonalMask(const LineTables& t, const EnginePosition& p, const std::uint8_t* masks, int n) {
  const std::uint64_t d = t.diagSpread[maskAt(masks, static_cast<std::size_t>(diagBase[n] + p.diagIndex[n]))];
  return n >= 7 ? d << (n - 7) : d << (8 * (7 - n));
}
inline std::uint64_t antiDiagonalMask(const LineTables& t, const EnginePosition& p, const std::uint8_t* masks, int n) {
  const std::uint64_t e = t.antiSpread[maskAt(masks, static_cast<std::size_t>(diagBase[n] + p.antiIndex[n]))];
  return n >= 7 ? e << (n - 7) : e >> (8 * (7 - n));
}

// The move list being built, with its square -> entry map. The map is only read where `seen` has the
// square's bit, so it never needs clearing.
struct ListBuilder {
  MoveListEntry* list;
  int count;
  std::uint64_t seen;
  std::uint8_t entryOf[64];

  void add(int square, int code) {
    if (!(seen & squareBit(square))) {
      seen |= squareBit(square);
      entryOf[square] = static_cast<std::uint8_t>(++count);
      list[count] = MoveListEntry{EngineMove{static_cast<std::uint8_t>(square), static_cast<std::uint8_t>(code)}, 0};
    } else {
      list[entryOf[square]].move.slotCodes |= static_cast<std::uint8_t>(code);
    }
  }
  // The colour's move positions of one line (lineMoves bytes: three ascending slots, then a zero).
  template <typename SquareOf>
  void addLine(const std::uint8_t* slots, int shift, SquareOf squareOf) {
    std::uint32_t word;
    std::memcpy(&word, slots, 4);
    for (int code = 1; word; ++code, word >>= 8) add(squareOf(static_cast<int>(word & 0xff)), code << shift);
  }
  void swapEntries(int i, int j) {
    const MoveListEntry held = list[i];
    list[i] = list[j];
    list[j] = held;
    entryOf[list[i].move.square] = static_cast<std::uint8_t>(i);
    entryOf[list[j].move.square] = static_cast<std::uint8_t>(j);
  }
};

}  // namespace

std::uint64_t legalMoveMask(const EnginePosition& position, int colour) {
  const LineTables& t = lineTables;
  const std::uint8_t* masks = &t.moveMask[0][colour == WHITE ? 0 : 1];
  std::uint64_t all = 0;
  for (int i = 1; i <= 8; ++i) all |= rowMask(position, masks, i) | columnMask(t, position, masks, i);
  for (int n = 2; n <= 12; ++n) all |= diagonalMask(t, position, masks, n) | antiDiagonalMask(t, position, masks, n);
  return all;
}

int countMoves(const EnginePosition& position, int colour) { return bitCount(legalMoveMask(position, colour)); }

int generateMoves(const EnginePosition& position, int colour, MoveListEntry* list, int& count, int preferred) {
  const LineTables& t = lineTables;
  const int offset = lineMovesOffset(colour);
  // an empty list
  ListBuilder b;
  b.list = list;
  b.count = 0;
  b.seen = 0;
  // rows and columns interleaved, then the diagonals of length 3 and more interleaved
  for (int i = 1; i <= 8; ++i) {
    const int rowStart = 8 * (i - 1);
    b.addLine(t.lineMoves[position.rowIndex[i]] + offset, ROW_SLOT_SHIFT, [=](int p) { return rowStart + p - 1; });
    const int column = i - 1;
    b.addLine(t.lineMoves[position.colIndex[i]] + offset, COL_SLOT_SHIFT, [=](int p) { return column + 8 * (p - 1); });
  }
  for (int n = 2; n <= 12; ++n) {
    const std::uint8_t* diagMap = t.diagSquare + 8 * n;
    b.addLine(t.lineMoves[diagBase[n] + position.diagIndex[n]] + offset, DIAG_SLOT_SHIFT,
              [=](int p) { return diagMap[p]; });
    const std::uint8_t* antiMap = t.antiSquare + 8 * n;
    b.addLine(t.lineMoves[diagBase[n] + position.antiIndex[n]] + offset, ANTI_SLOT_SHIFT,
              [=](int p) { return antiMap[p]; });
  }
  count = b.count;
  // promotion: the preferred square first, then the corners in a1, h1, a8, h8 order
  const bool preferredIsSquare = preferred >= 0 && preferred < 64;
  const bool preferredLegal = preferredIsSquare && (b.seen & squareBit(preferred));
  int next = 1;
  if (preferredLegal) {
    b.swapEntries(b.entryOf[preferred], 1);
    next = 2;
  }
  if (b.seen & CORNER_BITS) {
    for (int corner : PROMOTED_CORNERS) {
      if (!(b.seen & squareBit(corner)) || (preferredLegal && corner == preferred)) continue;
      b.swapEntries(b.entryOf[corner], next);
      ++next;
    }
  }
  return preferredIsSquare && !preferredLegal ? 0 : 1;
}
