#pragma once
// The static evaluation of an engine position, from WHITE's point of view (positive is good for WHITE),
// in evaluation units (× 0.3125 for discs).
#include "engine/board/engine_position.h"
#include "engine/board/kernel_set.h"
#include "engine/eval/eval_state.h"

namespace corvo {

CORVO_KERNEL_BEGIN
// Wipe-outs score ±400; in PHASE_MIDGAME the brains Greedy and Random Max replace the pattern score;
// otherwise the pattern weights of the position's stage. In sampling mode the pattern score gets noise
// and the position may be appended to a training file.
int evaluate(const EnginePosition& position, const EvalState& state);

// The pattern score alone: no wipe-out test, no brain, no sampling.
int patternEval(const EnginePosition& position);

// Brain 1: edge, X-square and line-mobility heuristics.
int greedyEval(const EnginePosition& position);
// Brain 2: edge and disc heuristics plus a random term in −15…16 from the calling thread's generator.
int randomMaxEval(const EnginePosition& position);

// Whether evaluate gives the same value for the same position now and again: not while it draws
// random numbers (Random Max in the midgame) or writes training samples.
bool evaluationIsRepeatable(const EvalState& state);
CORVO_KERNEL_END

}  // namespace corvo
