// The worker pool delivers every task's result exactly once for any number of workers and tasks held,
// only whole results, and ends cleanly when a worker fails or a stop comes midway.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/worker_pool.h"

using namespace corvo;

namespace {
// A task is its number; a result is the number, its square and the worker that ran it.
struct Answer {
  std::int32_t task;
  std::int32_t square;
  std::int32_t worker;
};

struct PoolRun {
  explicit PoolRun(int tasks) : numbers{0, tasks} {}
  NumberedTasks numbers;
  int handedOutAfterStop = 0;
  int stopAfter = -1;  // results before a stop is asked for (-1: never)
  std::vector<Answer> answers;
};

bool nextTask(void* context, std::uint8_t* task) {
  PoolRun& run = *static_cast<PoolRun*>(context);
  if (!run.numbers.handOut(task)) return false;
  run.handedOutAfterStop += interrupted.load();
  return true;
}

void taskDone(void* context, const std::uint8_t* result) {
  PoolRun& run = *static_cast<PoolRun*>(context);
  Answer a;
  std::memcpy(&a, result, sizeof a);
  run.answers.push_back(a);
  if (static_cast<int>(run.answers.size()) == run.stopAfter) interrupted.store(1);
}

WorkerTasks tasksOf(PoolRun& run, int held) {
  return WorkerTasks{sizeof(std::int32_t), sizeof(Answer), nextTask, taskDone, nullptr, &run, held};
}

// Serves squares; the task numbered fail (if any) makes its worker fail, as torn (if any) makes it
// write half an answer and end. Uneven work makes the answers arrive out of order.
WorkerBody squares(int fail = -1, int torn = -1) {
  return [fail, torn](int worker, int in, int out) {
    return serveTasks(sizeof(std::int32_t), sizeof(Answer), [&](const std::uint8_t* task, std::uint8_t* result) {
      Answer a{};
      std::memcpy(&a.task, task, sizeof a.task);
      if (a.task == fail) return false;
      if (a.task == torn) {
        if (::write(out, &a, sizeof a / 2) < 0) std::_Exit(9);
        std::_Exit(0);
      }
      if (a.task % 3 == 0) ::usleep(2000);
      a.square = a.task * a.task;
      a.worker = worker;
      std::memcpy(result, &a, sizeof a);
      return true;
    }, in, out);
  };
}

class WorkerPool : public ::testing::Test {
 protected:
  void TearDown() override {
    interrupted.store(0);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGPIPE, SIG_DFL);
  }
};

TEST_F(WorkerPool, EveryTaskOnceForAnyWorkerCountAndTasksHeld) {
  for (int count : {0, 1, 2, 7, 40}) {
    for (int jobs : {1, 2, 3, 8}) {
      for (int held : {1, 2, 3}) {
        PoolRun run(count);
        std::string why;
        ASSERT_EQ(runWorkers(jobs, squares(), tasksOf(run, held), &why), WORKERS_DONE) << why;
        std::map<int, int> seen;
        std::set<int> workers;
        for (const Answer& a : run.answers) {
          ++seen[a.task];
          EXPECT_EQ(a.square, a.task * a.task);
          workers.insert(a.worker);
        }
        EXPECT_EQ(static_cast<int>(run.answers.size()), count) << count << " tasks, " << jobs << " jobs";
        EXPECT_EQ(static_cast<int>(seen.size()), count);
        for (int w : workers) EXPECT_TRUE(w >= 0 && w < jobs) << w;
      }
    }
  }
}

// A failed or vanished worker stops the hand-out; what arrived whole before is delivered, and nothing
// of the failed task.
TEST_F(WorkerPool, AFailingWorkerFailsTheRunAndKeepsTheWholeAnswers) {
  for (bool tornAnswer : {false, true}) {
    for (int jobs : {1, 3}) {
      PoolRun run(30);
      std::string why;
      const WorkerBody body = tornAnswer ? squares(-1, 11) : squares(11);
      EXPECT_EQ(runWorkers(jobs, body, tasksOf(run, 2), &why), WORKERS_FAILED);
      EXPECT_EQ(why, "a worker process stopped before its work was done");
      EXPECT_LT(run.answers.size(), 30u);
      for (const Answer& a : run.answers) {
        EXPECT_NE(a.task, 11);
        EXPECT_EQ(a.square, a.task * a.task);
      }
    }
  }
}

// A worker that answers everything but ends with a failure status fails the run too.
TEST_F(WorkerPool, AWorkerEndingWithFailureFailsTheRun) {
  PoolRun run(5);
  const WorkerBody body = [](int worker, int in, int out) { return squares()(worker, in, out) + 4; };
  EXPECT_EQ(runWorkers(2, body, tasksOf(run, 1)), WORKERS_FAILED);
  EXPECT_EQ(run.answers.size(), 5u);
}

// A stop midway hands out nothing more, stops the workers, and says so.
TEST_F(WorkerPool, AStopMidwayHandsOutNothingMore) {
  for (int jobs : {1, 3}) {
    interrupted.store(0);
    PoolRun run(200);
    run.stopAfter = 5;
    EXPECT_EQ(runWorkers(jobs, squares(), tasksOf(run, 2)), WORKERS_INTERRUPTED);
    EXPECT_EQ(run.handedOutAfterStop, 0);
    EXPECT_GE(run.answers.size(), 5u);
    EXPECT_LE(static_cast<int>(run.answers.size()), run.numbers.next);
    EXPECT_LT(run.numbers.next, 200);
    for (const Answer& a : run.answers) EXPECT_EQ(a.square, a.task * a.task);
  }
}
// A Ctrl-C reaches the parent and, from the terminal, its workers too: a worker it ended is part of the
// stop, not a failure, and the run says it was interrupted with only whole answers. A stop sent to the
// parent alone ends the workers that carry on.
TEST_F(WorkerPool, AnInterruptIsAStopEvenWhenItEndsTheWorkersToo) {
  for (bool workersEndToo : {true, false}) {
    for (int jobs : {1, 3}) {
      interrupted.store(0);
      catchInterrupts();
      PoolRun run(200);
      const WorkerBody body = [workersEndToo](int worker, int in, int out) {
        return serveTasks(sizeof(std::int32_t), sizeof(Answer), [&](const std::uint8_t* task, std::uint8_t* result) {
          Answer a{};
          std::memcpy(&a.task, task, sizeof a.task);
          if (a.task == 6) {
            ::kill(::getppid(), SIGINT);
            if (workersEndToo) ::raise(SIGINT);
          }
          a.square = a.task * a.task;
          a.worker = worker;
          std::memcpy(result, &a, sizeof a);
          return true;
        }, in, out);
      };
      std::string why;
      EXPECT_EQ(runWorkers(jobs, body, tasksOf(run, 2), &why), WORKERS_INTERRUPTED)
          << why << (workersEndToo ? ", workers ended too, " : ", parent alone, ") << jobs << " jobs";
      // With one worker the stop comes at task 6 whatever the timing (two tasks held); with more, the
      // others may have taken every task before the one that stops is reached.
      if (jobs == 1) {
        EXPECT_LT(run.numbers.next, 20);
      }
      for (const Answer& a : run.answers) EXPECT_EQ(a.square, a.task * a.task);
    }
  }
}
}  // namespace
