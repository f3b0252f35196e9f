#pragma once
// The edge patterns' own indices as lanes of the position record (EnginePosition::edgeIndex), so that
// evaluate reads them instead of taking them apart from the line indices. Each is a base-3 sum over
// its squares, linear in the discs like the line indices, and steps with them: a disc adds its
// square's weight once for WHITE and twice for BLACK.
#include <cstdint>

namespace corvo {

// Edge k (0 row 1, 1 row 8, 2 column a, 3 column h; edge line and second line as in evaluate) has
// lanes 4k…4k + 3:
// - EDGE_X_LANE: the edge line's index + 3^8 × the second line's position 2 + 3^9 × its position 7
//   (the X-squares);
// - CORNER_HIGH_LANE: edge positions 8…4 (3^0…3^4) + 243 × second line positions 8…4, the 2×5
//   pattern of the position-8 corner;
// - CORNER_LOW_LANE: the same for positions 1…5 and the position-1 corner;
// - EDGE_QUIET_LANE: edge positions 2…8 (3^0…3^6) + 729 × second line positions 3…6 (3^0…3^3).
//   While the edge is untouched (corners and X-squares empty) that is the quiet pattern's index.
// Every lane is a true sum below 65536 at every step, so an edge's four lanes also step as one
// 64-bit word: no lane ever carries or borrows into the next.
constexpr int EDGE_X_LANE = 0;
constexpr int CORNER_HIGH_LANE = 1;
constexpr int CORNER_LOW_LANE = 2;
constexpr int EDGE_QUIET_LANE = 3;
constexpr int EDGE_LANES = 16;

struct EdgeLaneWeights {
  std::uint16_t square[64][EDGE_LANES];
};

constexpr EdgeLaneWeights makeEdgeLaneWeights() {
  EdgeLaneWeights t{};
  int pow3[11] = {1};
  for (int i = 1; i <= 10; ++i) pow3[i] = 3 * pow3[i - 1];
  for (int s = 0; s < 64; ++s) {
    const int col = s % 8, row = s / 8;
    for (int k = 0; k < 4; ++k) {
      // line 0: the edge itself, line 1: the line beside it; position p = 1…8 along both
      const int across = k < 2 ? (k == 0 ? row : 7 - row) : (k == 2 ? col : 7 - col);
      if (across > 1) continue;
      const int p = 1 + (k < 2 ? col : row);
      std::uint16_t* w = t.square[s];
      int x = 0, high = 0, low = 0, quiet = 0;
      if (across == 0) {
        x = pow3[p - 1];
        if (p >= 4) high = pow3[8 - p];
        if (p <= 5) low = pow3[p - 1];
        if (p >= 2) quiet = pow3[p - 2];
      } else {
        if (p == 2) x = pow3[8];
        if (p == 7) x = pow3[9];
        if (p >= 4) high = 243 * pow3[8 - p];
        if (p <= 5) low = 243 * pow3[p - 1];
        if (p >= 3 && p <= 6) quiet = 729 * pow3[p - 3];
      }
      w[4 * k + EDGE_X_LANE] = static_cast<std::uint16_t>(x);
      w[4 * k + CORNER_HIGH_LANE] = static_cast<std::uint16_t>(high);
      w[4 * k + CORNER_LOW_LANE] = static_cast<std::uint16_t>(low);
      w[4 * k + EDGE_QUIET_LANE] = static_cast<std::uint16_t>(quiet);
    }
  }
  return t;
}
inline constexpr EdgeLaneWeights edgeLaneWeights = makeEdgeLaneWeights();

}  // namespace corvo
