#pragma once
// How game control asks the engine: the request for a search as the current game's settings, clocks
// and stop flag ask for it, the worker the window's searches run on, and the window updates the
// search's progress turns into (the search-information text, the suggestion frame and its redraw).
#include <atomic>

#include "engine/search/book.h"
#include "engine/search/search_request.h"
#include "engine/search/search_worker.h"
#include "game/game_board.h"

namespace corvo {

struct GameSearchSettings {
  // The "Display Search Info" option: the search-information text is built only when it is on (or
  // while analysing). A setting the window and the settings file change.
  std::atomic<int> searchInfoShown{0};
  // The window's solves report their bound in the status box even with that option off.
  std::atomic<bool> solveProgressShown{false};
  // Training-position sampling: noise on every pattern score and a random share of positions appended
  // to the training files. Off by default; the self-play tournament switches it on for its duration.
  std::atomic<int> trainingNoise{0};
  // The sampled positions the tournament's games could not append to the training files.
  std::atomic<long> unwrittenSamples{0};
  // The Openings menu's choice (OPENINGS_BY_LEVEL … OPENINGS_OFF_AFTER_FOUR), which the window and
  // the saved settings change and a book probe may use up.
  std::atomic<int> openingsMode{OPENINGS_BY_LEVEL};
  // The Options menu's switch for the transposition table.
  std::atomic<bool> tableEnabled{true};
};
extern GameSearchSettings gameSearchSettings;

// A search for side on board with the current game's level, endgame depth, brain, thinking mode and
// time-dependent play, the time the side's clock leaves, the openings mode, the book (for games from
// the standard start, after the game's moves), the training noise of these settings and
// the game's stop flag. Progress goes to the status box and frames the best move on the board.
SearchRequest gameSearchRequest(int side, const GameBoard& board, bool analysis);

// The book the game's searches play from ("bookn3.cvp" in the working directory once loaded), which
// the developer keys edit.
OpeningBook& gameBook();

// The start-up of the process's games: gameBook from its file, then the engine's tables and weights.
void initGameEngine();

// The window's engine: its table is the one the Options menu sizes and clears, and the window's tools
// search on it too.
Engine& gameEngine();

// The worker of the window's searches (the thinking thread) and of the tools that play as it does,
// on gameEngine. One search at a time runs on it.
SearchWorker& gameWorker();

// The threads gameWorker's searches run on (1: alone); only while the engine is idle.
void setGameSearchThreads(int threads);
int gameSearchThreads();

// computeMove for a request gameSearchRequest made, on any worker: the openings mode a book probe
// leaves behind becomes the game's, unless the user chose another meanwhile.
SearchResult computeGameMove(SearchWorker& worker, const SearchRequest& q);
// The same on gameWorker with gameSearchRequest.
SearchResult computeGameMove(int side, const GameBoard& board, bool analysis);

// The board view's redraw, called when a progress report moves the suggestion frame while no flip
// animation runs, on the searching thread: the window connects a queued repaint request. nullptr (the
// default) draws nothing.
using BoardRedraw = void (*)();
void setBoardRedraw(BoardRedraw redraw);

// The developer keys: gameBook's addPosition and removePosition on the current game's moves.
bool addBookPosition(int c);
bool removeBookPosition();

}  // namespace corvo
