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
  // The preferred square first, then the corners in a1, h1, a8, h8 order; 0 when preferred is a
  // square that is no move.
  int promote(int preferred) {
    const bool preferredIsSquare = preferred >= 0 && preferred < 64;
    const bool preferredLegal = preferredIsSquare && (seen & squareBit(preferred));
    int next = 1;
    if (preferredLegal) {
      swapEntries(entryOf[preferred], 1);
      next = 2;
    }
    if (seen & CORNER_BITS) {
      for (int corner : PROMOTED_CORNERS) {
        if (!(seen & squareBit(corner)) || (preferredLegal && corner == preferred)) continue;
        swapEntries(entryOf[corner], next);
        ++next;
      }
    }
    return preferredIsSquare && !preferredLegal ? 0 : 1;
  }
};

// The lines through each square as board masks: its row, column, diagonal (a1-h8 direction) and
// anti-diagonal.
struct SquareLines {
  Bitboard row[64], column[64], diagonal[64], antiDiagonal[64];
};
constexpr SquareLines makeSquareLines() {
  SquareLines l{};
  for (int s = 0; s < 64; ++s) {
    for (int q = 0; q < 64; ++q) {
      const int dc = q % 8 - s % 8, dr = q / 8 - s / 8;
      if (dr == 0) l.row[s] |= squareBit(q);
      if (dc == 0) l.column[s] |= squareBit(q);
      if (dc == dr) l.diagonal[s] |= squareBit(q);
      if (dc == -dr) l.antiDiagonal[s] |= squareBit(q);
    }
  }
  return l;
}
inline constexpr SquareLines squareLines = makeSquareLines();

#if defined(__AVX2__)
// The colour's moves by the kind of line they flip along: [0] rows, [1] columns, [2] diagonals,
// [3] anti-diagonals (a move flipping along several lines is in several masks). The lanes of the
// four-direction kernels are exactly these kinds (shifts 1, 8, 9, 7 up and down).
struct KindMoves {
  Bitboard kind[4];
};
inline KindMoves kindMoves(Bitboard own, Bitboard opp) {
  const __m256i s = laneShifts(), runs = laneRuns(opp), p = _mm256_set1_epi64x(static_cast<long long>(own));
  const __m256i up = step<true>(runsFrom<true>(p, runs, s), s);
  const __m256i down = step<false>(runsFrom<false>(p, runs, s), s);
  const __m256i empty = _mm256_set1_epi64x(static_cast<long long>(~(own | opp)));
  KindMoves k;
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(k.kind), _mm256_and_si256(_mm256_or_si256(up, down), empty));
  return k;
}

// A move's slot in each line it flips along: its rank among the colour's moves of that line, counted
// from position 1 (lowest square first in rows, columns and diagonals, highest in anti-diagonals).
inline int slotCodesOf(const KindMoves& k, int square) {
  const Bitboard bit = squareBit(square), below = bit - 1, above = ~(below | bit);
  int code = 0;
  if (k.kind[0] & bit) code |= (1 + bitCount(k.kind[0] & squareLines.row[square] & below)) << ROW_SLOT_SHIFT;
  if (k.kind[1] & bit) code |= (1 + bitCount(k.kind[1] & squareLines.column[square] & below)) << COL_SLOT_SHIFT;
  if (k.kind[2] & bit) code |= (1 + bitCount(k.kind[2] & squareLines.diagonal[square] & below)) << DIAG_SLOT_SHIFT;
  if (k.kind[3] & bit) code |= (1 + bitCount(k.kind[3] & squareLines.antiDiagonal[square] & above)) << ANTI_SLOT_SHIFT;
  return code;
}

constexpr Bitboard ROW_1 = 0xffull;
constexpr Bitboard COLUMN_A = 0x0101010101010101ull;
constexpr Bitboard MAIN_DIAGONAL = 0x8040201008040201ull;  // a1-h8, number 7
constexpr Bitboard MAIN_ANTI_DIAGONAL = 0x0102040810204080ull;  // a8-h1, number 7
constexpr Bitboard NOT_COLUMN_A = ~COLUMN_A;
constexpr Bitboard NOT_COLUMN_H = ~(COLUMN_A << 7);

