#pragma once
// The state of one search (a member of its SearchWorker), and the score conventions every engine part
// uses. Scores are WHITE-positive: WHITE maximises, BLACK minimises.
#include <atomic>
#include <cstdint>

#include "engine/eval/eval_state.h"
#include "engine/eval/eval_worker.h"

namespace corvo {

// Scores.
constexpr int ABORT_SCORE = -99999;   // stopped or out of time; every caller passes it straight up
constexpr int NO_PROBE_VALUE = -2000; // the leaf threat probe of a node produced no value
constexpr int WIPEOUT_ENDGAME_SCORE = 192;
constexpr int EARLY_END_SCORE = 390;  // game over before the horizon reached a full board
constexpr int NO_ITERATION_VALUE = -1001;  // "nothing known": the value before a first finished iteration or solve
constexpr int WHITE_START_BEST = -999999;
constexpr int BLACK_START_BEST = 999999;
// Above every score a search returns, below the start values' and ABORT_SCORE's magnitude.
constexpr int SCORE_BOUND = 90000;
// The window of a midgame root search: just inside the wipe-out scores.
constexpr int MIDGAME_WINDOW = WIPEOUT_SCORE - 1;

// The stop flag of a search whose starter gave none.
inline const std::atomic<int> NEVER_STOPPED{0};

// Called at every periodic check with the best root move and score known so far and the elapsed
// milliseconds; the value is only a bound.
using ProgressReport = void (*)(void* context, int move, int value, std::int64_t elapsedMs);

// The node count of a search's first progress report and time check.
constexpr std::uint64_t FIRST_CHECK_AT = 100000;

struct SearchState {
  // 64 bits: a long solve passes 2^32 nodes, and a wrapped count would stop the time checks.
  std::uint64_t nodeCount = 0;
  std::uint64_t nextCheckAt = FIRST_CHECK_AT;  // node count of the next progress report and time check
  unsigned targetDepth = 0;            // D: the ply whose children are leaves
  int tableEnabled = 1;                // use the transposition table
  std::int64_t startTime = 0;          // monotonic ms when the search began
  float budget = 0.0f;                 // seconds; 0 = no time limit
  float extraTime = 0.0f;              // seconds beyond the budget for a root move other than the first
  int rootBestMove = NO_MOVE;
  int rootBestScore = 0;
  int rootMoveSquare = NO_CORNER;      // before the first root move
  int rootMoveIndex = 0;               // 1-based index of the root move being searched
  // What the starter asked for: the search ends when *stop reads 1 (the brain is in EvalState); timed
  // play and a win/loss/draw solve decide how the endgame stages go on.
  const std::atomic<int>* stop = &NEVER_STOPPED;
  bool timeDependent = false;
  bool wldOnly = false;
  ProgressReport progress = nullptr;
  void* progressContext = nullptr;
};

}  // namespace corvo
