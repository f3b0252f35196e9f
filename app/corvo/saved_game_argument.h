#pragma once
// A saved game named on corvo's command line, read with the reasons for a refusal spelled out.
#include "files/saved_game.h"

namespace corvo {

// Reads path (given as argument, such as "IN.cv3") into game. False, with the message printed, when it
// cannot be read; also when its moves had to be cut at one that is not legal and wholeGame is set
// (an export must not write a different game). Without wholeGame such a cut is reported on stderr
// and the game up to its last legal move is kept.
bool readSavedGameArgument(const char* command, const char* argument, const char* path, SavedGame& game,
                           bool wholeGame);

}  // namespace corvo
