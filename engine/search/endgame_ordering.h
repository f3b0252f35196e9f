#pragma once
// Move ordering of the endgame phases: table cutoffs before any child is searched, shallow searches as
// keys, and a mobility term that favours moves leaving the opponent few replies.
#include "engine/board/engine_position.h"
#include "engine/board/kernel_set.h"

namespace corvo {

struct SearchWorker;

// Nodes with at most this many discs (9 empties or more) order their moves here; later ones by parity.
constexpr int PROBED_ORDERING_DISCS = 55;

CORVO_KERNEL_BEGIN
// Orders list entries first…count of the node at ply c - 1 (children at ply c). Returns 1 when a child's
// table entry proves the node reaches beta (WHITE), -1 when it proves alpha (BLACK); bestMove is then
// that child's square. Otherwise 0 with the list sorted.
int orderMovesWithProbes(SearchWorker& w, MoveListEntry* list, int side, int count, int c, int& bestMove, int alpha,
                         int beta);
CORVO_KERNEL_END

}  // namespace corvo
