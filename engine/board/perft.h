#pragma once
// Perft: counts the move sequences of a given length with the engine's generateMoves and makeMove over
// move lists of its own (on the stack), down to the last ply but one; there each child is made on
// bitboards and its moves counted (the kernels are tested square by square against the line tables). A pass takes a ply of
// its own; a finished game is one leaf at any depth.
#include <cstdint>

#include "engine/board/engine_position.h"
#include "engine/board/kernel_set.h"
#include "game/game_board.h"

namespace corvo {

constexpr int PERFT_REPORT_DEPTH = 7;
constexpr int PERFT_MAX_DEPTH = 14;  // list d serves ply d; the command line stops here

CORVO_KERNEL_BEGIN
// Leaves below position, whose moves go into list d, counting plies d…lastDepth; 0 unless
// 1 <= d <= lastDepth < PLY_MOVE_LISTS.
std::uint64_t perft(EnginePosition position, int d, int lastDepth);

// "(%d) Num Leaf Nodes: %llu\r\n" for one depth; returns the length written (the line is cut to fit).
int formatPerftLine(char* out, int size, int depth, std::uint64_t leaves);

// Runs perft for depths 1…lastDepth (the status box shows 1…7) on the converted board and writes the
// lines into out (always terminated, cut to fit). Returns the length written.
int perftReport(const GameBoard& board, char* out, int size, int lastDepth = PERFT_REPORT_DEPTH);
CORVO_KERNEL_END

}  // namespace corvo
