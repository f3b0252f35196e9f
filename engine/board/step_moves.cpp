#include "engine/board/step_moves.h"

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include "engine/board/line_tables.h"
#include "engine/board/move_parts.h"

namespace corvo {

namespace {
using namespace move_parts;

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
SquareStep squareSteps[64];

// The edgeTouched flags a disc on the square sets, as the four flag bytes read as one word: ORed into
// the child with the vector stores, since a flag byte stored after them would keep evaluate's read
// of all four flags in one load waiting for both stores to complete.
struct TouchWords {
  std::uint32_t square[64];
};
constexpr TouchWords makeTouchWords() {
  TouchWords t{};
  for (int s = 0; s < 64; ++s) {
    if (const int cls = cornerXClass[s]) {
      for (int e : CORNER_X_EDGES[cls])
        t.square[s] |= 1u << (8 * (std::endian::native == std::endian::little ? e : 3 - e));
    }
  }
  return t;
}
constexpr TouchWords touchWords = makeTouchWords();
constexpr std::size_t TOUCHED_BYTES = offsetof(EnginePosition, edgeTouched);
static_assert(TOUCHED_BYTES % 4 == 0);

// What follows the index fields of a child made by steps: counts, flags and keys, from values read
// off the parent before the child was written (the two may be one record). keys holds the parent's
// keys and the flipped discs' already.
template <int C>
inline void finishChild(EnginePosition& child, int s, std::uint8_t discs, std::uint8_t black, int flipped,
                        std::uint8_t threat, std::int16_t staticEval, std::uint64_t keys, std::uint32_t padding) {
  const SquareStep& own = squareSteps[s];
  child.discCount = static_cast<std::uint8_t>(discs + 1);
  if constexpr (C == WHITE) child.blackCount = static_cast<std::uint8_t>(black - flipped);
  else child.blackCount = static_cast<std::uint8_t>(black + flipped + 1);
  child.sideToMove = static_cast<std::uint8_t>(opponentOf(C));
  child.cornerThreat = threat;
  child.staticEval = staticEval;
  keys ^= own.occupiedKeys;
  if constexpr (C == WHITE) keys ^= own.whiteKeys;
  child.hashKey1 = static_cast<std::uint32_t>(keys);
  child.hashKey2 = static_cast<std::uint32_t>(keys >> 32);
  child.padding = padding;
  updateCornerThreats<C>(child, s);
}

constexpr int laneOf(std::size_t fieldOffset, std::uint32_t entry) {
  return static_cast<int>(fieldOffset / 2 + entry);
}

#if defined(__AVX512BW__)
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
LaneSteps flipSteps[FLIP_LINES][2][16];
LaneTail flipTails[FLIP_LINES][2][16];
// Words built here hold fields at their byte offsets (AVX-512 means x86).
static_assert(std::endian::native == std::endian::little);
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
OwnStep ownSteps[2][64];
// After the step lanes: cornerThreat, prevCornerThreat, staticEval and padding as one word, then the
// keys as one. They are read off the parent field by field: the search writes staticEval, and an edge
// move the threats, after the record's vector stores, and one load across those stores would wait
// for them all to complete.
constexpr std::size_t THREAT_BYTES = offsetof(EnginePosition, cornerThreat);
constexpr std::size_t KEY_BYTES = offsetof(EnginePosition, hashKey1);
static_assert(THREAT_BYTES == 144 && offsetof(EnginePosition, prevCornerThreat) == 145 &&
              offsetof(EnginePosition, staticEval) == 146 && offsetof(EnginePosition, padding) == 148 &&
              KEY_BYTES == 152 && offsetof(EnginePosition, hashKey2) == 156);
// The positions a move flips in its line (bit p - 1), by the line's own index, colour (0 WHITE, 1
// BLACK) and the move's slot code 1…3; 0 for code 0 and empty slots. One byte read instead of a
// range and the arithmetic on it, from a table a third the size of the ranges.
std::uint8_t slotFlips[EIGHT_TABLE_SIZE][2][4];

// Positions first…last but own as bits 0-7 (position p at bit p - 1).
inline unsigned flippedPositions(const std::uint8_t* range, int own) {
  const unsigned first = range[0], last = range[1];
  return ((1u << last) - (1u << (first - 1))) & ~(1u << (own - 1));
}

// The step sums of a move's flips: lanes 0-31, 32-63, 64-71.
struct WideSum {
  __m512i lo, hi;
  __m128i tail;
};

inline void addLine(WideSum& sum, std::uint64_t& keys, int line, unsigned flipped) {
  const LaneSteps& a = flipSteps[line][0][flipped & 15];
  const LaneSteps& b = flipSteps[line][1][flipped >> 4];
  const LaneTail& ta = flipTails[line][0][flipped & 15];
  const LaneTail& tb = flipTails[line][1][flipped >> 4];
  sum.lo = _mm512_add_epi16(sum.lo, _mm512_add_epi16(_mm512_load_si512(a.lane), _mm512_load_si512(b.lane)));
  sum.hi = _mm512_add_epi16(sum.hi, _mm512_add_epi16(_mm512_load_si512(a.lane + 32), _mm512_load_si512(b.lane + 32)));
  sum.tail = _mm_add_epi16(sum.tail, _mm_add_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(ta.lane)),
                                                   _mm_load_si128(reinterpret_cast<const __m128i*>(tb.lane))));
  keys ^= ta.keys ^ tb.keys;
}

