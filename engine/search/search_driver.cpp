// computeMove: book, midgame iterative deepening or endgame solve, and the final report.
#include "engine/search/search_driver.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "engine/board/engine_position.h"
#include "engine/board/line_tables.h"
#include "engine/board/ply_stacks.h"
#include "engine/search/alpha_beta.h"
#include "engine/search/book.h"
#include "engine/search/endgame_solver.h"
#include "engine/search/parallel_search.h"
#include "engine/search/search_info.h"
#include "engine/search/search_state.h"
#include "engine/search/search_worker.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"  // the brain and thinking-mode values
#include "game/rules.h"
#include "platform/clock.h"

namespace corvo {

namespace {
constexpr SearchBackend ENGINE_SEARCH{parallelAlphaBeta, solveWinLossDraw, solveExact};
std::atomic<const SearchBackend*> backend{&ENGINE_SEARCH};

constexpr int EXACT_SOLVE_DEPTH = 22;
constexpr int TIMED_MAX_DEPTH = 28;

// The periodic checks of the search report the best root move so far; the value is only a bound.
void progressReport(void* worker, int move, int value, std::int64_t elapsedMs) {
  reportSearchInfo(*static_cast<const SearchWorker*>(worker), move, value, 0, elapsedMs, 1);
}

// The book's move, or 0 when there is none or the settings refuse it.
// mode: the openings mode, which the probe turns into the next one's.
int bookMove(SearchWorker& w, const SearchRequest& q, int depth, int discs, int& square, int& value, int& mode) {
  const int side = q.side;
  const GameBoard& board = q.board;
  BookProbe probe;
  const int r = q.book->probe(q.moves, side, depth <= 8 ? 1 : 0, mode, probe, w.bookScratch);
  if (r == BOOK_NO_MOVE || probe.count <= 0) return 0;
  const int brain = q.brain;
  if (mode == OPENINGS_OFF_AFTER_FOUR && discs > 12) return 0;
  if (mode == OPENINGS_BY_LEVEL && brain != BRAIN_FULL && (discs > 12 || brain == BRAIN_RANDOM_MAX)) return 0;
  if (q.level <= 2 && mode == OPENINGS_BY_LEVEL && discs > 8) return 0;
  // A book file comes from outside: a reply that is not a legal move here is not played.
  if (!isLegalMove(probe.column, probe.row, board, side)) return 0;
  square = probe.column + 8 * probe.row;
  value = r;
  return probe.count;
}
// What the stages of one computeMove share.
struct MoveSearch {
  SearchWorker& w;
  DriverState& driver;
  const SearchRequest& request;
  int side;
  const GameBoard& board;
  bool analysis;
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

void useTime(SearchWorker& w, const MoveTime& t) {
  w.state.budget = t.budget;
  w.state.extraTime = t.extra;
}

bool isSolveMode(int mode) { return mode == THINK_SOLVE_EXACT || mode == THINK_SOLVE_WLD; }

// Whether to solve the end instead of searching the midgame, and how; "Random Max" never solves by
// these rules. A solve on one of the last two moves makes time-dependent play keep solving.
void decideEndgame(MoveSearch& m) {
  SearchWorker& w = m.w;
  SearchState& ss = w.state;
  bool exactAtOnce = false;
  if (m.brain != BRAIN_RANDOM_MAX) {
    const int endgameDepth = m.request.endgameDepth;
    if ((m.brain == BRAIN_FULL && m.empties <= endgameDepth + 2) || m.mode == THINK_SOLVE_WLD) {
      w.eval.phase = PHASE_ENDGAME;
      w.eval.wldFirst = 1;
    }
    if (m.empties <= endgameDepth || m.mode == THINK_SOLVE_EXACT) {
      m.depth = EXACT_SOLVE_DEPTH;
      w.eval.phase = PHASE_ENDGAME;
      w.eval.wldFirst = 0;
      exactAtOnce = true;
    }
  }
  const int lastSolve = m.driver.lastSolveDiscs;
  if (!exactAtOnce && m.timeDependent && w.eval.phase == PHASE_MIDGAME &&
      (lastSolve == m.discs - 1 || lastSolve == m.discs - 2)) {
    useTime(w, m.request.solveTime);
    w.eval.phase = PHASE_ENDGAME;
    w.eval.wldFirst = 1;
  }
  m.driver.lastSolveDiscs = 0;
  // A solve asked for by the user takes as long as it takes.
  if (isSolveMode(m.mode)) ss.budget = 0.0f;
}

// Iterative deepening by two plies up to the level (or without end in timed play and analysis). Near
// enough to the end, timed play and analysis switch to the endgame solve.
void deepenMidgame(MoveSearch& m, const SearchBackend& search) {
  SearchWorker& w = m.w;
  SearchState& ss = w.state;
  DriverState& driver = m.driver;
  driver.maxDepth = m.depth;
  int depth = m.depth <= 4 ? m.depth : m.depth <= 6 ? m.depth - 2 : 6;
  m.bestMove = NO_MOVE;
  const bool open = m.timeDependent || m.analysis;
  if (open && !m.request.trainingNoise) driver.maxDepth = TIMED_MAX_DEPTH;
  while (depth <= driver.maxDepth && m.value != ABORT_SCORE) {
    m.previous = m.value;
    ss.targetDepth = static_cast<unsigned>(depth);
    m.value = search.alphaBeta(w, m.side, 0, -MIDGAME_WINDOW, MIDGAME_WINDOW, m.bestMove);
    depth += 2;
    if (m.empties <= (depth - 2) + 8 && open && m.value != ABORT_SCORE) {
      useTime(w, m.request.solveTime);
      w.eval.phase = PHASE_ENDGAME;
      w.eval.wldFirst = 1;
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
  SearchWorker& w = m.w;
  SearchState& ss = w.state;
  // A solve decided above runs at the depth set there; one the deepening switches to sets its own.
  if (w.eval.phase == PHASE_ENDGAME) ss.targetDepth = static_cast<unsigned>(m.depth);
  if (w.eval.phase == PHASE_MIDGAME) deepenMidgame(m, search);
  if (w.eval.phase == PHASE_ENDGAME) {
    m.driver.lastSolveDiscs = m.discs;
    if (w.eval.wldFirst == 1) m.value = search.solveWinLossDraw(w, m.side, m.bestMove, m.analysis, m.previous);
    if (w.eval.wldFirst == 0) m.value = search.solveExact(w, m.side, m.bestMove, m.previous, m.boundOnly);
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

SearchResult computeMove(SearchWorker& worker, const SearchRequest& q) {
  SearchWorker& w = worker;
  SearchState& ss = w.state;
  DriverState& driver = worker.driver;
  const SearchBackend& search = *backend.load();
  const int side = q.side;
  const GameBoard& board = q.board;
  SearchResult result;
  result.openingsMode = q.openingsMode;
  // The board tables are filled once per process; a caller that skipped the start-up (a tool, a test)
  // would otherwise search a board without moves.
  initBoardTables();
  // The request lives only as long as this call: no later report on the worker may reach it.
  struct RequestScope {
    DriverState& driver;
    ~RequestScope() { driver.request = nullptr; }
  } scope{driver};
  driver.request = &q;
  driver.bookCount = 0;
  driver.maxDepth = q.level;
  resetSearchState(w, PHASE_MIDGAME);
  ss.stop = q.stop ? q.stop : &NEVER_STOPPED;
  w.eval.brain = q.brain;
  w.eval.sampling = q.trainingNoise;
  w.eval.unwrittenSamples = q.unwrittenSamples;
  ss.tableEnabled = q.tableEnabled ? 1 : 0;
  ss.timeDependent = q.timeDependent;
  ss.wldOnly = q.thinkingMode == THINK_SOLVE_WLD;
  setProgressReport(w, progressReport, &worker);

  boardToPosition(board, w.positions[0]);
  w.table().advanceAge();
  const int discs = w.positions[0].discCount;
  if (discs == 64) {
    result.move = 0;
    return result;
  }
  // A side that must pass has no move to find (the root search would answer with the opponent's).
  if (countLegalMoves(board, side) == 0) return result;
  driver.rootDiscs = discs;

  useTime(w, q.time);
  ss.startTime = monotonicMs();
  MoveSearch m{w, driver, q, side, board, q.analysis, discs, 64 - discs, q.thinkingMode, q.brain,
               q.timeDependent, q.level};
  decideEndgame(m);

  if (!isSolveMode(m.mode) && q.book)
    driver.bookCount = bookMove(w, q, m.depth, discs, m.bestMove, m.value, result.openingsMode);

  // A search this deep reaches the end anyway.
  if (discs + m.depth > 64) {
    m.depth = 65 - discs;
    w.eval.phase = PHASE_ENDGAME;
  }

  if (driver.bookCount == 0)
    searchPosition(m, search);
  else
    ss.targetDepth = static_cast<unsigned>(m.depth);
  const int bestMove = playableMove(m.bestMove, board, side);

  const std::int64_t elapsed = monotonicMs() - ss.startTime;
  reportSearchInfo(worker, NO_MOVE, m.value, driver.bookCount, elapsed, m.boundOnly);
  result.move = bestMove;
  result.value = m.value;
  result.boundOnly = m.boundOnly != 0;
  result.exact = w.eval.phase == PHASE_ENDGAME && w.eval.wldFirst == 0 && !result.boundOnly && driver.bookCount == 0 &&
                 m.value != ABORT_SCORE && m.value != NO_ITERATION_VALUE;
  result.fromBook = driver.bookCount > 0;
  result.bookCount = driver.bookCount;
  result.nodes = ss.nodeCount;
  result.elapsedMs = elapsed;
  result.depth = shownDepth(worker);
  if (bestMove >= 0 && bestMove < 64) {
    result.pv[0] = bestMove;
    result.pvLength = 1;
  }
  return result;
}

}  // namespace corvo
