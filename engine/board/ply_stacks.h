#pragma once
// The sizes of the engine's per-ply working storage: one position record and one move list per ply,
// fixed arrays of each search's worker (eval_worker.h), so searches on two threads never meet.
//
// Sizes. The main line of a search rooted at ply 1 uses plies 1…MAIN_LINE_PLIES - 1 at any root disc
// count (at most 60 moves; passes reuse their record). Shallow searches that order moves at some main-
// line ply must not share those slots: they run at MAIN_LINE_PLIES and above, up to
// ORDERING_PLIES further plies. To give them more room, raise ORDERING_PLIES; nothing else depends on it.
//
// A move list holds at most one entry per empty square that has a disc of each colour elsewhere, so
// any position, reachable or set up by hand, has fewer than MOVE_LIST_SIZE - 1 moves (33 is the most
// known in play); entry 0 is never used and moves occupy entries 1…count.
#include "engine/board/engine_position.h"

namespace corvo {

constexpr int MAIN_LINE_PLIES = 64;
constexpr int ORDERING_PLIES = 64;
constexpr int POSITION_STACK_SIZE = MAIN_LINE_PLIES + ORDERING_PLIES;
constexpr int PLY_MOVE_LISTS = POSITION_STACK_SIZE;
constexpr int MOVE_LIST_SIZE = 64;

}  // namespace corvo
