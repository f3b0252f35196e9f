#pragma once
// One search's own state: whoever runs searches keeps a SearchWorker (allocated once, reused) and hands
// it to computeMove together with the request. Two workers on two threads search independently; they
// share only the transposition table.
#include <cstdint>

#include "engine/search/search_request.h"

// The driver's part beside SearchState. Only lastSolveDiscs carries over from one call to the next.
struct DriverState {
  int rootDiscs = 0;       // R: discs on the board at the root; E = 64 - R
  int lastSolveDiscs = 0;  // R of the last call that solved the end, else 0 (time-dependent play keeps solving)
  int maxDepth = 0;        // deepest midgame iteration allowed
  int bookCount = 0;       // candidates of the last book probe, 0 = no book move
  const SearchRequest* request = nullptr;  // the running search's, for its reports
};

struct SearchWorker {
  DriverState driver;
};