template <int C>
void makeChildWide(const EnginePosition& parent, EnginePosition& child, EngineMove move) {
  const LineTables& t = lineTables;
  const int s = move.square;
  const std::uint32_t* info = t.squareInfo[s];
  const int a = static_cast<int>(info[INFO_COLUMN]);
  const int b = static_cast<int>(info[INFO_ROW]);
  const int codes = move.slotCodes;
  constexpr int ci = C == WHITE ? 0 : 1;
  // the child's prevCornerThreat is the parent's cornerThreat, its cornerThreat NO_CORNER until an
  // edge square's bookkeeping says otherwise
  const std::uint64_t threats = NO_CORNER | std::uint64_t{parent.cornerThreat} << 8 |
                                std::uint64_t{static_cast<std::uint16_t>(parent.staticEval)} << 16 |
                                std::uint64_t{parent.padding} << 32;
  std::uint64_t keys;
  std::memcpy(&keys, &parent.hashKey1, sizeof keys);
  const std::uint8_t discs = parent.discCount;
  WideSum sum{_mm512_setzero_si512(), _mm512_setzero_si512(), _mm_setzero_si128()};
  if (const int k = (codes >> ROW_SLOT_SHIFT) & 3) addLine(sum, keys, b - 1, slotFlips[parent.rowIndex[b]][ci][k]);
  if (const int k = (codes >> COL_SLOT_SHIFT) & 3) addLine(sum, keys, 7 + a, slotFlips[parent.colIndex[a]][ci][k]);
  if (const int k = (codes >> DIAG_SLOT_SHIFT) & 3) {
    const int n = static_cast<int>(info[INFO_DIAG]);
    addLine(sum, keys, 16 + n, slotFlips[parent.diagIndex[n]][ci][k]);
  }
  if (const int k = (codes >> ANTI_SLOT_SHIFT) & 3) {
    const int n = static_cast<int>(info[INFO_ANTI]);
    addLine(sum, keys, 31 + n, slotFlips[parent.antiIndex[n]][ci][k]);
  }
  // flips subtract for WHITE and add for BLACK; the new disc's step is the colour's own
  const OwnStep& own = ownSteps[ci][s];
  __m512i ownLo = _mm512_load_si512(own.lane);
  __m512i ownHi = _mm512_load_si512(own.lane + 32);
  __m128i ownTail = _mm_load_si128(reinterpret_cast<const __m128i*>(own.lane + 64));
  if constexpr (C == WHITE) {
    ownLo = _mm512_sub_epi16(ownLo, sum.lo);
    ownHi = _mm512_sub_epi16(ownHi, sum.hi);
    ownTail = _mm_sub_epi16(ownTail, sum.tail);
  } else {
    ownLo = _mm512_add_epi16(ownLo, sum.lo);
    ownHi = _mm512_add_epi16(ownHi, sum.hi);
    ownTail = _mm_add_epi16(ownTail, sum.tail);
  }
  // the parent is read whole before the child is written (they may be one record)
  const auto* from = reinterpret_cast<const unsigned char*>(&parent);
  const __m512i v0 = _mm512_add_epi16(_mm512_loadu_si512(from), ownLo);
  __m512i v1 = _mm512_add_epi16(_mm512_loadu_si512(from + 64), ownHi);
  const __m128i v2 = _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 128)), ownTail);
  const __m512i touch = _mm512_maskz_set1_epi32(static_cast<__mmask16>(1u << (TOUCHED_BYTES - 64) / 4), touchWords.square[s]);
  v1 = _mm512_or_si512(v1, touch);
  keys ^= own.keys;
  auto* to = reinterpret_cast<unsigned char*>(&child);
  _mm512_storeu_si512(to, v0);
  _mm512_storeu_si512(to + 64, v1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 128), v2);
  std::memcpy(to + THREAT_BYTES, &threats, sizeof threats);
  std::memcpy(to + KEY_BYTES, &keys, sizeof keys);
  // Not stepped in the vector, but stored on their own: evaluate reads them first, to find its
  // tables, and a read from these stores need not wait for the flip sums.
  child.discCount = static_cast<std::uint8_t>(discs + 1);
  child.sideToMove = static_cast<std::uint8_t>(opponentOf(C));
  updateEdgeThreats<C>(child, s);
}

