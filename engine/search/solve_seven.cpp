#include "engine/search/solve_seven.h"

#include "engine/board/line_tables.h"
#include "engine/board/ply_stacks.h"
#include "engine/search/final_score.h"
#include "engine/search/search_state.h"

int emptiesList[SEVEN_EMPTIES];

namespace {

constexpr int USED = 66;

// Squares listed by the row scan of buildEmptiesList, marked with a generation number that is new for
// every call, on a 10 x 10 grid whose border spares the neighbour test any bounds check.
unsigned gridMark[100];
unsigned gridGeneration = 0;

inline int gridIndex(int square) { return (square / 8 + 1) * 10 + square % 8 + 1; }

bool hasMarkedNeighbour(int square) {
  static constexpr int around[8] = {-11, -10, -9, -1, 1, 9, 10, 11};
  int g = gridIndex(square);
  for (int d : around) {
    if (gridMark[g + d] == gridGeneration) return true;
  }
  return false;
}

// A disc of the mover's colour replaces the opponent's: every line through the square but the corner
// blocks, which the solver does not read.
inline void flipDisc(EnginePosition& w, int square, int side) {
  const std::uint32_t* info = lineTables.squareInfo[square];
  if (side == WHITE) {
    w.colIndex[info[INFO_COLUMN]] -= static_cast<std::uint16_t>(info[INFO_COLUMN_WEIGHT]);
    w.rowIndex[info[INFO_ROW]] -= static_cast<std::uint16_t>(info[INFO_ROW_WEIGHT]);
    w.diagIndex[info[INFO_DIAG]] -= static_cast<std::uint16_t>(info[INFO_DIAG_WEIGHT]);
    w.antiIndex[info[INFO_ANTI]] -= static_cast<std::uint16_t>(info[INFO_ANTI_WEIGHT]);
    --w.blackCount;
  } else {
    w.colIndex[info[INFO_COLUMN]] += static_cast<std::uint16_t>(info[INFO_COLUMN_WEIGHT]);
    w.rowIndex[info[INFO_ROW]] += static_cast<std::uint16_t>(info[INFO_ROW_WEIGHT]);
    w.diagIndex[info[INFO_DIAG]] += static_cast<std::uint16_t>(info[INFO_DIAG_WEIGHT]);
    w.antiIndex[info[INFO_ANTI]] += static_cast<std::uint16_t>(info[INFO_ANTI_WEIGHT]);
    ++w.blackCount;
  }
}

// Plays square for side on w when it flips something; returns false with w untouched otherwise.
bool playSquare(EnginePosition& w, int square, int side) {
  const std::uint32_t* info = lineTables.squareInfo[square];
  const std::uint32_t* at = lineTables.squarePos[square];
  const int a = static_cast<int>(info[INFO_COLUMN]);
  const int b = static_cast<int>(info[INFO_ROW]);
  const int dn = static_cast<int>(info[INFO_DIAG]);
  const int an = static_cast<int>(info[INFO_ANTI]);
  const int off = flipByPosOffset(side);
  // All four ranges are read before anything changes.
  const std::uint8_t* rowRange = &lineTables.flipByPos[w.rowIndex[b]][off + 2 * (at[3] - 1)];
  const std::uint8_t* colRange = &lineTables.flipByPos[w.colIndex[a]][off + 2 * (at[1] - 1)];
  const std::uint8_t* diagRange = &lineTables.flipByPos[w.diagIndex[dn]][off + 2 * (at[5] - 1)];
  const std::uint8_t* antiRange = &lineTables.flipByPos[w.antiIndex[an]][off + 2 * (at[7] - 1)];
  const int r0 = rowRange[0], r1 = rowRange[1];
  const int c0 = colRange[0], c1 = colRange[1];
  const int d0 = diagRange[0], d1 = diagRange[1];
  const int e0 = antiRange[0], e1 = antiRange[1];
  if ((r0 | c0 | d0 | e0) == 0) return false;
  if (r0) {
    const int own = static_cast<int>(at[3]);
    for (int q = r0; q <= r1; ++q) {
      if (q != own) flipDisc(w, lineTables.rowSquare[8 * b + q], side);
    }
  }
  if (c0) {
    const int own = static_cast<int>(at[1]);
    for (int q = c0; q <= c1; ++q) {
      if (q != own) flipDisc(w, lineTables.colSquare[8 * a + q], side);
    }
  }
  if (d0) {
    const int own = static_cast<int>(at[5]);
    for (int q = d0; q <= d1; ++q) {
      if (q != own) flipDisc(w, lineTables.diagSquare[8 * dn + q], side);
    }
  }
  if (e0) {
    const int own = static_cast<int>(at[7]);
    for (int q = e0; q <= e1; ++q) {
      if (q != own) flipDisc(w, lineTables.antiSquare[8 * an + q], side);
    }
  }
  // place the disc: digit 1 for WHITE, 2 for BLACK
  const int times = side == WHITE ? 1 : 2;
  w.colIndex[a] += static_cast<std::uint16_t>(times * info[INFO_COLUMN_WEIGHT]);
  w.rowIndex[b] += static_cast<std::uint16_t>(times * info[INFO_ROW_WEIGHT]);
  w.diagIndex[dn] += static_cast<std::uint16_t>(times * info[INFO_DIAG_WEIGHT]);
  w.antiIndex[an] += static_cast<std::uint16_t>(times * info[INFO_ANTI_WEIGHT]);
  ++w.discCount;
  if (side == BLACK) ++w.blackCount;
  return true;
}

// Discs side would flip by playing the board's only empty square t (every line through t has t as its
// only empty square, so the per-line counts are exact).
int lastSquareFlips(const EnginePosition& w, int t, int side) {
  const std::uint32_t* info = lineTables.squareInfo[t];
  const int dn = static_cast<int>(info[INFO_DIAG]);
  const int an = static_cast<int>(info[INFO_ANTI]);
  const std::int32_t* count = side == WHITE ? lineTables.flipCountWhite : lineTables.flipCountBlack;
  return count[w.rowIndex[info[INFO_ROW]]] + count[w.colIndex[info[INFO_COLUMN]]] +
         count[w.diagIndex[dn] + diagBase[dn]] + count[w.antiIndex[an] + diagBase[an]];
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

}  // namespace

void buildEmptiesList(const EnginePosition& slot, int hint) {
  const LineTables& lt = lineTables;
  int n = 0;
  ++gridGeneration;
  auto add = [&](int square) {
    if (n < SEVEN_EMPTIES) emptiesList[n++] = square;
  };
  // 1. corners; h1 and h8 only when their row has no other empty square before them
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
  // 2. the rest, row by row
  for (int b = 1; b <= 8; ++b) {
    int index = b == 1 ? row1 : b == 8 ? row8 : slot.rowIndex[b];
    for (int p = lt.firstEmpty[index]; p != 0; p = lt.firstEmpty[index]) {
      int square = (p - 1) + 8 * (b - 1);
      add(square);
      gridMark[gridIndex(square)] = gridGeneration;
      index += pow3[p];
    }
  }
  for (int j = n; j < SEVEN_EMPTIES; ++j) emptiesList[j] = USED;
  // 3. the hint first
  int start = 0;
  for (int j = 0; j < SEVEN_EMPTIES; ++j) {
    if (emptiesList[j] == hint) {
      emptiesList[j] = emptiesList[0];
      emptiesList[0] = hint;
      start = 1;
      break;
    }
  }
  // 4. isolated squares forward: they are often the only move of a region, best played by parity
  int next = start;
  for (int j = start; j < SEVEN_EMPTIES; ++j) {
    int square = emptiesList[j];
    if (square == USED || hasMarkedNeighbour(square)) continue;
    emptiesList[j] = emptiesList[next];
    emptiesList[next] = square;
    ++next;
  }
}

int solveSeven(int w, int k, int alpha, int beta, int side, int* empties, int passed, int& bestMove) {
  SearchState& st = searchState;
  EnginePosition& work = positionStack[w];
  const EnginePosition& pos = positionStack[k];
  const int opponent = 3 - side;
  // 1.
  const auto entryNodes = st.nodeCount;
  int best = bestMove;
  bool unchanged = false;  // work holds an untouched copy of pos
  // 2.
  for (int j = 0; j < SEVEN_EMPTIES; ++j) {
    const int s = empties[j];
    if (s == USED) continue;
    if (!unchanged) {
      work = pos;
      unchanged = true;
    }
    if (!playSquare(work, s, side)) continue;
    unchanged = false;
    ++st.nodeCount;
    int value;
    empties[j] = USED;
    if (work.discCount == 63) {
      // 2.4 the last empty square is scored from the line tables, never played out
      ++st.nodeCount;
      int t = USED;
      for (int i = 0; i < SEVEN_EMPTIES; ++i) {
        if (empties[i] != USED) t = empties[i];
      }
      value = t == USED ? finalScore(work.discCount, work.blackCount) : lastSquareScore(work, t, opponent);
    } else {
      // 2.5
      value = solveSeven(w + 1, w, alpha, beta, opponent, empties, 0, bestMove);
    }
    empties[j] = s;
    // 2.6 fail-hard on both sides
    if (side == WHITE) {
      if (value > alpha) {
        alpha = value;
        best = s;
      }
      if (value >= beta) {
        bestMove = s;
        return beta;
      }
    } else {
      if (value < beta) {
        beta = value;
        best = s;
      }
      if (value <= alpha) {
        bestMove = s;
        return alpha;
      }
    }
  }
  // 3.
  if (st.nodeCount != entryNodes) {
    bestMove = best;
    return side == WHITE ? alpha : beta;
  }
  // 4. a pass: the untouched work slot is the opponent's position
  if (passed == 0) {
    if (!unchanged) work = pos;
    const int entryMove = bestMove;
    int value = solveSeven(w + 1, w, alpha, beta, opponent, empties, 1, bestMove);
    bestMove = entryMove;
    return value;
  }
  // 5. neither side can move
  return finalScore(pos.discCount, pos.blackCount);
}
