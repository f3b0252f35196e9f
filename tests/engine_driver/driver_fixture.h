#pragma once
// A driver under test: computeMove with stand-in searches that record what the driver asked for, a
// clock the stand-ins advance, and captured status texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "control/game_search.h"
#include "engine/board/line_tables.h"
#include "engine/search/search_driver.h"
#include "engine/search/search_state.h"
#include "engine/search/search_worker.h"
#include "game/current_game.h"
#include "game/level_table.h"
#include "game/rules.h"
#include "platform/clock.h"
#include "platform/status_channel.h"

using namespace corvo;

namespace drivertest {

struct Call {
  char kind;  // 'm' alphaBeta, 'w' win/loss/draw, 'x' exact
  unsigned depth;
  int phase;
  float budget;
  int wldFirst;
};

struct Script {
  std::vector<Call> calls;
  int msPerSearch = 0;                     // the clock moves this much per stand-in search
  int midgameValue = 12;                   // returned by every iteration…
  int abortAtIteration = 0;                // …except this one (1-based), which returns ABORT_SCORE
  int abortRootMoveIndex = 1;              // rootMoveIndex at that abort
  int abortRootBestScore = 0;              // and rootBestScore
  int abortRootBestMove = NO_MOVE;
  int bestMove = 19;                       // d3
  int wldValue = 6;
  int wldClears = 0;                       // the win/loss/draw stand-in hands over to the exact stage
  int exactValue = 18;
  int exactIncomplete = 0;
};

inline Script& script() {
  static Script s;
  return s;
}

inline std::int64_t& nowMs() {
  static std::int64_t now = 1000;
  return now;
}
inline std::int64_t clockNow() { return nowMs(); }
inline void clockSleep(int ms) { nowMs() += ms; }
inline const ClockSource TEST_CLOCK{clockNow, clockSleep};

inline void record(SearchWorker& w, char kind) {
  script().calls.push_back(
      {kind, w.state.targetDepth, w.eval.phase, w.state.budget, w.eval.wldFirst});
  nowMs() += script().msPerSearch;
  w.state.nodeCount += 1000;
}

inline int fakeAlphaBeta(SearchWorker& w, int, int, int, int, int& bestMove) {
  record(w, 'm');
  Script& s = script();
  int iteration = 0;
  for (const Call& c : s.calls) iteration += c.kind == 'm';
  if (iteration == s.abortAtIteration) {
    w.state.rootMoveIndex = s.abortRootMoveIndex;
    w.state.rootBestScore = s.abortRootBestScore;
    w.state.rootBestMove = s.abortRootMoveIndex > 1 ? s.abortRootBestMove : bestMove;
    return ABORT_SCORE;
  }
  w.state.rootBestMove = bestMove;
  bestMove = s.bestMove;
  w.state.rootBestScore = s.midgameValue;
  return s.midgameValue;
}
inline int fakeWinLossDraw(SearchWorker& w, int, int& bestMove, int, int& previous) {
  record(w, 'w');
  bestMove = script().bestMove;
  if (script().wldClears) {
    w.eval.wldFirst = 0;
    previous = script().wldValue;
  }
  return script().wldValue;
}
inline int fakeExact(SearchWorker& w, int, int& bestMove, int, int& incomplete) {
  record(w, 'x');
  bestMove = script().bestMove;
  incomplete = script().exactIncomplete;
  return script().exactValue;
}
inline const SearchBackend FAKE_SEARCH{fakeAlphaBeta, fakeWinLossDraw, fakeExact};

// computeMove as the window asks for it, the answer kept for the checks.
inline SearchResult& lastResult() {
  static SearchResult r;
  return r;
}
inline int computeMoveOfGame(int side, const GameBoard& board, int analysis) {
  lastResult() = computeGameMove(side, board, analysis != 0);
  return lastResult().move;
}

inline std::vector<std::string>& statusTexts() {
  static std::vector<std::string> texts;
  return texts;
}
inline void captureStatus(const char* text) { statusTexts().emplace_back(text); }

// A set-up position with the given number of empty squares (the last squares of the board), BLACK to
// move; the book never answers it.
inline GameBoard boardWithEmpties(int empties) {
  GameBoard b{};
  for (int i = 0; i < 64 - empties; ++i) b.squares[i] = (i * 7 / 3) % 2 ? WHITE : BLACK;
  b.side = BLACK;
  return b;
}

inline void setPosition(const GameBoard& board) {
  currentGame.board = board;
  currentGame.startBoard = board;
  currentGame.standardStart = startBoard();
  clearMoveList(currentGame.moves);
}

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initBoardTables();
    resetCurrentGame();
    script() = Script{};
    statusTexts().clear();
    setSearchBackend(&FAKE_SEARCH);
    setClockSource(&TEST_CLOCK);
    setStatusSink(captureStatus);
    setDeferredShownAtOnce(true);
    gameSearchSettings.searchInfoShown = 1;
    gameWorker().driver.lastSolveDiscs = 0;
    gameWorker().state = SearchState{};
  }
  void TearDown() override {
    setSearchBackend(nullptr);
    setClockSource(nullptr);
    setStatusSink(nullptr);
    setDeferredShownAtOnce(false);
    gameSearchSettings.searchInfoShown = 0;
    resetCurrentGame();
  }
  // Runs computeMove on board at level and returns the kinds of searches it ran, e.g. "mmm" or "wx".
  std::string run(const GameBoard& board, int level, int analysis = 0) {
    applyLevel(level);
    setPosition(board);
    script().calls.clear();
    lastMove_ = computeMoveOfGame(board.side, board, analysis);
    std::string kinds;
    for (const Call& c : script().calls) kinds += c.kind;
    return kinds;
  }
  std::vector<unsigned> depths() const {
    std::vector<unsigned> d;
    for (const Call& c : script().calls) d.push_back(c.depth);
    return d;
  }
  std::string lastReport() const { return statusTexts().empty() ? std::string() : statusTexts().back(); }
  int lastMove_ = -1;
};

}  // namespace drivertest
