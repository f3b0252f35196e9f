#pragma once
// What one search is asked to do and what it answers. Whoever starts a search (game control for the
// window, a tool, a test) fills a SearchRequest with every setting the search obeys; the engine reads
// nothing else of the game. Progress leaves through the request's callbacks, on the searching thread.
#include <atomic>
#include <cstdint>

#include "engine/eval/eval_state.h"
#include "game/game_board.h"
#include "game/move_list.h"

namespace corvo {

struct OpeningBook;

// Seconds a move may take (0 = no limit) and how much more a root move other than the first may use.
struct MoveTime {
  float budget = 0.0f;
  float extra = 0.0f;
};

// Called on the searching thread; none may block or allocate. Each pointer may be null.
struct SearchProgress {
  void* context = nullptr;
  // The search-information text, each time it is rebuilt (built only when shown: see SearchRequest).
  void (*info)(void* context, const char* text) = nullptr;
  // The best root move at each progress report that shows one; the starter frames it on the board.
  void (*bestMove)(void* context, int square) = nullptr;
};

struct SearchRequest {
  int side = BLACK;  // to move
  GameBoard board{};
  int level = 1;          // deepest midgame iteration in fixed-depth play
  int endgameDepth = 4;   // solve exactly from this many empties on
  int brain = 0;          // BRAIN_FULL, BRAIN_GREEDY or BRAIN_RANDOM_MAX
  int thinkingMode = 1;   // THINK_PLAY … THINK_SOLVE_WLD
  int openingsMode = 0;   // OPENINGS_BY_LEVEL … OPENINGS_OFF_AFTER_FOUR
  bool timeDependent = false;
  MoveTime time;         // for the move as a whole (timed play only)
  MoveTime solveTime;    // once the search turns to solving the end
  bool analysis = false;  // runs until stopped
  bool trainingNoise = false;  // the evaluation samples training positions (self-play tournament)
  std::atomic<long>* unwrittenSamples = nullptr;  // counts the samples that could not be appended
  bool searchInfoShown = false;  // build the search-information text (always while analysing)
  // With the text off, a Perfect or Win/Loss solve still reports a short one: the empties and the
  // proven bound as it stands (the window's status box; tools leave it off).
  bool solveProgressShown = false;
  int shownSide = BLACK;  // whose view the search information speaks for
  bool tableEnabled = true;  // off: the search neither probes nor stores the transposition table
  // The book to play from, after these moves; null for none (the starter gives one only for games
  // from the standard start). The openings mode above sets its randomness.
  const OpeningBook* book = nullptr;
  MoveList moves{};
  // Polled at every node: the search ends as soon as it reads 1. Null: never stopped.
  const std::atomic<int>* stop = nullptr;
  SearchProgress progress;
};

constexpr int PV_CAPACITY = 64;

struct SearchResult {
  int move = NO_MOVE;  // square 0-63; NO_MOVE when none (a pass); 0 without searching on a full board
  int value = 0;   // WHITE's view: a search score, NO_ITERATION_VALUE, or the book value
  bool exact = false;      // an exact endgame score
  bool boundOnly = false;  // an exact solve stopped at a proven bound
  bool fromBook = false;
  int bookCount = 0;       // candidates of the book probe
  int openingsMode = 0;    // the mode the next search's probe uses (a probe may use a mode up)
  std::uint64_t nodes = 0;
  std::int64_t elapsedMs = 0;
  int depth = 0;           // the depth the search reached (as the search information shows it)
  int pvLength = 0;        // the principal variation as far as known, move first
  int pv[PV_CAPACITY] = {};
};

}  // namespace corvo
