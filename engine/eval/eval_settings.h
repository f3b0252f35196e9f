#pragma once
// The two process-wide switches the evaluation reads on every call.
#include <atomic>

struct EvalSettings {
  // The engine personality evaluate plays with in PHASE_MIDGAME: 0 the pattern evaluation, 1 Greedy,
  // 2 Random Max (other values: the pattern evaluation). The engine's copy of the game's brain setting:
  // whoever changes that setting or starts a search stores it here.
  std::atomic<int> brain{0};
  // Training-position sampling: noise on every pattern score and a random share of positions appended
  // to the training files. Off by default; the self-play tournament switches it on for its duration.
  std::atomic<int> samplingMode{0};
};

extern EvalSettings evalSettings;