// Diagonal n as a mask: the main one moved n - 7 columns (east for n > 7), squares that would wrap
// dropped.
constexpr Bitboard diagonalMask(int n) {
  Bitboard m = MAIN_DIAGONAL;
  for (int k = 7; k < n; ++k) m = (m << 1) & NOT_COLUMN_A;
  for (int k = n; k < 7; ++k) m = (m >> 1) & NOT_COLUMN_H;
  return m;
}
constexpr Bitboard antiDiagonalMask(int n) {
  Bitboard m = MAIN_ANTI_DIAGONAL;
  for (int k = 7; k < n; ++k) m = (m << 1) & NOT_COLUMN_A;
  for (int k = n; k < 7; ++k) m = (m >> 1) & NOT_COLUMN_H;
  return m;
}
struct DiagonalMasks {
  Bitboard diagonal[15], antiDiagonal[15];
};
constexpr DiagonalMasks makeDiagonalMasks() {
  DiagonalMasks d{};
  for (int n = 0; n < 15; ++n) {
    d.diagonal[n] = diagonalMask(n);
    d.antiDiagonal[n] = antiDiagonalMask(n);
  }
  return d;
}
inline constexpr DiagonalMasks diagonalMasks = makeDiagonalMasks();
static_assert(diagonalMasks.diagonal[0] == squareBit(56) && diagonalMasks.diagonal[14] == squareBit(7));
static_assert(diagonalMasks.antiDiagonal[0] == squareBit(0) && diagonalMasks.antiDiagonal[14] == squareBit(63));

// Lists the moves in the line walk's order: a square is listed where the walk first meets it as a
// move (row i, then column i, for i = 1…8; then diagonal n and anti-diagonal n for n = 2…12). The
// count and the squares seen so far stay in locals, which no store into the list can touch.
inline int addInWalkOrder(MoveListEntry* list, const KindMoves& k) {
  const Bitboard all = k.kind[0] | k.kind[1] | k.kind[2] | k.kind[3];
  Bitboard seen = 0;
  int count = 0;
  auto take = [&](Bitboard found, bool highFirst) {
    found &= ~seen;
    seen |= found;
    while (found) {
      const int s = highFirst ? 63 - __builtin_clzll(found) : lowestSquare(found);
      found &= ~squareBit(s);
      list[++count] = MoveListEntry{EngineMove{static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(slotCodesOf(k, s))}, 0};
    }
  };
  for (int i = 0; i < 8 && seen != all; ++i) {
    take(k.kind[0] & (ROW_1 << (8 * i)), false);
    take(k.kind[1] & (COLUMN_A << i), false);
  }
  for (int n = 2; n <= 12 && seen != all; ++n) {
    take(k.kind[2] & diagonalMasks.diagonal[n], false);
    take(k.kind[3] & diagonalMasks.antiDiagonal[n], true);
  }
  return count;
}

// The promotion of the line walk (ListBuilder::promote) on a list without its square map: an entry is
// found by its square where the map would give it.
inline int promoteListed(MoveListEntry* list, Bitboard moves, int preferred) {
  const bool preferredIsSquare = preferred >= 0 && preferred < 64;
  const bool preferredLegal = preferredIsSquare && (moves & squareBit(preferred));
  if (!preferredLegal && !(moves & CORNER_BITS)) return preferredIsSquare ? 0 : 1;
  auto bringTo = [&](int square, int place) {
    int at = place;
    while (list[at].move.square != square) ++at;
    const MoveListEntry held = list[at];
    list[at] = list[place];
    list[place] = held;
  };
  int next = 1;
  if (preferredLegal) {
    bringTo(preferred, 1);
    next = 2;
  }
  for (int corner : PROMOTED_CORNERS) {
    if (!(moves & squareBit(corner)) || (preferredLegal && corner == preferred)) continue;
    bringTo(corner, next);
    ++next;
  }
  return preferredIsSquare && !preferredLegal ? 0 : 1;
}
#endif

}  // namespace

int generateMoves(const EnginePosition& position, int colour, MoveListEntry* list, int& count, int preferred) {
#if defined(__AVX2__)
  const ColourBoards boards = colourBoards(position);
  const bool white = colour == WHITE;
  const KindMoves k = kindMoves(white ? boards.white : boards.black, white ? boards.black : boards.white);
  const int n = addInWalkOrder(list, k);
  count = n;
  return promoteListed(list, k.kind[0] | k.kind[1] | k.kind[2] | k.kind[3], preferred);
#else
  return generateMovesByLines(position, colour, list, count, preferred);
#endif
}

std::uint64_t legalMoveMask(const EnginePosition& position, int colour) {
  const LineTables& t = lineTables;
  const std::uint8_t* masks = &t.moveMask[0][colour == WHITE ? 0 : 1];
  std::uint64_t all = 0;
  for (int i = 1; i <= 8; ++i) all |= rowMask(position, masks, i) | columnMask(t, position, masks, i);
  for (int n = 2; n <= 12; ++n) all |= diagonalMask(t, position, masks, n) | antiDiagonalMask(t, position, masks, n);
  return all;
}

int countMoves(const EnginePosition& position, int colour) { return bitCount(legalMoveMask(position, colour)); }

int generateMovesByLines(const EnginePosition& position, int colour, MoveListEntry* list, int& count, int preferred) {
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
  return b.promote(preferred);
}
