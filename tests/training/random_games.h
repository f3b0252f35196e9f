#pragma once
// Positions of random legal games, for the property tests of the trainer.
#include <cstdint>
#include <vector>

#include "game/game_board.h"
#include "game/rules.h"

using namespace corvo;

// Every position (side to move with a legal move) of count games from seed.
inline std::vector<GameBoard> randomGamePositions(int count, std::uint32_t seed) {
  std::vector<GameBoard> out;
  std::uint32_t state = seed;
  auto next = [&state] { return (state = state * 1664525u + 1013904223u) >> 8; };
  for (int g = 0; g < count; ++g) {
    GameBoard board = startBoard();
    while (!isGameOver(board)) {
      if (countLegalMoves(board, board.side) == 0) board.side = static_cast<std::uint8_t>(opponentOf(board.side));
      out.push_back(board);
      int moves[64], n = 0;
      for (int s = 0; s < 64; ++s)
        if (isLegalMove(s % 8, s / 8, board, board.side)) moves[n++] = s;
      const int pick = moves[next() % n];
      playMove(pick % 8, pick / 8, board, nullptr);
    }
  }
  return out;
}
