#pragma once
// The pattern evaluation with the learning tables' float weights, and the gradient step that moves
// them: both read a position's patterns at exactly the indices evaluate uses.
#include <cstdint>

#include "engine/board/engine_position.h"

namespace corvo {

struct PatternUse {
  int table;  // LearnTable
  std::int32_t index;
};
// 22 lines, 4 corner blocks and per edge one quiet entry or the edge with both 2×5 corners.
constexpr int MAX_PATTERN_USES = 22 + 4 + 4 * 3;

// The patterns of a position in the order lines, edges (row 1, row 8, column a, column h), corners.
int patternUses(const EnginePosition& position, PatternUse* uses);

// WHITE's view in evaluation units, unscaled and unrounded: ±400 for a wipe-out, else the sum of the
// pattern weights, the parity weight (subtracted when WHITE is to move on an even disc count or BLACK
// on an odd one) and the side-to-move weight (added for WHITE).
double learnEvaluate(const EnginePosition& position);

// Adds the error d to every entry the position touches, with the mirror image and against the
// colour-swapped twins (corner2x5: the swap alone).
void accumulateGradient(double d, const EnginePosition& position);

}  // namespace corvo
