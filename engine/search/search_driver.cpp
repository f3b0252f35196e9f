// computeMove: book, midgame iterative deepening or endgame solve, and the final report.
#include "engine/search/search_driver.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "engine/board/engine_position.h"
#include "engine/board/line_tables.h"
#include "engine/board/ply_stacks.h"
#include "engine/eval/eval_settings.h"
#include "engine/search/alpha_beta.h"
#include "engine/search/book.h"
#include "engine/search/endgame_solver.h"
#include "engine/search/search_info.h"
#include "engine/search/search_state.h"
#include "engine/search/time_allocation.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/rules.h"
#include "platform/clock.h"

namespace {
constexpr SearchBackend ENGINE_SEARCH{alphaBeta, solveWinLossDraw, solveExact};
std::atomic<const SearchBackend*> backend{&ENGINE_SEARCH};

constexpr int EXACT_SOLVE_DEPTH = 22;
constexpr int TIMED_MAX_DEPTH = 28;

// The periodic checks of the search report the best root move so far; the value is only a bound.
void progressReport(int move, int value, std::int64_t elapsedMs) { reportSearchInfo(move, value, 0, elapsedMs, 1); }

// The book's move, or 0 when there is none or the settings refuse it.
int bookMove(int side, const GameBoard& board, int depth, int discs, int& square, int& value) {
  BookProbe probe;
  const int r = probeBook(side, depth <= 8 ? 1 : 0, probe);
  if (r == BOOK_NO_MOVE || probe.count <= 0) return 0;
  const int mode = openingBook.openingsMode.load();
  const int brain = currentGame.brain.load();
  if (mode == OPENINGS_OFF_AFTER_FOUR && discs > 12) return 0;
  if (mode == OPENINGS_BY_LEVEL && brain != BRAIN_FULL && (discs > 12 || brain == BRAIN_RANDOM_MAX)) return 0;
  if (currentGame.level.load() <= 2 && mode == OPENINGS_BY_LEVEL && discs > 8) return 0;
  // A book file comes from outside: a reply that is not a legal move here is not played.
  if (!isLegalMove(probe.column, probe.row, board, side)) return 0;
  square = probe.column + 8 * probe.row;
  value = r;
  return probe.count;
}
// What the stages of one computeMove share.
struct MoveSearch {
  int side;
  const GameBoard& board;
  int analysis;
  int discs;
  int empties;
  int mode;  // thinkingMode
  int brain;
  bool timeDependent;
  int depth;
  int bestMove = NO_MOVE;
  int value = 0;
  int previous = NO_ITERATION_VALUE;  // the last finished iteration's value
  int boundOnly = 0;
};

bool isSolveMode(int mode) { return mode == THINK_SOLVE_EXACT || mode == THINK_SOLVE_WLD; }

// Whether to solve the end instead of searching the midgame, and how; "Random Max" never solves by
// these rules. A solve on one of the last two moves makes time-dependent play keep solving.
void decideEndgame(MoveSearch& m) {
  SearchState& ss = searchState;
  bool exactAtOnce = false;
  if (m.brain != BRAIN_RANDOM_MAX) {
    const int endgameDepth = currentGame.endgameDepth.load();
    if ((m.brain == BRAIN_FULL && m.empties <= endgameDepth + 2) || m.mode == THINK_SOLVE_WLD) {
      ss.phase = PHASE_ENDGAME;
      ss.wldFirst = 1;
    }
    if (m.empties <= endgameDepth || m.mode == THINK_SOLVE_EXACT) {
      m.depth = EXACT_SOLVE_DEPTH;
      ss.phase = PHASE_ENDGAME;
      ss.wldFirst = 0;
      exactAtOnce = true;
    }
  }
  const int lastSolve = driverState.lastSolveDiscs;
  if (!exactAtOnce && m.timeDependent && ss.phase == PHASE_MIDGAME &&
      (lastSolve == m.discs - 1 || lastSolve == m.discs - 2)) {
    allocateTime(m.side, 1, m.analysis);
    ss.phase = PHASE_ENDGAME;
    ss.wldFirst = 1;
  }
  driverState.lastSolveDiscs = 0;
  // A solve asked for by the user takes as long as it takes.
  if (isSolveMode(m.mode)) ss.budget = 0.0f;
}

// Iterative deepening by two plies up to the level (or without end in timed play and analysis). Near
// enough to the end, timed play and analysis switch to the endgame solve.
void deepenMidgame(MoveSearch& m, const SearchBackend& search) {
  SearchState& ss = searchState;
  driverState.maxDepth = m.depth;
  int depth = m.depth <= 4 ? m.depth : m.depth <= 6 ? m.depth - 2 : 6;
  m.bestMove = NO_MOVE;
  const bool open = m.timeDependent || m.analysis;
  if (open && evalSettings.samplingMode.load() == 0) driverState.maxDepth = TIMED_MAX_DEPTH;
  while (depth <= driverState.maxDepth && m.value != ABORT_SCORE) {
    m.previous = m.value;
    ss.targetDepth = static_cast<unsigned>(depth);
    m.value = search.alphaBeta(m.side, 0, -399, 399, m.bestMove);
    depth += 2;
    if (m.empties <= (depth - 2) + 8 && open && m.value != ABORT_SCORE) {
      allocateTime(m.side, 1, m.analysis);
      ss.phase = PHASE_ENDGAME;
      ss.wldFirst = 1;
      break;
    }
    if (m.timeDependent && !m.analysis && static_cast<float>(monotonicMs() - ss.startTime) > 0.68f * ss.budget * 1000.0f)
      break;
  }
  depth -= 2;
  if (m.value == ABORT_SCORE) {
    m.value = std::abs(ss.rootBestScore) < 10000 ? ss.rootBestScore : m.previous;
    // The best move known: the previous iteration's during the first root move, else the
    // interrupted iteration's best so far (the search records both as its root best move).
    if (ss.rootBestMove >= 0 && ss.rootBestMove < 64) m.bestMove = ss.rootBestMove;
    if (ss.rootMoveIndex == 1) depth -= 2;
  }
  ss.targetDepth = static_cast<unsigned>(depth < 0 ? 0 : depth);
}

// The search proper when the book had nothing: the midgame, the endgame, or the one after the other.
void searchPosition(MoveSearch& m, const SearchBackend& search) {
  SearchState& ss = searchState;
  // A solve decided above runs at the depth set there; one the deepening switches to sets its own.
  if (ss.phase == PHASE_ENDGAME) ss.targetDepth = static_cast<unsigned>(m.depth);
  if (ss.phase == PHASE_MIDGAME) deepenMidgame(m, search);
  if (ss.phase == PHASE_ENDGAME) {
    driverState.lastSolveDiscs = m.discs;
    if (ss.wldFirst == 1) m.value = search.solveWinLossDraw(m.side, m.bestMove, m.analysis, m.previous);
    if (ss.wldFirst == 0) m.value = search.solveExact(m.side, m.bestMove, m.previous, m.boundOnly);
  }
}

// A stop that came before the first iteration could finish leaves no move; the caller still gets a
// legal one to play or show (the first on the board).
int playableMove(int move, const GameBoard& board, int side) {
  if ((move >= 0 && move < 64) || countLegalMoves(board, side) == 0) return move;
  move = 0;
  while (!isLegalMove(move % 8, move / 8, board, side)) ++move;
  return move;
}
}  // namespace

