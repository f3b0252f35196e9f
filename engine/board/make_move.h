#pragma once
// Make-move on a copied record: one flipBySlot/flipByPos read per affected line, five index updates and
// a key XOR per flipped disc, then the corner bookkeeping.
#include "engine/board/engine_position.h"
#include "engine/board/kernel_set.h"

namespace corvo {

CORVO_KERNEL_BEGIN
// Plays a move generated for colour in place; the caller has copied the parent record. Returns 1.
int makeMove(EnginePosition& position, EngineMove move, int colour);

// child := parent with the move played: the same record as copying parent into child and calling
// makeMove, built in one pass where the processor has 256-bit vectors (the index fields move as a
// whole, each flipped disc adding its square's step). parent and child may be the same record.
void makeChildMove(const EnginePosition& parent, EnginePosition& child, EngineMove move, int colour);


// Plays square for colour when it is legal and returns 1; returns 0 and leaves every byte untouched when
// the square is above 63, the colour is neither WHITE nor BLACK, or the square flips nothing (as
// occupied squares do).
int makeMoveAt(EnginePosition& position, int square, int colour);

// The same one disc at a time along each line: what makeMoveAt does without 512-bit vectors, and the
// reference its vector path is tested against.
int makeMoveAtByLines(EnginePosition& position, int square, int colour);
CORVO_KERNEL_END

}  // namespace corvo
