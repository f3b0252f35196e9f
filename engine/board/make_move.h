#pragma once
// Make-move on a copied record: one flipBySlot/flipByPos read per affected line, five index updates and
// a key XOR per flipped disc, then the corner bookkeeping.
#include "engine/board/engine_position.h"

// Plays a move generated for colour in place; the caller has copied the parent record. Returns 1.
int makeMove(EnginePosition& position, EngineMove move, int colour);

// Plays square for colour when it is legal and returns 1; returns 0 and leaves every byte untouched when
// the square is above 63, the colour is neither WHITE nor BLACK, or the square flips nothing (as
// occupied squares do).
int makeMoveAt(EnginePosition& position, int square, int colour);