void setSearchBackend(const SearchBackend* b) { backend.store(b ? b : &ENGINE_SEARCH); }

int computeMove(int side, const GameBoard& board, int analysis) {
  SearchState& ss = searchState;
  const SearchBackend& search = *backend.load();
  // The board tables are filled once per process; a caller that skipped the start-up (a tool, a test)
  // would otherwise search a board without moves.
  initBoardTables();
  driverState.bookCount = 0;
  driverState.maxDepth = currentGame.level.load();
  resetSearchState(PHASE_MIDGAME);
  setProgressReport(progressReport);

  boardToPosition(board, positionStack[0]);
  advanceAge();
  const int discs = positionStack[0].discCount;
  if (discs == 64) return 0;
  // A side that must pass has no move to find (the root search would answer with the opponent's).
  if (countLegalMoves(board, side) == 0) return NO_MOVE;
  driverState.rootDiscs = discs;

  allocateTime(side, 0, analysis);
  ss.startTime = monotonicMs();
  MoveSearch m{side, board, analysis, discs, 64 - discs, currentGame.thinkingMode.load(), currentGame.brain.load(),
               currentGame.timeDependent.load(), currentGame.level.load()};
  decideEndgame(m);

  // The book only for games from the standard start.
  if (!isSolveMode(m.mode) && !std::memcmp(&currentGame.startBoard, &currentGame.standardStart, sizeof(GameBoard)))
    driverState.bookCount = bookMove(side, board, m.depth, discs, m.bestMove, m.value);

  // A search this deep reaches the end anyway.
  if (discs + m.depth > 64) {
    m.depth = 65 - discs;
    ss.phase = PHASE_ENDGAME;
  }

  if (driverState.bookCount == 0)
    searchPosition(m, search);
  else
    ss.targetDepth = static_cast<unsigned>(m.depth);
  const int bestMove = playableMove(m.bestMove, board, side);

  driverState.lastValue = m.value;
  driverState.lastBoundOnly = m.boundOnly;
  reportSearchInfo(NO_MOVE, m.value, driverState.bookCount, monotonicMs() - ss.startTime, m.boundOnly);
  return bestMove;
}
