/*
 * Spreads numbered jobs over worker processes that each run an engine, and brings one integer per
 * job back to the parent. Only job numbers travel to the workers; what a number means is up to the
 * caller's function, which runs in the worker, while onResult runs in the parent. The rest
 * prepares an engine inside a worker and gives an exact score for one position, which suits the
 * integer a job returns.
 */
#include "app/corvo/engine_workers.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "app/corvo/engine_session.h"
#include "engine/eval/stage_weights.h"
#include "engine/search/search_driver.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/level_table.h"
#include "game/rules.h"

namespace corvo {

namespace {
// A job travels as its number; the answer is the number and the job's value.
struct EngineAnswer {
  // Sent between the processes as raw bytes, so both sides must use this same layout and size.
  std::int32_t index;
  std::int32_t value;
};

struct EngineJobs {
  NumberedTasks numbers;
  std::size_t answers = 0;
  // Points to the caller's function, which stays valid because runEngineWorkers doesn't return
  // before the pool is finished.
  const std::function<void(std::size_t, int)>* onResult;
};

bool nextJob(void* context, std::uint8_t* task) { return static_cast<EngineJobs*>(context)->numbers.handOut(task); }

void jobDone(void* context, const std::uint8_t* result) {
  EngineJobs& jobs = *static_cast<EngineJobs*>(context);
  EngineAnswer a;
  std::memcpy(&a, result, sizeof a);
  // An answer with a number outside the jobs is dropped and not counted, so it can't reach the
  // caller as an index.
  if (a.index < 0 || a.index >= jobs.numbers.end) return;
  ++jobs.answers;
  (*jobs.onResult)(static_cast<std::size_t>(a.index), static_cast<int>(a.value));
}

void stopSearch() { currentGame.stopRequested.store(1); }
}  // namespace

WorkerOutcome runEngineWorkers(std::size_t count, int workers, const std::function<void()>& setup,
                               const std::function<int(std::size_t)>& job,
                               const std::function<void(std::size_t, int)>& onResult) {
  if (count == 0) return WORKERS_DONE;
  // A job number travels as a 32-bit integer, so larger counts are refused at the start.
  if (count > static_cast<std::size_t>(INT32_MAX)) return WORKERS_FAILED;
  EngineJobs jobs{{0, static_cast<std::int32_t>(count)}, 0, &onResult};
  // One job at a time, so that a slow job holds up only its own worker.
  const WorkerTasks tasks{sizeof(std::int32_t), sizeof(EngineAnswer), nextJob, jobDone, nullptr, &jobs, 1};
  const WorkerBody body = [&](int, int in, int out) {
    // Runs once in each worker, before its first job.
    setup();
    return serveTasks(sizeof(std::int32_t), sizeof(EngineAnswer), [&](const std::uint8_t* task, std::uint8_t* result) {
      EngineAnswer a{};
      std::memcpy(&a.index, task, sizeof a.index);
      a.value = job(static_cast<std::size_t>(a.index));
      std::memcpy(result, &a, sizeof a);
      return true;
    }, in, out);
  };
  // Starts no more workers than there are jobs and at least one: 3 jobs with 8 workers use 3, and
  // a count of 0 uses 1.
  const std::size_t used = std::min(count, static_cast<std::size_t>(workers > 0 ? workers : 1));
  const WorkerOutcome outcome = runWorkers(static_cast<int>(used), body, tasks);
  // A pool that ended normally but delivered fewer answers than jobs still counts as failed, so
  // WORKERS_DONE means that no answer is lacking.
  if (outcome == WORKERS_DONE && jobs.answers < count) return WORKERS_FAILED;
  return outcome;
}

void catchEngineInterrupts() { catchInterrupts(stopSearch); }

// Starts the session silently. startEngineSession sends the loaders' output to stderr, so pointing
// stderr at /dev/null hides both streams. The flushes keep earlier messages visible and the
// start-up's hidden.
void startWorkerEngine(int tableSizeIndex) {
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && quiet >= 0) ::dup2(quiet, STDERR_FILENO);
  startEngineSession(tableSizeIndex);
  std::fflush(stderr);
  if (saved >= 0) ::dup2(saved, STDERR_FILENO), ::close(saved);
  if (quiet >= 0) ::close(quiet);
}

void startEngineWorker(const std::uint8_t* weights) {
  startWorkerEngine(TABLE_SIZE_INDEX_DEFAULT);
  // Comes after the start-up, so that the given weights replace those loaded there; null keeps the
  // loaded ones.
  if (weights) installWeights(weights, WEIGHTS_FILE_BYTES);
  currentGame.brain = BRAIN_FULL;
}

// Gives the final disc difference under best play, from the view of the side to move in board. If
// that side must pass, the opponent's position is solved and the sign turned.
int engineExactScore(const GameBoard& board) {
  GameBoard b = board;
  int sign = 1;
  if (countLegalMoves(b, b.side) == 0) {
    b.side = static_cast<std::uint8_t>(opponentOf(b.side));
    sign = -1;
    if (countLegalMoves(b, b.side) == 0) {
      const DiscCount d = countDiscs(b);
      const int mine = board.side == WHITE ? d.white : d.black, theirs = board.side == WHITE ? d.black : d.white;
      const int empties = 64 - mine - theirs;
      // With neither side able to move, the empty squares go to the winner: 40 to 20 with 4 empty
      // gives 24, the reverse gives -24, and equal counts give 0.
      return mine > theirs ? mine - theirs + empties : mine < theirs ? mine - theirs - empties : 0;
    }
  }
  setSessionPosition(b);
  // Empties the table so that entries from an earlier job can't influence this solve.
  sessionEngine().table.clear();
  currentGame.thinkingMode = THINK_SOLVE_EXACT;
  applyLevel(LOWEST_LEVEL);
  // The value is three times White's discs: 18 gives 6 for White and -6 if Black moves in b. After
  // a pass the sign makes that 6 again, for White as the original mover.
  const int white = sessionMove(b.side, b, false, true).value / 3;
  return sign * (b.side == WHITE ? white : -white);
}

}  // namespace corvo
