#pragma once
// The search worker of the tests that drive the search functions directly: one per test program, so
// that a test can set a search up and look into it afterwards.
#include <memory>

#include "engine/search/search_request.h"
#include "engine/search/search_worker.h"

using namespace corvo;

// The engine of the folder's tests: testWorker's, and every other search's unless a test makes its own.
inline Engine& testEngine() {
  static Engine engine;
  return engine;
}

inline SearchWorker& testWorker() {
  static const std::unique_ptr<SearchWorker> worker = [] {
    auto w = std::make_unique<SearchWorker>();
    w->engine = &testEngine();
    return w;
  }();
  return *worker;
}

// A search of board for the side to move as a level asks for it: midgame to level plies, exact from
// endgameDepth empties, in the thinking mode (THINK_PLAY, THINK_SOLVE_EXACT, …).
inline SearchRequest searchRequest(const GameBoard& board, int level, int endgameDepth, int thinkingMode) {
  SearchRequest q;
  q.side = board.side;
  q.board = board;
  q.level = level;
  q.endgameDepth = endgameDepth;
  q.thinkingMode = thinkingMode;
  return q;
}
