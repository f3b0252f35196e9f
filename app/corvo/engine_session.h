#pragma once
// What the engine subcommands of corvo share: start-up of the engine in the working directory and the
// current game set up for one search.
#include <string>

#include "game/game_board.h"
#include "game/move_list.h"

// engineInit with its start-up messages sent to standard error (standard output carries the results),
// the table allocated at sizeIndex, status texts captured instead of printed.
void startEngineSession(int sizeIndex);

// The current game becomes board with no moves (a set-up position: the book stays out), or the game of
// moves from the standard start (the book may answer).
void setSessionPosition(const GameBoard& board);
void setSessionGame(const MoveList& moves, const GameBoard& board);

// The last search-information text the engine wrote, with "\r\n" turned into "\n".
std::string lastSearchInfo();

// A move as text ("d3"), "--" for NO_MOVE.
std::string moveName(int move);
