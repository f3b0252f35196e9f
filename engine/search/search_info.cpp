// The search-information text, built as the status box shows it.
#include "engine/search/search_info.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "engine/board/engine_position.h"
#include "engine/search/search_driver.h"
#include "engine/search/search_state.h"
#include "game/current_game.h"  // the thinking-mode values
#include "platform/status_channel.h"

namespace corvo {

namespace {
struct Text {
  char buffer[DEFERRED_STATUS_CHARS + 1];
  int length = 0;

  template <typename... Args>
  void add(const char* format, Args... args) {
    if (length >= DEFERRED_STATUS_CHARS) return;
    int n = std::snprintf(buffer + length, sizeof buffer - static_cast<std::size_t>(length), format, args...);
    if (n > 0) length = std::min(length + n, DEFERRED_STATUS_CHARS);
  }
  void addSquare(int square) { add("%c%c", 'a' + square % 8, '1' + square / 8); }
};

bool isSquare(int s) { return s >= 0 && s < 64; }

// A win/loss/draw result as the report speaks it, for the side to move; they replace the score.
constexpr int SHOWN_WIN = 1000;
constexpr int SHOWN_LOSS = -1000;
constexpr int SHOWN_DRAW = 500;
// No score a search returns reaches this; beyond it lie the sentinels (ABORT_SCORE and the like).
constexpr int SCORE_LIMIT = 10000;
constexpr double DISCS_PER_UNIT = 0.3125;

bool isShownResult(int value) { return value == SHOWN_WIN || value == SHOWN_LOSS || value == SHOWN_DRAW; }

// The best root move, the root move being searched and the start of its line. A new best move moves
// the suggestion frame on the board.
void addMoveLine(const SearchWorker& w, Text& text, const SearchProgress& progress, int move, int shownDepth) {
  const SearchState& ss = w.state;
  text.add("Move: ");
  text.addSquare(move);
  if (progress.bestMove) progress.bestMove(progress.context, move);
  if (ss.rootMoveSquare != NO_CORNER && isSquare(ss.rootMoveSquare)) {
    text.add(" (");
    text.addSquare(ss.rootMoveSquare);
    const int second = w.lineMove[2], third = w.lineMove[3];
    if (isSquare(second) && (shownDepth > 22 || (shownDepth > 11 && w.eval.phase == PHASE_MIDGAME))) {
      text.addSquare(second);
      if (shownDepth >= 25 && isSquare(third)) text.addSquare(third);
      text.add("...");
    }
    text.add(")");
  }
  text.add("\r\n");
}

// The value as the side to move sees it: a win/loss/draw result becomes its shown form, and a score
// turns sign for BLACK.
int valueForSideToMove(const SearchWorker& w, int value, int side, bool endgame) {
  if (w.eval.wldFirst == 1 && std::abs(value) < SCORE_LIMIT && endgame && value != NO_ITERATION_VALUE) {
    if (value == 0) value = SHOWN_DRAW;
    else if (value > 0) value = side == WHITE ? SHOWN_WIN : SHOWN_LOSS;
    else value = side == BLACK ? SHOWN_WIN : SHOWN_LOSS;
  }
  if (side == BLACK && value > SHOWN_LOSS && value < SHOWN_WIN && value != SHOWN_DRAW) value = -value;
  return value;
}

// A final score in discs with the disc counts it stands for.
void addFinalScore(Text& text, int value, int side) {
  value /= 3;
  const int d = side == BLACK ? -value : value;
  const int h = d / 2;
  int black = 32 - h, white = 32 + h;
  if (d % 2 != 0 && d > 0) black = 31 - h;
  if (d % 2 != 0 && d < 0) white = 31 + h;
  text.add(value > 0 ? "+%d   ( %d - %d )" : "%d   ( %d - %d )", value, black, white);
}

void addValue(Text& text, int value, int side, bool endgame, int bookMove, int boundOnly) {
  if (std::abs(value) > SCORE_LIMIT || std::abs(value) == -NO_ITERATION_VALUE) {
    text.add("?? ");
  } else if (value == SHOWN_WIN) {
    text.add("WIN ");
  } else if (value == SHOWN_LOSS) {
    text.add("LOSS ");
  } else if (value == SHOWN_DRAW) {
    text.add("DRAW ");
  } else {
    if (endgame && boundOnly == 1) text.add(value < 0 ? " <= " : " >= ");
    if (bookMove)
      text.add(value > 0 ? "+%d (book) " : "%d (book) ", value);
    else if (endgame)
      addFinalScore(text, value, side);
    else
      text.add(value > 0 ? "+%.1f" : "%.1f", static_cast<double>(value) * DISCS_PER_UNIT);
  }
}

// A result still being proven carries question marks.
void addProofMarks(const SearchWorker& w, Text& text, int move) {
  const SearchState& ss = w.state;
  if (w.eval.wldPruning == 0) {
    if (ss.rootMoveIndex < 2 && move != NO_MOVE) text.add("?");
  } else if (w.eval.cutoffMargin > 39 && (ss.rootMoveIndex > 1 || move == NO_MOVE)) {
    text.add("?");
  } else {
    text.add("??");
  }
}

void addCounts(const SearchWorker& w, Text& text, int shownDepth, std::int64_t elapsed) {
  text.add("Depth: %d \r\n", shownDepth);
  const std::uint64_t nodes = w.state.nodeCount;
  if (nodes > 1000000) text.add("Nodes: %.2f M \r\n", static_cast<double>(nodes) * 0.000001);
  else if (nodes <= 1000) text.add("Nodes: %d \r\n", static_cast<int>(nodes));
  else text.add("Nodes: %d K \r\n", static_cast<int>(nodes / 1000));
  if (elapsed > 4) {
    const std::int64_t speed = static_cast<std::int64_t>(nodes / 1000 * 1000) / elapsed;
    text.add("Speed: %d Kn/s \r\n", static_cast<int>(speed));
    text.add("Time: %.1f s \r\n", static_cast<double>(elapsed) * 0.001);
  }
}
// The short report of a solve: how many empties, and the result or bound proven so far.
void reportSolveProgress(const SearchWorker& w, const SearchRequest& q, int value, int boundOnly) {
  if (!q.progress.info) return;
  Text text;
  text.add("Solving\u2026 %d empties \r\n", 64 - w.driver.rootDiscs);
  if (std::abs(value) < SCORE_LIMIT && value != NO_ITERATION_VALUE) {
    value = valueForSideToMove(w, value, q.shownSide, true);
    text.add("Final Eval: ");
    addValue(text, value, q.shownSide, true, 0, boundOnly);
    if (isShownResult(value)) addProofMarks(w, text, w.state.rootBestMove);
    text.add(" \r\n");
  }
  q.progress.info(q.progress.context, text.buffer);
}
}  // namespace

int shownDepth(const SearchWorker& worker) {
  const SearchWorker& w = worker;
  const int depth = static_cast<int>(w.state.targetDepth);
  const int empties = 64 - worker.driver.rootDiscs;
  return depth > empties ? empties : depth;
}

void reportSearchInfo(const SearchWorker& worker, int move, int value, int bookMove, std::int64_t elapsed,
                      int boundOnly) {
  const SearchWorker& w = worker;
  const SearchRequest* q = worker.driver.request;
  if (!q) return;
  const int side = q->shownSide;
  const bool endgame = w.eval.phase == PHASE_ENDGAME || w.eval.phase == PHASE_SHALLOW;
  const bool solving = q->thinkingMode == THINK_SOLVE_EXACT || q->thinkingMode == THINK_SOLVE_WLD;
  if (!q->searchInfoShown && q->thinkingMode != THINK_ANALYSE) {
    if (q->solveProgressShown && solving && endgame && !bookMove) reportSolveProgress(w, *q, value, boundOnly);
    return;
  }
  Text text;
  const int depth = shownDepth(worker);

  if (move != NO_MOVE && isSquare(move)) addMoveLine(w, text, q->progress, move, depth);
  value = valueForSideToMove(w, value, side, endgame);
  text.add(endgame ? "Final Eval: " : "Eval: ");
  addValue(text, value, side, endgame, bookMove, boundOnly);
  if (endgame && isShownResult(value)) addProofMarks(w, text, move);
  text.add(" \r\n");
  if (!bookMove) addCounts(w, text, depth, elapsed);
  if (q->progress.info) q->progress.info(q->progress.context, text.buffer);
}

void showSearchInfoInStatus(void*, const char* text) { writeStatus(text, 1); }

}  // namespace corvo
