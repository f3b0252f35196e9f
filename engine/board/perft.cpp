#include "engine/board/perft.h"

#include <cstdio>

#include "engine/board/bitboard.h"
#include "engine/board/make_move.h"
#include "engine/board/move_generation.h"
#include "engine/board/ply_stacks.h"

namespace corvo {
CORVO_KERNEL_BEGIN

namespace {

// A finished or blocked position is one leaf.
inline std::uint64_t leavesOf(const EnginePosition& position) {
  const int count = countMoves(position, position.sideToMove);
  return count ? static_cast<std::uint64_t>(count) : 1;
}

// Bulk counting at the last ply but one: each child is made on bitboards alone and its moves counted
// there, without a record or a list (the kernels agree with makeMove and the line tables square by
// square; bitboard_test checks them against each other).
inline std::uint64_t movesOrOne(Bitboard own, Bitboard opp) {
  const int count = bitCount(legalMoves(own, opp));
  return count ? static_cast<std::uint64_t>(count) : 1;
}
std::uint64_t leavesTwoPliesOn(const EnginePosition& position) {
  const ColourBoards b = colourBoards(position);
  const bool white = position.sideToMove == WHITE;
  const Bitboard own = white ? b.white : b.black, opp = white ? b.black : b.white;
  Bitboard moves = legalMoves(own, opp);
  if (!moves) return movesOrOne(opp, own);  // a pass uses up the ply
  std::uint64_t sum = 0;
  for (; moves; moves &= moves - 1) {
    const int square = lowestSquare(moves);
    const Bitboard f = flipsAt(own, opp, square);
    sum += movesOrOne(opp ^ f, own | f | squareBit(square));
  }
  return sum;
}

std::uint64_t perftFrom(MoveListEntry (*lists)[MOVE_LIST_SIZE], const EnginePosition& position, int d, int lastDepth) {
  // the last ply only counts its moves (the same line tables and scan as generateMoves, no list)
  if (d == lastDepth) return leavesOf(position);
  if (d + 1 == lastDepth) return leavesTwoPliesOn(position);
  MoveListEntry* list = lists[d];
  int count = 0;
  generateMoves(position, position.sideToMove, list, count, 0);
  // a pass uses up a ply
  if (count == 0) {
    EnginePosition passed = position;
    passed.sideToMove = static_cast<std::uint8_t>(opponentOf(position.sideToMove));
    return perftFrom(lists, passed, d + 1, lastDepth);
  }
  std::uint64_t sum = 0;
  EnginePosition child;
  for (int i = 1; i <= count; ++i) {
    makeChildMove(position, child, list[i].move, position.sideToMove);
    sum += perftFrom(lists, child, d + 1, lastDepth);
  }
  return sum;
}

}  // namespace

CORVO_KERNEL_ENTRY(perft)
std::uint64_t perft(EnginePosition position, int d, int lastDepth) {
  CORVO_DISPATCH(perft, position, d, lastDepth);
  if (d < 1 || lastDepth < d || lastDepth >= PLY_MOVE_LISTS) return 0;  // no list for such plies
  // one list per ply, on the stack: a perft shares no state with a search
  MoveListEntry lists[PLY_MOVE_LISTS][MOVE_LIST_SIZE];
  return perftFrom(lists, position, d, lastDepth);
}

int formatPerftLine(char* out, int size, int depth, std::uint64_t leaves) {
  if (size <= 0) return 0;
  const int n = std::snprintf(out, static_cast<std::size_t>(size), "(%d) Num Leaf Nodes: %llu\r\n", depth,
                              static_cast<unsigned long long>(leaves));
  return n < 0 ? 0 : (n < size ? n : size - 1);
}

int perftReport(const GameBoard& board, char* out, int size, int lastDepth) {
  if (size <= 0) return 0;
  out[0] = '\0';
  if (lastDepth > PERFT_MAX_DEPTH) lastDepth = PERFT_MAX_DEPTH;
  EnginePosition position;
  boardToPosition(board, position);
  // the caller shows the text
  int length = 0;
  for (int i = 1; i <= lastDepth; ++i) length += formatPerftLine(out + length, size - length, i, perft(position, 1, i));
  return length;
}

CORVO_KERNEL_END
}  // namespace corvo
