#pragma once
// A search started straight on a board, outside the driver: the tools, the tests and the benchmarks
// search or solve fixed positions this way.
#include <atomic>

#include "game/game_board.h"

namespace corvo {

struct SearchWorker;

// The search state as a fresh search wants it (no time limit, table on, the full evaluation), the
// board in stack slot 0, and the table aged. The search ends when *stop reads 1 (null: never).
void startSearch(SearchWorker& w, const GameBoard& board, int phase, int depth, const std::atomic<int>* stop = nullptr);

}  // namespace corvo
