// The engine jobs of measure, match and train solve --engine: every job answered once under its own
// number on any worker count, and a worker that dies leaves fewer answers than jobs (train solve
// --engine then fails instead of reporting the labels it has as all of them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "app/corvo/engine_workers.h"

namespace {
TEST(EngineWorkers, EveryJobOnceUnderItsOwnNumber) {
  for (int workers : {1, 2, 5}) {
    std::map<std::size_t, int> answers;
    int calls = 0;
    const std::size_t n = runEngineWorkers(
        23, workers, [] {}, [](std::size_t i) { return static_cast<int>(i * i) - 100; },
        [&](std::size_t i, int value) {
          answers[i] = value;
          ++calls;
        });
    EXPECT_EQ(n, 23u) << workers;
    EXPECT_EQ(calls, 23) << workers;
    for (const auto& [i, value] : answers) EXPECT_EQ(value, static_cast<int>(i * i) - 100);
    EXPECT_EQ(answers.size(), 23u);
  }
}

TEST(EngineWorkers, AWorkerThatDiesLeavesFewerAnswers) {
  std::map<std::size_t, int> answers;
  const std::size_t n = runEngineWorkers(
      30, 2, [] {},
      [](std::size_t i) {
        if (i == 7) std::_Exit(3);
        return static_cast<int>(i);
      },
      [&](std::size_t i, int value) { answers[i] = value; });
  EXPECT_LT(n, 30u);
  EXPECT_EQ(n, answers.size());
  EXPECT_EQ(answers.count(7), 0u);
}
}  // namespace
