#pragma once
// The evaluation-based shallow cut test the midgame search applies to a child before searching it, and
// the X-square risk test that keeps it from cutting where an X-square weighs heavily on an edge.
#include <cstdint>

#include "engine/board/engine_position.h"
#include "engine/board/kernel_set.h"

namespace corvo {

struct EvalWorker;

CORVO_KERNEL_BEGIN
// Margin of the midgame cut by discCount 0…64.
extern const std::uint8_t cutMargin[65];

// 1 when an occupied X-square of the colour other than colour, beside an empty corner that cannot be
// taken along the diagonal, changes the position's edge + X-squares weights by more than threshold on
// its two edges; else 0. Reads the edgeX table of the position's own stage record. Only positions with
// 35 or more discs are tested.
int xSquareRisk(const EnginePosition& position, int colour, int threshold);

// For the child already in the worker's positions[c], called with value = NO_VALUE after the transposition table
// gave nothing: leaves value at NO_VALUE or sets it to a score that stands for the child's result.
// Reads the phase and the endgame pruning settings of the worker, depth (the target depth), the staticEval
// of slots c − 1 and c − 2; every evaluation of slot c is stored in its staticEval.
void shallowCutTest(EvalWorker& w, int c, int depth, int& value, int alpha, int beta);
CORVO_KERNEL_END

}  // namespace corvo
