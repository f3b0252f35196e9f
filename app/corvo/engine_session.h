#pragma once
// What the engine subcommands of corvo share: start-up of the engine in the working directory, the
// one-line o-x position form, and the current game set up for one search.
#include <string>

#include "game/game_board.h"
#include "game/move_list.h"

// "--XXXXX--OOOXX-O-…-- X": 64 squares a1 … h8 (X or * BLACK, O WHITE, - or . empty), a space, the side
// to move (X or O). Whatever follows is ignored, so published test files with comments read as they
// are. False when the line does not start that way.
bool parsePositionLine(const char* line, GameBoard& board);

// engineInit with its start-up messages sent to standard error (standard output carries the results),
// the table allocated at sizeIndex, status texts captured instead of printed.
void startEngineSession(int tableSizeIndex);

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

// A move as text ("d3"), "--" for NO_MOVE.
std::string moveName(int move);

// The score of computeMove's last answer in discs for mover: the search score, the exact disc
// difference (exact set), +1 / 0 / -1 when only won, drawn or lost is known, or the book's own value.
double lastScoreForMover(int mover, bool& exact);

// Plays a move string ("f5d6c3", either case) from board, recording into list. 0 when all were played,
// else the number of the first move that is not legal (board and list then hold the moves before it).
int playMoveString(const char* moves, GameBoard& board, MoveList& list);

// The position in the form parsePositionLine reads: 64 squares of X, O and -, a space, X or O.
std::string positionLine(const GameBoard& board);
