#pragma once
// The shared variables of the one search that runs at a time, and the score conventions every engine
// part uses. Scores are WHITE-positive: WHITE maximises, BLACK minimises.
//
// Header-only on purpose: the evaluation (which lies below the search) reads the phase, the target
// depth and the endgame pruning settings and writes lastMoveScore, so the instances are inline
// variables rather than symbols of the search library.
#include <atomic>
#include <cstdint>

#include "engine/board/kernel_set.h"

// Scores.
constexpr int ABORT_SCORE = -99999;   // stopped or out of time; every caller passes it straight up
constexpr int NO_VALUE = -9999;       // the table probe or the shallow cut test gave nothing
constexpr int NO_PROBE_VALUE = -2000; // the leaf threat probe of a node produced no value
constexpr int WIPEOUT_SCORE = 400;    // one side has no disc left (every phase but the endgame)
constexpr int WIPEOUT_ENDGAME_SCORE = 192;
constexpr int EARLY_END_SCORE = 390;  // game over before the horizon reached a full board
constexpr int NO_ITERATION_VALUE = -1001;  // "nothing known": the value before a first finished iteration or solve
constexpr int WHITE_START_BEST = -999999;
constexpr int BLACK_START_BEST = 999999;

// Move hints (NO_CORNER, 66, comes with the position record).
constexpr int NO_MOVE = 127;

// Search phases.
constexpr int PHASE_MIDGAME = 0;  // depth-limited iterative deepening
constexpr int PHASE_ENDGAME = 1;  // win/loss/draw and exact passes of an endgame solve
constexpr int PHASE_PREPASS = 2;  // short search before an endgame solve
constexpr int PHASE_SHALLOW = 3;  // 1- or 3-ply searches producing endgame ordering keys

// As many plies as the position stack (ply_stacks.h): the shallow ordering searches run beyond the
// main line.
constexpr int SEARCH_PLIES = 128;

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
  int phase = PHASE_MIDGAME;
  int tableEnabled = 1;                // use the transposition table
  std::int64_t startTime = 0;          // monotonic ms when the search began
  float budget = 0.0f;                 // seconds; 0 = no time limit
  float extraTime = 0.0f;              // seconds beyond the budget for a root move other than the first
  int rootBestMove = NO_MOVE;
  int rootBestScore = 0;
  int rootMoveSquare = 66;           // NO_CORNER before the first root move
  int rootMoveIndex = 0;               // 1-based index of the root move being searched
  int wldFirst = 0;                    // endgame-solve settings (read by the shallow cut test)
  int wldPruning = 0;
  int cutoffMargin = 0;
  // What the starter asked for: the search ends when *stop reads 1; the evaluation plays brain; timed
  // play and a win/loss/draw solve decide how the endgame stages go on.
  const std::atomic<int>* stop = &NEVER_STOPPED;
  int brain = 0;
  bool timeDependent = false;
  bool wldOnly = false;
  ProgressReport progress = nullptr;
  void* progressContext = nullptr;
};

// Per-ply and per-square tables of the search; they keep their contents from one search to the next.
struct SearchTables {
  int siblingMove[SEARCH_PLIES];  // for the node whose children live at that ply: another of its moves
  int lineMove[SEARCH_PLIES];     // square of the move being searched at that ply
  // The latest ordering key of a move of a side to a square, indexed [side][square] with side WHITE (1)
  // or BLACK (2); row 0 is unused. Never cleared.
  int lastMoveScore[3][64];
};

// Of the searching thread: searches on two threads keep apart.
inline thread_local SearchState searchState;
inline thread_local SearchTables searchTables;

CORVO_KERNEL_BEGIN
// What every search starts from, whoever starts it: no nodes yet, no endgame settings, no root move.
// The time limit, the start time, the depth and the table switch are the starter's to set.
inline void resetSearchState(int phase) {
  SearchState& st = searchState;
  st.nodeCount = 0;
  st.nextCheckAt = FIRST_CHECK_AT;
  st.phase = phase;
  st.wldFirst = 0;
  st.wldPruning = 0;
  st.rootMoveSquare = 66;  // NO_CORNER
}
CORVO_KERNEL_END
