#pragma once
// Move generation from the line tables, in the engine's order: rows and columns 1…8 interleaved
// (row i, then column i), then diagonals and anti-diagonals 2…12 interleaved; each square appears once,
// where it was first found, with the slot codes of every line it flips in. Then promotion: the
// preferred square to entry 1, then the corners a1, h1, a8, h8 in that order right behind it.
#include <cstdint>

#include "engine/board/engine_position.h"
#include "engine/board/kernel_set.h"

namespace corvo {

constexpr int NO_PREFERRED = 64;  // any preferred value of 64 or more

CORVO_KERNEL_BEGIN
// Fills list[1…count] with colour's moves (count 0 when there are none); list must have MOVE_LIST_SIZE
// entries (ply_stacks.h). sortKey is 0 in every entry. Returns 0 only when preferred is a square
// (below 64) that is not a legal move, else 1.
int generateMoves(const EnginePosition& position, int colour, MoveListEntry* list, int& count, int preferred);

// The same list built line by line: what generateMoves does without 512-bit byte permutes and
// compression, and the reference its vector path is tested against.
int generateMovesByLines(const EnginePosition& position, int colour, MoveListEntry* list, int& count, int preferred);

// The colour's legal squares as a mask (bit = square) and their number, from the same line tables
// without building a list: what perft's last ply and mobility counts need.
std::uint64_t legalMoveMask(const EnginePosition& position, int colour);
int countMoves(const EnginePosition& position, int colour);
CORVO_KERNEL_END

}  // namespace corvo
