#pragma once
// The search worker of this folder's tests that drive the search functions directly: one per test program, so
// that a test can set a search up and look into it afterwards.
#include <memory>

#include "engine/search/search_worker.h"

inline SearchWorker& testWorker() {
  static const std::unique_ptr<SearchWorker> worker = std::make_unique<SearchWorker>();
  return *worker;
}
