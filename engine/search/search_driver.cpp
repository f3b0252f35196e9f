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

constexpr int NOTHING_KNOWN = -1001;
constexpr int EXACT_SOLVE_DEPTH = 22;
constexpr int TIMED_MAX_DEPTH = 28;

// The periodic checks of the search report the best root move so far; the value is only a bound.
void progressReport(int move, int value, std::int64_t elapsedMs) { reportSearchInfo(move, value, 0, elapsedMs, 1); }

// 7. The book's move, or 0 when there is none or the settings refuse it.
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
}  // namespace

void setSearchBackend(const SearchBackend* b) { backend.store(b ? b : &ENGINE_SEARCH); }

int computeMove(int side, const GameBoard& board, int analysis) {
  SearchState& ss = searchState;
  const SearchBackend& search = *backend.load();
  // The board tables are filled once per process; a caller that skipped the start-up (a tool, a test)
  // would otherwise search a board without moves.
  initBoardTables();
  // 1.
  int bestMove = NO_MOVE;
  int value = 0;
  int previous = NOTHING_KNOWN;
  int boundOnly = 0;
  driverState.bookCount = 0;
  driverState.maxDepth = currentGame.level.load();
  ss.nodeCount = 0;
  ss.nextCheckAt = 100000;
  ss.phase = PHASE_MIDGAME;
  ss.wldFirst = 0;
  ss.wldPruning = 0;
  ss.rootMoveSquare = NO_CORNER;
  setProgressReport(progressReport);

  // 2.
  boardToPosition(board, positionStack[0]);
  advanceAge();
  const int discs = positionStack[0].discCount;
  if (discs == 64) return 0;
  // A side that must pass has no move to find (the root search would answer with the opponent's).
  if (countLegalMoves(board, side) == 0) return NO_MOVE;
  driverState.rootDiscs = discs;
  const int empties = 64 - discs;

  // 3.
  allocateTime(side, 0, analysis);
  ss.startTime = monotonicMs();
  int depth = currentGame.level.load();
  const int mode = currentGame.thinkingMode.load();
  const int brain = currentGame.brain.load();
  const int endgameDepth = currentGame.endgameDepth.load();
  const bool timeDependent = currentGame.timeDependent.load();

  // 4. The endgame decision; "Random Max" never solves by these rules.
  bool exactAtOnce = false;
  if (brain != BRAIN_RANDOM_MAX) {
    if ((brain == BRAIN_FULL && empties <= endgameDepth + 2) || mode == THINK_SOLVE_WLD) {
      ss.phase = PHASE_ENDGAME;
      ss.wldFirst = 1;
    }
    if (empties <= endgameDepth || mode == THINK_SOLVE_EXACT) {
      depth = EXACT_SOLVE_DEPTH;
      ss.phase = PHASE_ENDGAME;
      ss.wldFirst = 0;
      exactAtOnce = true;
    }
  }

  // 5. A solve on one of the last two moves makes time-dependent play keep solving.
  const int lastSolve = driverState.lastSolveDiscs;
  if (!exactAtOnce && timeDependent && ss.phase == PHASE_MIDGAME &&
      (lastSolve == discs - 1 || lastSolve == discs - 2)) {
    allocateTime(side, 1, analysis);
    ss.phase = PHASE_ENDGAME;
    ss.wldFirst = 1;
  }

  // 6.
  driverState.lastSolveDiscs = 0;
  if (mode == THINK_SOLVE_EXACT || mode == THINK_SOLVE_WLD) ss.budget = 0.0f;

  // 7. The book, only for games from the standard start.
  if (mode != THINK_SOLVE_EXACT && mode != THINK_SOLVE_WLD &&
      !std::memcmp(&currentGame.startBoard, &currentGame.standardStart, sizeof(GameBoard))) {
    driverState.bookCount = bookMove(side, board, depth, discs, bestMove, value);
  }

  // 8. A search this deep reaches the end anyway.
  if (discs + depth > 64) {
    depth = 65 - discs;
    ss.phase = PHASE_ENDGAME;
  }

  // 9.
  if (driverState.bookCount == 0) {
    // A solve decided above runs at the depth set there; one the deepening switches to sets its own.
    if (ss.phase == PHASE_ENDGAME) ss.targetDepth = static_cast<unsigned>(depth);
    // 10. Midgame iterative deepening by two plies.
    if (ss.phase == PHASE_MIDGAME) {
      driverState.maxDepth = depth;
      depth = depth <= 4 ? depth : depth <= 6 ? depth - 2 : 6;
      bestMove = NO_MOVE;
      if ((timeDependent || analysis) && evalSettings.samplingMode.load() == 0) driverState.maxDepth = TIMED_MAX_DEPTH;
      while (depth <= driverState.maxDepth && value != ABORT_SCORE) {
        previous = value;
        ss.targetDepth = static_cast<unsigned>(depth);
        value = search.alphaBeta(side, 0, -399, 399, bestMove);
        depth += 2;
        if (empties <= (depth - 2) + 8 && (timeDependent || analysis) && value != ABORT_SCORE) {
          allocateTime(side, 1, analysis);
          ss.phase = PHASE_ENDGAME;
          ss.wldFirst = 1;
          break;
        }
        if (timeDependent && !analysis &&
            static_cast<float>(monotonicMs() - ss.startTime) > 0.68f * ss.budget * 1000.0f) {
          break;
        }
      }
      depth -= 2;
      if (value == ABORT_SCORE) {
        value = std::abs(ss.rootBestScore) < 10000 ? ss.rootBestScore : previous;
        // The best move known: the previous iteration's during the first root move, else the
        // interrupted iteration's best so far (the search records both as its root best move).
        if (ss.rootBestMove >= 0 && ss.rootBestMove < 64) bestMove = ss.rootBestMove;
        if (ss.rootMoveIndex == 1) depth -= 2;
      }
      ss.targetDepth = static_cast<unsigned>(depth < 0 ? 0 : depth);
    }
    // 11. The endgame, directly or after the deepening switched to it.
    if (ss.phase == PHASE_ENDGAME) {
      driverState.lastSolveDiscs = discs;
      if (ss.wldFirst == 1) value = search.solveWinLossDraw(side, bestMove, analysis, previous);
      if (ss.wldFirst == 0) value = search.solveExact(side, bestMove, previous, boundOnly);
    }
  } else {
    ss.targetDepth = static_cast<unsigned>(depth);
  }

  // A stop that came before the first iteration could finish leaves no move; the caller still gets a
  // legal one to play or show (the first on the board).
  if ((bestMove < 0 || bestMove >= 64) && countLegalMoves(board, side) > 0) {
    bestMove = 0;
    while (!isLegalMove(bestMove % 8, bestMove / 8, board, side)) ++bestMove;
  }

  // 12.
  driverState.lastValue = value;
  driverState.lastBoundOnly = boundOnly;
  reportSearchInfo(NO_MOVE, value, driverState.bookCount, monotonicMs() - ss.startTime, boundOnly);
  return bestMove;
}
