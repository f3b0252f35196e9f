#pragma once
// One search's own state: whoever runs searches keeps a SearchWorker (allocated once, reused: it is
// large, so on the heap) and hands it to computeMove together with the request, or to the search
// functions, which all take it. Two workers on two threads search independently; they share only the
// Engine they point to (its transposition table) and, in a threaded exact solve, its split points.
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/eval/eval_worker.h"
#include "engine/search/book.h"
#include "engine/search/engine.h"
#include "engine/search/search_request.h"
#include "engine/search/search_state.h"
#include "engine/search/solve_seven.h"

namespace corvo {

// The driver's part beside SearchState. Only lastSolveDiscs carries over from one call to the next.
struct DriverState {
  int rootDiscs = 0;       // R: discs on the board at the root; E = 64 - R
  int lastSolveDiscs = 0;  // R of the last call that solved the end, else 0 (time-dependent play keeps solving)
  int maxDepth = 0;        // deepest midgame iteration allowed
  int bookCount = 0;       // candidates of the last book probe, 0 = no book move
  const SearchRequest* request = nullptr;  // the running search's, for its reports
};

class SearchThreads;
struct SplitPool;

// The empties of a seven-empties solve and the marks of its grid walk.
struct SevenEmptiesState {
  int empties[SEVEN_EMPTIES];
  unsigned gridMark[100];
  unsigned gridGeneration = 0;
};

struct SearchWorker : EvalWorker {
  SearchState state;
  int siblingMove[SEARCH_PLIES];             // for the node whose children live at that ply: another of its moves
  EnginePosition nextChild[SEARCH_PLIES];    // the next sibling of the child being searched, made ahead
  MoveListEntry mobilityScratch[MOVE_LIST_SIZE];  // the endgame ordering's reply counts
  SevenEmptiesState seven;
  // A threaded exact solve's split points (split_points.h) and this worker's stack among them; none:
  // the solve is this worker's alone.
  SplitPool* splits = nullptr;
  int splitThread = 0;
  // There, this worker's own table for the nodes near the leaves (exact_search.cpp).
  TranspositionTable* privateTable = nullptr;
  DriverState driver;
  BookScratch bookScratch;  // the driver's book probe
  Engine* engine = nullptr;  // set by the worker's owner before its first search

  // The table every probe and store of this worker's searches goes to.
  TranspositionTable& table() const {
    assert(engine);
    return engine->table;
  }
  // The helper threads of this worker's searches (search_threads.h); none: it searches alone.
  std::shared_ptr<SearchThreads> threads;
};

// Forgets what the ordering tables learnt, so that the next search depends on its position alone.
inline void clearSearchTables(SearchWorker& w) {
  std::memset(w.lineMove, 0, sizeof w.lineMove);
  std::memset(w.siblingMove, 0, sizeof w.siblingMove);
  std::memset(w.lastMoveScore, 0, sizeof w.lastMoveScore);
}

// What every search starts from, whoever starts it: no nodes yet, no endgame settings, no root move.
// The time limit, the start time, the depth and the table switch are the starter's to set.
inline void resetSearchState(SearchWorker& w, int phase) {
  w.state.nodeCount = 0;
  w.state.nextCheckAt = FIRST_CHECK_AT;
  w.eval.phase = phase;
  w.eval.wldFirst = 0;
  w.eval.wldPruning = 0;
  w.state.rootMoveSquare = NO_CORNER;
}

}  // namespace corvo