// makeMoveAt with the same two table reads per line, the ranges read by position.
template <int C>
int makeMoveAtWide(EnginePosition& p, int s) {
  const LineTables& t = lineTables;
  const std::uint32_t* info = t.squareInfo[s];
  const std::uint32_t* pos = t.squarePos[s];
  const int a = static_cast<int>(info[INFO_COLUMN]);
  const int b = static_cast<int>(info[INFO_ROW]);
  const int diag = static_cast<int>(info[INFO_DIAG]);
  const int anti = static_cast<int>(info[INFO_ANTI]);
  const int diagPos = static_cast<int>(pos[5]), antiPos = static_cast<int>(pos[7]);
  constexpr int offset = flipByPosOffset(C);
  // the colour's range at s in each line, all read before anything changes
  const std::uint8_t* row = t.flipByPos[p.rowIndex[b]] + offset + 2 * a - 2;
  const std::uint8_t* col = t.flipByPos[p.colIndex[a]] + offset + 2 * b - 2;
  const std::uint8_t* dia = t.flipByPos[p.diagIndex[diag]] + offset + 2 * diagPos - 2;
  const std::uint8_t* ant = t.flipByPos[p.antiIndex[anti]] + offset + 2 * antiPos - 2;
  if (row[0] == row[1] && col[0] == col[1] && dia[0] == dia[1] && ant[0] == ant[1]) return 0;
  WideSum sum{_mm512_setzero_si512(), _mm512_setzero_si512(), _mm_setzero_si128()};
  std::uint64_t keys = 0;
  auto line = [&](const std::uint8_t* range, int index, int own) {
    if (range[0]) addLine(sum, keys, index, flippedPositions(range, own));
  };
  line(row, b - 1, a);
  line(col, 7 + a, b);
  line(dia, 16 + diag, diagPos);
  line(ant, 31 + anti, antiPos);
  auto* bytes = reinterpret_cast<unsigned char*>(&p);
  __m512i v0 = _mm512_loadu_si512(bytes);
  __m512i v1 = _mm512_loadu_si512(bytes + 64);
  __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 128));
  if constexpr (C == WHITE) {
    v0 = _mm512_sub_epi16(v0, sum.lo);
    v1 = _mm512_sub_epi16(v1, sum.hi);
    v2 = _mm_sub_epi16(v2, sum.tail);
  } else {
    v0 = _mm512_add_epi16(v0, sum.lo);
    v1 = _mm512_add_epi16(v1, sum.hi);
    v2 = _mm_add_epi16(v2, sum.tail);
  }
  _mm512_storeu_si512(bytes, v0);
  _mm512_storeu_si512(bytes + 64, v1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + 128), v2);
  // the flips' change of blackCount came with the store
  p.hashKey1 ^= static_cast<std::uint32_t>(keys);
  p.hashKey2 ^= static_cast<std::uint32_t>(keys >> 32);
  placeDisc<C>(p, s);
  updateCornerThreats<C>(p, s);
  touchEdges(p, s);
  ++p.discCount;
  p.sideToMove = static_cast<std::uint8_t>(p.sideToMove == WHITE ? BLACK : WHITE);
  return 1;
}

