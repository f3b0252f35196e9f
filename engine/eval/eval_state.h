#pragma once
// What the search tells the evaluation and the move ordering below it: the phase it is in, the brain
// it plays and the endgame pruning settings. Passed in, never read from anywhere process-wide.
#include <atomic>

namespace corvo {

constexpr int WIPEOUT_SCORE = 400;  // one side has no disc left (every phase but the endgame)
constexpr int NO_VALUE = -9999;  // the table probe or the shallow cut test gave nothing
// No move hint (NO_CORNER, 66, comes with the position record): the value a move byte holds for none.
constexpr int NO_MOVE = 127;

// Search phases.
constexpr int PHASE_MIDGAME = 0;  // depth-limited iterative deepening
constexpr int PHASE_ENDGAME = 1;  // win/loss/draw and exact passes of an endgame solve
constexpr int PHASE_PREPASS = 2;  // short search before an endgame solve
constexpr int PHASE_SHALLOW = 3;  // 1- or 3-ply searches producing endgame ordering keys

// As many plies as the position stack (ply_stacks.h): the shallow ordering searches run beyond the
// main line.
constexpr int SEARCH_PLIES = 128;

struct EvalState {
  int phase = PHASE_MIDGAME;
  int brain = 0;          // the weak brains play their own evaluation in the midgame
  bool sampling = false;  // training noise: sample positions for the training files (self-play)
  std::atomic<long>* unwrittenSamples = nullptr;  // counts the sampled positions not appended
  int wldFirst = 0;       // endgame-solve settings (read by the shallow cut test)
  int wldPruning = 0;
  int cutoffMargin = 0;
};

}  // namespace corvo
