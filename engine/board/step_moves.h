#pragma once
// Moves played by adding step vectors to the record's index fields as a whole, where the processor
// has the vectors: make_move.cpp dispatches to these, and keeps the disc-by-disc moves they are
// tested against. With AVX-512 a line's flips are two reads of per-line step sums; with AVX2 alone
// (child moves only) each flipped disc adds its square's step.
#include "engine/board/engine_position.h"
#include "engine/board/kernel_set.h"

namespace corvo {

#if defined(__AVX512BW__) || defined(__AVX2__)
#define CORVO_STEP_MOVES 1
#else
#define CORVO_STEP_MOVES 0
#endif
#if defined(__AVX512BW__)
#define CORVO_STEP_MOVES_AT 1
#else
#define CORVO_STEP_MOVES_AT 0
#endif

CORVO_KERNEL_BEGIN
// Only where the vectors are: without them make_move.cpp keeps its own moves, and these would have
// nothing to add.
#if CORVO_STEP_MOVES
// makeChildMove's work (parent and child may be the same record).
void makeChildBySteps(const EnginePosition& parent, EnginePosition& child, EngineMove move, int colour);
#endif
#if CORVO_STEP_MOVES_AT
// makeMoveAt's work for a square 0…63 and colour WHITE or BLACK.
int makeMoveAtBySteps(EnginePosition& position, int square, int colour);
#endif
CORVO_KERNEL_END

}  // namespace corvo
