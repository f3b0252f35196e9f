#pragma once
// The one entry point through which the rest of the program asks the engine for a move. Around the
// search it decides, from the level, the brain, the thinking mode and the clock, whether to play from
// the opening book, how deep and how long to search the midgame and when to solve the end instead.
#include <atomic>

#include "game/game_board.h"

// The driver's own state beside SearchState. Only lastSolveDiscs carries over from one call to the next.
struct DriverState {
  int rootDiscs = 0;       // R: discs on the board at the root; E = 64 - R
  int lastSolveDiscs = 0;  // R of the last call that solved the end, else 0 (time-dependent play keeps solving)
  int maxDepth = 0;        // deepest midgame iteration allowed
  int bookCount = 0;       // candidates of the last book probe, 0 = no book move
  // The result of the last call as its final report shows it: a search score (WHITE's view),
  // NO_ITERATION_VALUE, or the book value; boundOnly 1 when an exact solve stopped at a bound.
  int lastValue = 0;
  int lastBoundOnly = 0;
  // The "Display Search Info" option: the search-information text is built only when it is on (or
  // while analysing). A setting the window and the settings file change.
  std::atomic<int> searchInfoShown{0};
};

inline DriverState driverState;

// The move for side on board: a square 0-63, or NO_MOVE when none was found; 0 without searching or
// reporting when the board is full, NO_MOVE likewise when side has no legal move (it must pass).
// analysis = 1 makes the search run until stopped. Reads the settings of currentGame (level, brain,
// thinking mode, clocks, the game's start and moves for the book). Not reentrant: one search at a time.
int computeMove(int side, const GameBoard& board, int analysis);

// The searches computeMove runs. Tests put stand-ins in to watch the driver's decisions (depths, stages,
// fallbacks) without running a search; nullptr restores the engine's own.
struct SearchBackend {
  int (*alphaBeta)(int side, int p, int alpha, int beta, int& bestMove);
  int (*solveWinLossDraw)(int side, int& bestMove, int analysis, int& previous);
  int (*solveExact)(int side, int& bestMove, int previous, int& incomplete);
};
void setSearchBackend(const SearchBackend* backend);
