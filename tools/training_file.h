#pragma once
// The training files as the tools read them: records back into boards, and the working directory's
// file names matched without regard to letter case (the learning opens "NewSolvE.cvp", the solving
// writes "newSolvE.cvp").
#include <cstdint>
#include <string>

#include "engine/eval/training_sample.h"
#include "game/game_board.h"

namespace corvo {

// The board of a record from its eight row indices and its side-to-move byte. False for a record no
// position can have written (a row index past 3^8 − 1, a side other than WHITE or BLACK): it comes
// from outside and would send the engine off its tables.
bool boardOfRecord(const std::uint8_t* record, GameBoard& board);

// The name of the existing file in name's folder that equals name ignoring letter case (the exact
// name first); name itself when there is none, so that a file created under it gets that name.
std::string caseInsensitivePath(const char* name);

// Record n (1-based) of a file of size-byte records into out, or the last whole one when the file
// holds fewer: 1, 0 when it holds none, -1 when it does not open.
int readNthRecord(const char* path, int n, std::uint8_t* out, int size);

}  // namespace corvo