void initFlipSteps() {
  const LineTables& t = lineTables;
  for (int index = 0; index < EIGHT_TABLE_SIZE; ++index) {
    for (int c = 0; c < 2; ++c) {
      const int colour = c == 0 ? WHITE : BLACK;
      slotFlips[index][c][0] = 0;
      for (int k = 1; k <= 3; ++k) {
        const int own = t.lineMoves[index][lineMovesOffset(colour) + k - 1];
        const std::uint8_t* range = t.flipBySlot[index] + flipBySlotOffset(colour) + 2 * (k - 1);
        slotFlips[index][c][k] = static_cast<std::uint8_t>(own ? flippedPositions(range, own) : 0);
      }
    }
  }
  for (int c = 0; c < 2; ++c) {
    const int times = c == 0 ? 1 : 2;
    for (int s = 0; s < 64; ++s) {
      const SquareStep& st = squareSteps[s];
      OwnStep& own = ownSteps[c][s];
      for (int l = 0; l < STEP_LANES; ++l) own.lane[l] = static_cast<std::uint16_t>(times * st.lane[l]);
      own.lane[COUNT_LANE] = c == 0 ? 0 : FLIP_COUNT_STEP;
      own.keys = st.occupiedKeys ^ (c == 0 ? st.whiteKeys : 0);
    }
  }
  for (int line = 0; line < FLIP_LINES; ++line) {
    const std::uint8_t* squareAt = line < 8    ? t.rowSquare + 8 * (line + 1)
                                   : line < 16 ? t.colSquare + 8 * (line - 7)
                                   : line < 31 ? t.diagSquare + 8 * (line - 16)
                                               : t.antiSquare + 8 * (line - 31);
    const int length = line < 16 ? 8 : diagLength(line < 31 ? line - 16 : line - 31);
    for (int half = 0; half < 2; ++half) {
      for (int m = 0; m < 16; ++m) {
        LaneSteps& sum = flipSteps[line][half][m];
        LaneTail& tail = flipTails[line][half][m];
        std::memset(sum.lane, 0, sizeof sum.lane);
        std::memset(&tail, 0, sizeof tail);
        for (int j = 0; j < 4; ++j) {
          const int p = 4 * half + j + 1;
          if (!(m & (1 << j)) || p > length) continue;
          const SquareStep& st = squareSteps[squareAt[p]];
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
#endif

#if defined(__AVX2__)
struct StepSum {
  __m256i v0, v1, v2, v3;
  __m128i v4;
};

inline void addStep(StepSum& sum, const SquareStep& st) {
  const auto* l = reinterpret_cast<const __m256i*>(st.lane);
  sum.v0 = _mm256_add_epi16(sum.v0, _mm256_load_si256(l));
  sum.v1 = _mm256_add_epi16(sum.v1, _mm256_load_si256(l + 1));
  sum.v2 = _mm256_add_epi16(sum.v2, _mm256_load_si256(l + 2));
  sum.v3 = _mm256_add_epi16(sum.v3, _mm256_load_si256(l + 3));
  sum.v4 = _mm_add_epi16(sum.v4, _mm_load_si128(reinterpret_cast<const __m128i*>(st.lane + 64)));
}

// The flipped discs of one line's range (the move's own position excluded) into sum and keys.
inline int addRange(StepSum& sum, std::uint64_t& keys, const std::uint8_t* squareAt, int first, int last, int own) {
  for (int q = first; q <= last; ++q) {
    if (q == own) continue;
    const SquareStep& st = squareSteps[squareAt[q]];
    addStep(sum, st);
    keys ^= st.whiteKeys;
  }
  return last - first;
}

template <int C>
void makeChildFor(const EnginePosition& parent, EnginePosition& child, EngineMove move) {
  const LineTables& t = lineTables;
  const int s = move.square;
  const std::uint32_t* info = t.squareInfo[s];
  const int a = static_cast<int>(info[INFO_COLUMN]);
  const int b = static_cast<int>(info[INFO_ROW]);
  const int codes = move.slotCodes;
  constexpr int offset = flipBySlotOffset(C);
  // everything read from the parent before anything of the child is written (they may be one record)
  const std::uint8_t discs = parent.discCount, black = parent.blackCount, threat = parent.cornerThreat;
  const std::int16_t staticEval = parent.staticEval;
  const std::uint32_t padding = parent.padding;
  const std::uint64_t parentKeys = parent.hashKey1 | std::uint64_t{parent.hashKey2} << 32;
  StepSum sum{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
              _mm_setzero_si128()};
  std::uint64_t keys = 0;
  int flipped = 0;
  if (const int k = (codes >> ROW_SLOT_SHIFT) & 3) {
    const std::uint8_t* r = t.flipBySlot[parent.rowIndex[b]] + offset + 2 * (k - 1);
    flipped += addRange(sum, keys, t.rowSquare + 8 * b, r[0], r[1], a);
  }
  if (const int k = (codes >> COL_SLOT_SHIFT) & 3) {
    const std::uint8_t* r = t.flipBySlot[parent.colIndex[a]] + offset + 2 * (k - 1);
    flipped += addRange(sum, keys, t.colSquare + 8 * a, r[0], r[1], b);
  }
  if (const int k = (codes >> DIAG_SLOT_SHIFT) & 3) {
    const int n = static_cast<int>(info[INFO_DIAG]);
    const std::uint8_t* r = t.flipBySlot[parent.diagIndex[n]] + offset + 2 * (k - 1);
    flipped += addRange(sum, keys, t.diagSquare + 8 * n, r[0], r[1], static_cast<int>(t.squarePos[s][5]));
  }
  if (const int k = (codes >> ANTI_SLOT_SHIFT) & 3) {
    const int n = static_cast<int>(info[INFO_ANTI]);
    const std::uint8_t* r = t.flipBySlot[parent.antiIndex[n]] + offset + 2 * (k - 1);
    flipped += addRange(sum, keys, t.antiSquare + 8 * n, r[0], r[1], static_cast<int>(t.squarePos[s][7]));
  }
  // flips turn BLACK digits (2) into WHITE (1) for a WHITE move and back for BLACK; the new disc adds
  // its weight once for WHITE, twice for BLACK
  const SquareStep& own = squareSteps[s];
  StepSum placed{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
                 _mm_setzero_si128()};
  addStep(placed, own);
  if constexpr (C == BLACK) addStep(placed, own);
  const auto* from = reinterpret_cast<const unsigned char*>(&parent);
  __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
  __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32));
  __m256i v2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 64));
  __m256i v3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 96));
  __m128i v4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 128));
  if constexpr (C == WHITE) {
    v0 = _mm256_sub_epi16(v0, sum.v0);
    v1 = _mm256_sub_epi16(v1, sum.v1);
    v2 = _mm256_sub_epi16(v2, sum.v2);
    v3 = _mm256_sub_epi16(v3, sum.v3);
    v4 = _mm_sub_epi16(v4, sum.v4);
  } else {
    v0 = _mm256_add_epi16(v0, sum.v0);
    v1 = _mm256_add_epi16(v1, sum.v1);
    v2 = _mm256_add_epi16(v2, sum.v2);
    v3 = _mm256_add_epi16(v3, sum.v3);
    v4 = _mm_add_epi16(v4, sum.v4);
  }
  auto* to = reinterpret_cast<unsigned char*>(&child);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_add_epi16(v0, placed.v0));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32), _mm256_add_epi16(v1, placed.v1));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 64), _mm256_add_epi16(v2, placed.v2));
  const __m256i touch = _mm256_insert_epi32(_mm256_setzero_si256(), static_cast<int>(touchWords.square[s]), (TOUCHED_BYTES - 96) / 4);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 96), _mm256_or_si256(_mm256_add_epi16(v3, placed.v3), touch));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 128), _mm_add_epi16(v4, placed.v4));
  // the counts, flags and keys after the index fields (bytes 104-111 came across with the stores)
  finishChild<C>(child, s, discs, black, flipped, threat, staticEval, keys ^ parentKeys, padding);
}
#endif

}  // namespace

