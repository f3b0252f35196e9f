#pragma once
// The worker of this folder's tests of the move ordering and the shallow cut (the part of a search's
// worker they work on), and the evaluation state those tests set.
#include <memory>

#include "engine/eval/eval_worker.h"

using namespace corvo;

inline EvalWorker& testWorker() {
  static const std::unique_ptr<EvalWorker> worker = std::make_unique<EvalWorker>();
  return *worker;
}
