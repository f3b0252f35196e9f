/*
 * Scores positions by playing every line to the end, and builds the boards that the search tests
 * feed to it and to the engine. The minimax keeps all values in WHITE's view, so WHITE raises
 * alpha and BLACK lowers beta, with no sign change between plies. Boards come from seeded random
 * play, from random filling or from text. The generators take their randomness from the seed
 * alone, so a failing seed can be replayed.
 */
#include "reference_minimax.h"

#include "game/rules.h"

using namespace corvo;

namespace {

// A linear congruential step modulo 2^32. The low bits of such a generator repeat after short
// periods, so the lowest eight are dropped before callers take a remainder or a single bit.
std::uint32_t nextRandom(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// With 30 white and 20 black discs the 14 empties go to WHITE, giving 3 * (44 - 20) = 72. On a
// draw neither branch runs and the result is 0.
int finalOf(const GameBoard& b) {
  DiscCount d = countDiscs(b);
  int empties = 64 - d.white - d.black;
  if (d.white > d.black) d.white += empties;
  if (d.black > d.white) d.black += empties;
  return 3 * (d.white - d.black);
}

}  // namespace

namespace {

constexpr int DIRECTIONS[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// Plays s for side on b with the rules' line scan; false when nothing is enclosed.
bool playFor(GameBoard& b, int s, int side) {
  if (b.squares[s] != EMPTY) return false;
  int sum = 0;
  // All eight directions are scanned before the disc is placed, and a total of zero means the move
  // is illegal.
  for (const auto& d : DIRECTIONS) sum += scanLine(d[0], s % 8, s / 8, d[1], b, side, 0);
  if (sum == 0) return false;
  b.squares[s] = static_cast<std::uint8_t>(side);
  return true;
}

// Minimax with alpha-beta pruning, which never changes the value of a window that holds it.
int minimax(const GameBoard& board, int side, int alpha, int beta, bool passed) {
  bool any = false;
  // Final scores lie within 3 * 64 = 192 of zero, so 1000 is worse than any real result and the
  // first legal move replaces it.
  int best = side == WHITE ? -1000 : 1000;
  for (int s = 0; s < 64; ++s) {
    GameBoard child = board;
    if (!playFor(child, s, side)) continue;
    any = true;
    int v = minimax(child, opponentOf(side), alpha, beta, false);
    if (side == WHITE) {
      if (v > best) best = v;
      if (best > alpha) alpha = best;
    } else {
      if (v < best) best = v;
      if (best < beta) beta = best;
    }
    if (alpha >= beta) break;
  }
  if (any) return best;
  // Two passes in a row end the game. After a single pass the same board is searched for the
  // opponent with the window unchanged.
  if (passed) return finalOf(board);
  return minimax(board, opponentOf(side), alpha, beta, true);
}

}  // namespace

int referenceScore(const GameBoard& board) { return minimax(board, board.side, -1000, 1000, false); }

bool randomPlayedPosition(std::uint32_t seed, int empties, GameBoard& out) {
  std::uint32_t state = seed * 2654435761u + 1;
  GameBoard b = startBoard();
  int discs = 4;
  // Each move adds one disc and a pass adds none, so the loop ends on exactly the requested number
  // of empties. The side then to move may have no legal move, which callers must check.
  while (64 - discs > empties) {
    int moves[64];
    int n = 0;
    for (int s = 0; s < 64; ++s) {
      if (isLegalMove(s % 8, s / 8, b, b.side)) moves[n++] = s;
    }
    if (n == 0) {
      b.side = static_cast<std::uint8_t>(opponentOf(b.side));
      // Neither side can move, so the game is over too early; out is left untouched.
      if (countLegalMoves(b, b.side) == 0) return false;
      continue;
    }
    int s = moves[nextRandom(state) % n];
    int side = b.side;
    playMove(s % 8, s / 8, b, nullptr);
    b.side = static_cast<std::uint8_t>(opponentOf(side));
    ++discs;
  }
  out = b;
  return true;
}

GameBoard randomFilledPosition(std::uint32_t seed, int empties) {
  std::uint32_t state = seed * 2246822519u + 7;
  GameBoard b;
  for (int s = 0; s < 64; ++s) b.squares[s] = (nextRandom(state) & 1) ? WHITE : BLACK;
  // k advances only when a disc is removed, so a square drawn twice does not count twice. The loop
  // can end only if empties is at most 64.
  for (int k = 0; k < empties;) {
    int s = static_cast<int>(nextRandom(state) % 64);
    if (b.squares[s] == EMPTY) continue;
    b.squares[s] = EMPTY;
    ++k;
  }
  b.side = (nextRandom(state) & 1) ? WHITE : BLACK;
  return b;
}

GameBoard boardFromText(const std::string& squares, int side) {
  GameBoard b;
  for (int i = 0; i < 64; ++i) {
    // Text shorter than 64 characters leaves the remaining squares empty.
    char c = i < static_cast<int>(squares.size()) ? squares[i] : '-';
    b.squares[i] = c == 'X' ? BLACK : c == 'O' ? WHITE : EMPTY;
  }
  b.side = static_cast<std::uint8_t>(side);
  return b;
}
