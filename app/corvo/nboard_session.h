#pragma once
// The state of one NBoard session and the commands that change it or answer from it. Everything runs
// on the thread that carries the commands out; the answers go to standard output, flushed per line.
#include <string>

#include "files/transcript.h"

namespace corvo {

constexpr int NBOARD_DEFAULT_LEVEL = 8;

struct NboardSession {
  TranscriptGame game;  // start board and moves played, passes implied
  GameBoard board;      // the position after the moves; its side is the side that can move
  int sideToMove;       // the side the board's game has to move: differs from board.side while it must pass
  int level = NBOARD_DEFAULT_LEVEL;
  NboardSession();
};

// The level for "set depth N": the deepest whose midgame depth is at most N (N from 1 to 60).
int levelForDepth(int depth);

// One line from the board (not quit, which the caller handles).
void handleNboardLine(NboardSession& session, const std::string& line);

}  // namespace corvo
