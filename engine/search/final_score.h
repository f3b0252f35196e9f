#pragma once

namespace corvo {
// The exact result of a finished game from WHITE's point of view: 3 per disc of difference, empty
// squares counted for the winner, so results are multiples of 6 in -192…192.
constexpr int MAX_FINAL_SCORE = 192;  // a wipe-out, or a full board of one colour

constexpr int finalScore(int discs, int blackDiscs) {
  const int white = discs - blackDiscs;
  if (blackDiscs > white) return 6 * white - 192;
  if (blackDiscs < white) return 192 - 6 * blackDiscs;
  return 0;
}

}  // namespace corvo
