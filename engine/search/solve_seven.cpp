#include "engine/search/solve_seven.h"
#include "engine/search/search_worker.h"

#include <cstddef>
#include <cstring>

#include "engine/board/bitboard.h"
#include "engine/board/line_tables.h"
#include "engine/board/ply_stacks.h"
#include "engine/search/final_score.h"
#include "engine/search/search_state.h"

namespace corvo {
CORVO_KERNEL_BEGIN

namespace {

constexpr int USED = 66;

// Squares listed by the row scan of buildEmptiesList, marked with a generation number that is new for
// every call, on a 10 x 10 grid whose border spares the neighbour test any bounds check (the worker's
// seven.gridMark).

inline int gridIndex(int square) { return (square / 8 + 1) * 10 + square % 8 + 1; }

bool hasMarkedNeighbour(SearchWorker& wk, int square) {
  static constexpr int around[8] = {-11, -10, -9, -1, 1, 9, 10, 11};
  int g = gridIndex(square);
  for (int d : around) {
    if (wk.seven.gridMark[g + d] == wk.seven.gridGeneration) return true;
  }
  return false;
}

// The four lines through every square, packed into 16 bytes so that a move reads one record: line
// numbers (row b, column a, diagonal, anti-diagonal), the square's position in each and its weight
// there, from the same geometry as the line tables.
struct SevenSquare {
  std::uint8_t row, col, diag, anti;
  std::uint8_t rowPos, colPos, diagPos, antiPos;
  std::uint16_t rowWeight, colWeight, diagWeight, antiWeight;
};
struct SevenSquares {
  SevenSquare square[64];
};
constexpr SevenSquares makeSevenSquares() {
  SevenSquares t{};
  for (int s = 0; s < 64; ++s) {
    const int a = s % 8 + 1, b = s / 8 + 1;
    SevenSquare& q = t.square[s];
    q.row = static_cast<std::uint8_t>(b);
    q.col = static_cast<std::uint8_t>(a);
    q.diag = static_cast<std::uint8_t>(a - b + 7);
    q.anti = static_cast<std::uint8_t>(a + b - 2);
    q.rowPos = static_cast<std::uint8_t>(a);
    q.colPos = static_cast<std::uint8_t>(b);
    q.diagPos = static_cast<std::uint8_t>(a < b ? a : b);
    q.antiPos = static_cast<std::uint8_t>(a + b <= 8 ? a : 9 - b);
    q.rowWeight = static_cast<std::uint16_t>(pow3[q.rowPos]);
    q.colWeight = static_cast<std::uint16_t>(pow3[q.colPos]);
    q.diagWeight = static_cast<std::uint16_t>(pow3[q.diagPos]);
    q.antiWeight = static_cast<std::uint16_t>(pow3[q.antiPos]);
  }
  return t;
}
constexpr SevenSquares sevenSquares = makeSevenSquares();

// The solver reads only the line indices and the counts: the rest of a record is not copied.
constexpr std::size_t SOLVER_BYTES = offsetof(EnginePosition, sideToMove);
static_assert(offsetof(EnginePosition, rowIndex) == 0 && offsetof(EnginePosition, blackCount) < SOLVER_BYTES);
inline void copyForSolver(EnginePosition& to, const EnginePosition& from) { std::memcpy(&to, &from, SOLVER_BYTES); }

// A disc of the mover's colour replaces the opponent's: every line through the square but the corner
// blocks, which the solver does not read.
inline void flipDisc(EnginePosition& w, int square, int side) {
  const SevenSquare& q = sevenSquares.square[square];
  if (side == WHITE) {
    w.rowIndex[q.row] = static_cast<std::uint16_t>(w.rowIndex[q.row] - q.rowWeight);
    w.colIndex[q.col] = static_cast<std::uint16_t>(w.colIndex[q.col] - q.colWeight);
    w.diagIndex[q.diag] = static_cast<std::uint16_t>(w.diagIndex[q.diag] - q.diagWeight);
    w.antiIndex[q.anti] = static_cast<std::uint16_t>(w.antiIndex[q.anti] - q.antiWeight);
    --w.blackCount;
  } else {
    w.rowIndex[q.row] = static_cast<std::uint16_t>(w.rowIndex[q.row] + q.rowWeight);
    w.colIndex[q.col] = static_cast<std::uint16_t>(w.colIndex[q.col] + q.colWeight);
    w.diagIndex[q.diag] = static_cast<std::uint16_t>(w.diagIndex[q.diag] + q.diagWeight);
    w.antiIndex[q.anti] = static_cast<std::uint16_t>(w.antiIndex[q.anti] + q.antiWeight);
    ++w.blackCount;
  }
}

// Plays square for side on w when it flips something; returns false with w untouched otherwise.
bool playSquare(EnginePosition& w, int square, int side) {
  const SevenSquare& q = sevenSquares.square[square];
  const int off = flipByPosOffset(side);
  // All four ranges are read before anything changes.
  const std::uint8_t* rowRange = &lineTables.flipByPos[w.rowIndex[q.row]][off + 2 * (q.rowPos - 1)];
  const std::uint8_t* colRange = &lineTables.flipByPos[w.colIndex[q.col]][off + 2 * (q.colPos - 1)];
  const std::uint8_t* diagRange = &lineTables.flipByPos[w.diagIndex[q.diag]][off + 2 * (q.diagPos - 1)];
  const std::uint8_t* antiRange = &lineTables.flipByPos[w.antiIndex[q.anti]][off + 2 * (q.antiPos - 1)];
  const int r0 = rowRange[0], r1 = rowRange[1];
  const int c0 = colRange[0], c1 = colRange[1];
  const int d0 = diagRange[0], d1 = diagRange[1];
  const int e0 = antiRange[0], e1 = antiRange[1];
  if ((r0 | c0 | d0 | e0) == 0) return false;
  const LineTables& lt = lineTables;
  for (int p = r0; p != 0 && p <= r1; ++p) {
    if (p != q.rowPos) flipDisc(w, lt.rowSquare[8 * q.row + p], side);
  }
  for (int p = c0; p != 0 && p <= c1; ++p) {
    if (p != q.colPos) flipDisc(w, lt.colSquare[8 * q.col + p], side);
  }
  for (int p = d0; p != 0 && p <= d1; ++p) {
    if (p != q.diagPos) flipDisc(w, lt.diagSquare[8 * q.diag + p], side);
  }
  for (int p = e0; p != 0 && p <= e1; ++p) {
    if (p != q.antiPos) flipDisc(w, lt.antiSquare[8 * q.anti + p], side);
  }
  // place the disc: digit 1 for WHITE, 2 for BLACK
  const int times = side == WHITE ? 1 : 2;
  w.rowIndex[q.row] = static_cast<std::uint16_t>(w.rowIndex[q.row] + times * q.rowWeight);
  w.colIndex[q.col] = static_cast<std::uint16_t>(w.colIndex[q.col] + times * q.colWeight);
  w.diagIndex[q.diag] = static_cast<std::uint16_t>(w.diagIndex[q.diag] + times * q.diagWeight);
  w.antiIndex[q.anti] = static_cast<std::uint16_t>(w.antiIndex[q.anti] + times * q.antiWeight);
  ++w.discCount;
  if (side == BLACK) ++w.blackCount;
  return true;
}

// Discs side would flip by playing the board's only empty square t (every line through t has t as its
// only empty square, so the per-line counts are exact).
int lastSquareFlips(const EnginePosition& w, int t, int side) {
  const SevenSquare& q = sevenSquares.square[t];
  const std::int32_t* count = side == WHITE ? lineTables.flipCountWhite : lineTables.flipCountBlack;
  return count[w.rowIndex[q.row]] + count[w.colIndex[q.col]] + count[w.diagIndex[q.diag] + diagBase[q.diag]] +
         count[w.antiIndex[q.anti] + diagBase[q.anti]];
}

// The final score once the last square is played by whoever can (the side to move first), or left empty.
int lastSquareScore(const EnginePosition& w, int t, int toMove) {
  int n = lastSquareFlips(w, t, toMove);
  int mover = toMove;
  if (n == 0) {
    mover = 3 - toMove;
    n = lastSquareFlips(w, t, mover);
    if (n == 0) return finalScore(w.discCount, w.blackCount);
  }
  int black = mover == BLACK ? w.blackCount + n + 1 : w.blackCount - n;
  return finalScore(64, black);
}

// Fail-hard on both sides: a value inside the window narrows it and becomes the best move so far;
// true when it reaches the far bound (the node returns that bound).
inline bool failHardStep(int side, int value, int s, int& alpha, int& beta, int& best) {
  if (side == WHITE) {
    if (value > alpha) {
      alpha = value;
      best = s;
    }
    return value >= beta;
  }
  if (value < beta) {
    beta = value;
    best = s;
  }
  return value <= alpha;
}

}  // namespace

void buildEmptiesList(SearchWorker& wk, const EnginePosition& slot, int hint) {
  const LineTables& lt = lineTables;
  int n = 0;
  ++wk.seven.gridGeneration;
  auto add = [&](int square) {
    if (n < SEVEN_EMPTIES) wk.seven.empties[n++] = square;
  };
  // corners; h1 and h8 only when their row has no other empty square before them
  int row1 = slot.rowIndex[1];
  int row8 = slot.rowIndex[8];
  if (lt.firstEmpty[row1] == 1) {
    add(0);
    row1 += pow3[1];
  }
  if (lt.firstEmpty[row1] == 8) {
    add(7);
    row1 += pow3[8];
  }
  if (lt.firstEmpty[row8] == 1) {
    add(56);
    row8 += pow3[1];
  }
  if (lt.firstEmpty[row8] == 8) {
    add(63);
    row8 += pow3[8];
  }
  // the rest, row by row
  for (int b = 1; b <= 8; ++b) {
    int index = b == 1 ? row1 : b == 8 ? row8 : slot.rowIndex[b];
    for (int p = lt.firstEmpty[index]; p != 0; p = lt.firstEmpty[index]) {
      int square = (p - 1) + 8 * (b - 1);
      add(square);
      wk.seven.gridMark[gridIndex(square)] = wk.seven.gridGeneration;
      index += pow3[p];
    }
  }
  for (int j = n; j < SEVEN_EMPTIES; ++j) wk.seven.empties[j] = USED;
  // the hint first
  int start = 0;
  for (int j = 0; j < SEVEN_EMPTIES; ++j) {
    if (wk.seven.empties[j] == hint) {
      wk.seven.empties[j] = wk.seven.empties[0];
      wk.seven.empties[0] = hint;
      start = 1;
      break;
    }
  }
  // isolated squares forward: they are often the only move of a region, best played by parity
  int next = start;
  for (int j = start; j < SEVEN_EMPTIES; ++j) {
    int square = wk.seven.empties[j];
    if (square == USED || hasMarkedNeighbour(wk, square)) continue;
    wk.seven.empties[j] = wk.seven.empties[next];
    wk.seven.empties[next] = square;
    ++next;
  }
}

int solveSevenOnLines(SearchWorker& wk, int w, int k, int alpha, int beta, int side, int* empties, int passed,
                      int& bestMove) {
  SearchState& st = wk.state;
  EnginePosition& work = wk.positions[w];
  const EnginePosition& pos = wk.positions[k];
  const int opponent = 3 - side;
  const auto entryNodes = st.nodeCount;
  int best = bestMove;
  bool unchanged = false;  // work holds an untouched copy of pos
  for (int j = 0; j < SEVEN_EMPTIES; ++j) {
    const int s = empties[j];
    if (s == USED) continue;
    if (!unchanged) {
      copyForSolver(work, pos);
      unchanged = true;
    }
    if (!playSquare(work, s, side)) continue;
    unchanged = false;
    ++st.nodeCount;
    int value;
    empties[j] = USED;
    if (work.discCount == 63) {
      // the last empty square is scored from the line tables, never played out
      ++st.nodeCount;
      int t = USED;
      for (int i = 0; i < SEVEN_EMPTIES; ++i) {
        if (empties[i] != USED) t = empties[i];
      }
      value = t == USED ? finalScore(work.discCount, work.blackCount) : lastSquareScore(work, t, opponent);
    } else {
      value = solveSevenOnLines(wk, w + 1, w, alpha, beta, opponent, empties, 0, bestMove);
    }
    empties[j] = s;
    if (failHardStep(side, value, s, alpha, beta, best)) {
      bestMove = s;
      return side == WHITE ? beta : alpha;
    }
  }
  if (st.nodeCount != entryNodes) {
    bestMove = best;
    return side == WHITE ? alpha : beta;
  }
  // a pass: the untouched work slot is the opponent's position
  if (passed == 0) {
    if (!unchanged) copyForSolver(work, pos);
    const int entryMove = bestMove;
    int value = solveSevenOnLines(wk, w + 1, w, alpha, beta, opponent, empties, 1, bestMove);
    bestMove = entryMove;
    return value;
  }
  // neither side can move
  return finalScore(pos.discCount, pos.blackCount);
}

namespace {

// The same search on the two colours' bitboards: the same order, the same bounds, the same best
// moves and node counts, with a move's flips found at once instead of walked along four lines.
struct SevenBoards {
  Bitboard white, black;
};

inline int finalScoreOf(Bitboard white, Bitboard black) {
  return finalScore(bitCount(white | black), bitCount(black));
}

// The only empty square t played by whoever can, toMove first (as lastSquareScore), or left empty.
inline int lastSquareOnBoards(Bitboard white, Bitboard black, int t, int toMove) {
  int mover = toMove;
  int n = toMove == WHITE ? bitCount(flipsAt(white, black, t)) : bitCount(flipsAt(black, white, t));
  if (n == 0) {
    mover = 3 - toMove;
    n = mover == WHITE ? bitCount(flipsAt(white, black, t)) : bitCount(flipsAt(black, white, t));
    if (n == 0) return finalScoreOf(white, black);
  }
  const int blackDiscs = bitCount(black);
  return finalScore(64, mover == BLACK ? blackDiscs + n + 1 : blackDiscs - n);
}

int solveSevenOnBoards(SearchWorker& wk, Bitboard white, Bitboard black, int alpha, int beta, int side, int* empties,
                       int passed, int& bestMove) {
  SearchState& st = wk.state;
  const int opponent = 3 - side;
  const Bitboard own = side == WHITE ? white : black, opp = side == WHITE ? black : white;
  const auto entryNodes = st.nodeCount;
  int best = bestMove;
  for (int j = 0; j < SEVEN_EMPTIES; ++j) {
    const int s = empties[j];
    if (s == USED) continue;
    const Bitboard f = flipsAt(own, opp, s);
    if (!f) continue;
    ++st.nodeCount;
    const Bitboard mine = own | f | squareBit(s), theirs = opp & ~f;
    const Bitboard nextWhite = side == WHITE ? mine : theirs, nextBlack = side == WHITE ? theirs : mine;
    int value;
    empties[j] = USED;
    if (bitCount(nextWhite | nextBlack) == 63) {
      ++st.nodeCount;
      int t = USED;
      for (int i = 0; i < SEVEN_EMPTIES; ++i) {
        if (empties[i] != USED) t = empties[i];
      }
      value = t == USED ? finalScoreOf(nextWhite, nextBlack) : lastSquareOnBoards(nextWhite, nextBlack, t, opponent);
    } else {
      value = solveSevenOnBoards(wk, nextWhite, nextBlack, alpha, beta, opponent, empties, 0, bestMove);
    }
    empties[j] = s;
    if (failHardStep(side, value, s, alpha, beta, best)) {
      bestMove = s;
      return side == WHITE ? beta : alpha;
    }
  }
  if (st.nodeCount != entryNodes) {
    bestMove = best;
    return side == WHITE ? alpha : beta;
  }
  if (passed == 0) {
    const int entryMove = bestMove;
    const int value = solveSevenOnBoards(wk, white, black, alpha, beta, opponent, empties, 1, bestMove);
    bestMove = entryMove;
    return value;
  }
  return finalScoreOf(white, black);
}

}  // namespace

int solveSeven(SearchWorker& wk, int w, int k, int alpha, int beta, int side, int* empties, int passed, int& bestMove) {
  (void)w;  // the bitboard form needs no working record
  const ColourBoards b = colourBoards(wk.positions[k]);
  return solveSevenOnBoards(wk, b.white, b.black, alpha, beta, side, empties, passed, bestMove);
}

CORVO_KERNEL_END
}  // namespace corvo
