#pragma once
// The game log "gamelog.txt": one entry per finished game, appended.
#include <string>

#include "game/game_board.h"
#include "game/move_list.h"

namespace corvo {

// code is the computer mode at the time (1 it played WHITE, 2 BLACK, 4 both); the result word is seen
// from that side. The entry carries the record's 120 move bytes as they stand.
std::string formatGameLogEntry(int code, const GameBoard& board, const MoveList& moves);

// Appends the entry to path; true on success.
bool appendGameLogFile(const char* path, int code, const GameBoard& board, const MoveList& moves);

}  // namespace corvo
