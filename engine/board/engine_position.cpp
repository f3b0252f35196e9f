/*
 * Builds a position record from a plain board by zeroing it and then adding one disc at a time:
 * weights into the line and edge indices, keys by XOR, counts and edge flags alongside. Sums and
 * XOR do not depend on order, so the squares could come in any. The keys in squareInfo must
 * already have been filled by initHashKeys.
 */
#include "engine/board/engine_position.h"

#include <cstring>

#include "engine/board/line_tables.h"

namespace corvo {

namespace {
// Adds the square's weight to each of its five lines `times` times (1 WHITE, 2 BLACK).
void addWeights(EnginePosition& position, const std::uint32_t* info, int times) {
  position.colIndex[info[INFO_COLUMN]] += static_cast<std::uint16_t>(times * info[INFO_COLUMN_WEIGHT]);
  position.rowIndex[info[INFO_ROW]] += static_cast<std::uint16_t>(times * info[INFO_ROW_WEIGHT]);
  position.diagIndex[info[INFO_DIAG]] += static_cast<std::uint16_t>(times * info[INFO_DIAG_WEIGHT]);
  position.antiIndex[info[INFO_ANTI]] += static_cast<std::uint16_t>(times * info[INFO_ANTI_WEIGHT]);
  position.cornerIndex[info[INFO_CORNER]] += static_cast<std::uint16_t>(times * info[INFO_CORNER_WEIGHT]);
}

// A BLACK disc on b1 (times = 2) adds 6, 0, 6, 2 to the four lanes of edge 0 and 486 to
// CORNER_LOW_LANE of edge 2.
void addEdgeWeights(EnginePosition& position, int square, int times) {
  const std::uint16_t* w = edgeLaneWeights.square[square];
  for (int l = 0; l < EDGE_LANES; ++l) position.edgeIndex[l] = static_cast<std::uint16_t>(position.edgeIndex[l] + times * w[l]);
}
}  // namespace

void boardToPosition(const GameBoard& board, EnginePosition& position) {
  // a clean record
  std::memset(&position, 0, sizeof position);
  position.sideToMove = board.side;
  // The zero left by memset would not do here: 0 is a square number, the corner a1.
  position.cornerThreat = NO_CORNER;
  position.prevCornerThreat = NO_CORNER;
  // every disc
  for (int s = 0; s < 64; ++s) {
    const int disc = board.squares[s];
    if (disc != WHITE && disc != BLACK) continue;
    const std::uint32_t* info = lineTables.squareInfo[s];
    ++position.discCount;
    // Class 0 sets no flag; b2 has class 1 and marks edges 0 and 2.
    if (const int cls = cornerXClass[s]) {
      position.edgeTouched[CORNER_X_EDGES[cls][0]] = 1;
      position.edgeTouched[CORNER_X_EDGES[cls][1]] = 1;
    }
    position.hashKey1 ^= info[INFO_OCCUPIED_KEY1];
    position.hashKey2 ^= info[INFO_OCCUPIED_KEY2];
    if (disc == WHITE) {
      addWeights(position, info, 1);
      addEdgeWeights(position, s, 1);
      position.hashKey1 ^= info[INFO_WHITE_KEY1];
      position.hashKey2 ^= info[INFO_WHITE_KEY2];
    } else {
      addWeights(position, info, 2);
      addEdgeWeights(position, s, 2);
      ++position.blackCount;
    }
  }
}

}  // namespace corvo
