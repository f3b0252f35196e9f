#pragma once
// What the engine subcommands of corvo share: start-up of the engine in the working directory and the
// current game set up for one search.
#include <string>

#include "engine/search/search_request.h"
#include "engine/search/search_worker.h"
#include "game/game_board.h"
#include "game/move_list.h"

namespace corvo {

// engineInit with its start-up messages sent to standard error (standard output carries the results),
// the session engine's table allocated at sizeIndex, status texts captured instead of printed.
void startEngineSession(int sizeIndex);

// Each exact solve on this many processes (--processes): the session's table is then allocated shared
// and a solve starts processes - 1 helpers. Before startEngineSession; 1 (the default) solves alone.
void useSolveProcesses(int processes);

// Runs body with what it prints on standard output sent to standard error (the loaders' messages,
// which must not mix with results a script reads).
void withStdoutOnStderr(void (*body)());

// The current game becomes board with no moves (a set-up position: the book stays out), or the game of
// moves from the standard start (the book may answer).
void setSessionPosition(const GameBoard& board);
void setSessionGame(const MoveList& moves, const GameBoard& board);
// The game of moves from start, now at board; the book answers only when start is the standard start.
void setSessionGame(const GameBoard& start, const MoveList& moves, const GameBoard& board);

// The last search-information text the engine wrote, with "\r\n" turned into "\n".
std::string lastSearchInfo();

// The session's search: computeMove on the session's worker, asked as the current game asks
// (gameSearchRequest), with the search information shown when showInfo. The answer is kept for the
// queries below. The worker's carry-over (a solve makes timed play keep solving) is dropped first when
// fresh.
SearchResult sessionMove(int side, const GameBoard& board, bool showInfo = false, bool fresh = false);
const SearchResult& lastSessionResult();
SearchWorker& sessionWorker();
// The engine of this process's searches: sessionWorker's, and the tools' that corvo runs.
Engine& sessionEngine();

// A move as text ("d3"), "--" for NO_MOVE.
std::string moveName(int move);

// The score of sessionMove's last answer in discs for mover: the search score, the exact disc
// difference (exact set), +1 / 0 / -1 when only won, drawn or lost is known, or the book's own value.
double lastScoreForMover(int mover, bool& exact);

// The moves of text (the --moves argument of command: "f5d6c3", either case) played from board into
// list; false, with the message printed, at the first pair that is no square or not a legal move.
bool playMovesArgument(const char* command, const char* text, GameBoard& board, MoveList& list);

// The position as an o-x line: 64 squares of X, O and -, a space, X or O.
std::string positionLine(const GameBoard& board);

}  // namespace corvo
