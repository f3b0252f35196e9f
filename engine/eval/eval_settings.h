#pragma once
// The process-wide switch of the evaluation (the brain it plays with is CurrentGame's `brain`).
#include <atomic>

struct EvalSettings {
  // Training-position sampling: noise on every pattern score and a random share of positions appended
  // to the training files. Off by default; the self-play tournament switches it on for its duration.
  std::atomic<int> samplingMode{0};
};

extern EvalSettings evalSettings;
