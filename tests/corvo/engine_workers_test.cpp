// The engine jobs of measure, match and train solve --engine: every job answered once under its own
// number on any worker count; a worker that dies fails the run with fewer answers than jobs (the
// commands then fail instead of reporting what they have as all of it); a stop ends every worker,
// busy or not, and says so.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>

#include "app/corvo/engine_workers.h"

using namespace corvo;

namespace {
TEST(EngineWorkers, EveryJobOnceUnderItsOwnNumber) {
  for (int workers : {1, 2, 5}) {
    std::map<std::size_t, int> answers;
    int calls = 0;
    const WorkerOutcome outcome = runEngineWorkers(
        23, workers, [] {}, [](std::size_t i) { return static_cast<int>(i * i) - 100; },
        [&](std::size_t i, int value) {
          answers[i] = value;
          ++calls;
        });
    EXPECT_EQ(outcome, WORKERS_DONE) << workers;
    EXPECT_EQ(calls, 23) << workers;
    for (const auto& [i, value] : answers) EXPECT_EQ(value, static_cast<int>(i * i) - 100);
    EXPECT_EQ(answers.size(), 23u);
  }
}

TEST(EngineWorkers, AWorkerThatDiesFailsTheRunWithFewerAnswers) {
  std::map<std::size_t, int> answers;
  const WorkerOutcome outcome = runEngineWorkers(
      30, 2, [] {},
      [](std::size_t i) {
        if (i == 7) std::_Exit(3);
        return static_cast<int>(i);
      },
      [&](std::size_t i, int value) { answers[i] = value; });
  EXPECT_EQ(outcome, WORKERS_FAILED);
  EXPECT_LT(answers.size(), 30u);
  EXPECT_EQ(answers.count(7), 0u);
}

// Jobs from the fifth on never end by themselves: only the stop, sent to this process as Ctrl-C would
// send it, ends the workers that run them. The answers are the four whole ones; no worker is left.
TEST(EngineWorkers, AStopEndsEveryWorkerAndKeepsTheWholeAnswers) {
  for (int workers : {1, 3}) {
    interrupted.store(0);
    catchEngineInterrupts();
    std::map<std::size_t, int> answers;
    const WorkerOutcome outcome = runEngineWorkers(
        40, workers, [] {},
        [](std::size_t i) {
          while (i >= 4) ::pause();
          return static_cast<int>(::getpid());
        },
        [&](std::size_t i, int pid) {
          answers[i] = pid;
          if (answers.size() == 4) ::kill(::getpid(), SIGINT);
        });
    EXPECT_EQ(outcome, WORKERS_INTERRUPTED) << workers;
    EXPECT_EQ(answers.size(), 4u) << workers;
    for (const auto& [i, pid] : answers) {
      EXPECT_LT(i, 4u);
      errno = 0;
      EXPECT_TRUE(::kill(pid, 0) == -1 && errno == ESRCH) << "worker " << pid << " is still there";
    }
  }
  interrupted.store(0);
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  ::signal(SIGPIPE, SIG_DFL);
}
}  // namespace
