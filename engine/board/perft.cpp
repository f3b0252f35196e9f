#include "engine/board/perft.h"

#include <cstdio>

#include "engine/board/make_move.h"
#include "engine/board/move_generation.h"
#include "engine/board/ply_stacks.h"

std::uint64_t perft(EnginePosition position, int d, int lastDepth) {
  MoveListEntry* list = plyMoveLists[d];
  int count = 0;
  // 1.
  generateMoves(position, position.sideToMove, list, count, 0);
  // 2. the last ply counts its moves instead of making them
  if (d == lastDepth) return count ? static_cast<std::uint64_t>(count) : 1;
  // 3. a pass uses up a ply
  if (count == 0) {
    EnginePosition passed = position;
    passed.sideToMove = static_cast<std::uint8_t>(opponentOf(position.sideToMove));
    return perft(passed, d + 1, lastDepth);
  }
  // 4.
  std::uint64_t sum = 0;
  for (int i = 1; i <= count; ++i) {
    EnginePosition child = position;
    makeMove(child, list[i].move, position.sideToMove);
    sum += perft(child, d + 1, lastDepth);
  }
  return sum;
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
  // 1.
  EnginePosition position;
  boardToPosition(board, position);
  // 2.-3. the caller shows the text
  int length = 0;
  for (int i = 1; i <= lastDepth; ++i) length += formatPerftLine(out + length, size - length, i, perft(position, 1, i));
  return length;
}