void initSquareSteps() {
  const LineTables& t = lineTables;
  for (int s = 0; s < 64; ++s) {
    const std::uint32_t* f = t.squareInfo[s];
    SquareStep& st = squareSteps[s];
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
    st.whiteKeys = f[INFO_WHITE_KEY1] | std::uint64_t{f[INFO_WHITE_KEY2]} << 32;
    st.occupiedKeys = f[INFO_OCCUPIED_KEY1] | std::uint64_t{f[INFO_OCCUPIED_KEY2]} << 32;
  }
#if defined(__AVX512BW__)
  initFlipSteps();
#endif
}

#if CORVO_STEP_MOVES
void makeChildBySteps(const EnginePosition& parent, EnginePosition& child, EngineMove move, int colour) {
#if defined(__AVX512BW__)
  if (colour == WHITE) makeChildWide<WHITE>(parent, child, move);
  else makeChildWide<BLACK>(parent, child, move);
#else
  if (colour == WHITE) makeChildFor<WHITE>(parent, child, move);
  else makeChildFor<BLACK>(parent, child, move);
#endif
}
#endif

#if CORVO_STEP_MOVES_AT
int makeMoveAtBySteps(EnginePosition& position, int square, int colour) {
  return colour == WHITE ? makeMoveAtWide<WHITE>(position, square) : makeMoveAtWide<BLACK>(position, square);
}
#endif

}  // namespace corvo
