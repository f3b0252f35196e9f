#pragma once
// An engine: what the searches of one owner share. Today that is the transposition table; the workers
// that search on it (one per searching thread) point to it. Whoever searches keeps one Engine for as
// long as its table should remember: the window, a corvo session, a tool's run, a test. Two Engines
// never share anything, so their searches give what each gives alone.
#include "engine/search/transposition_table.h"

namespace corvo {

struct Engine {
  TranspositionTable table;

  Engine() = default;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
};

}  // namespace corvo
