/*
 * Plays seeded random legal moves from the standard start for the file tests, and turns move lists
 * into plain text to compare.
 */
#pragma once
// Seeded random games for the file tests.
#include <cstdint>
#include <random>

#include "game/rules.h"

using namespace corvo;

inline MoveList randomGame(std::uint32_t seed, int maxMoves, GameBoard& start, GameBoard& end) {
  std::mt19937 rng(seed);
  start = startBoard();
  GameBoard b = start;
  MoveList list;
  clearMoveList(list);
  for (int k = 0; k < maxMoves && !isGameOver(b); ++k) {
    int legal[64];
    int n = 0;
    for (int s = 0; s < 64; ++s)
      if (isLegalMove(s % 8, s / 8, b, b.side)) legal[n++] = s;
    // n must not be 0 here: the loop relies on playMove leaving the turn with a side that can
    // move.
    int s = legal[rng() % n];
    playMove(s % 8, s / 8, b, &list);
  }
  end = b;
  return list;
}

inline std::string moveString(const MoveList& list) {
  int n = moveListLength(list);
  return std::string(list.entry(1), 2 * (n < 0 ? 0 : n));
}
