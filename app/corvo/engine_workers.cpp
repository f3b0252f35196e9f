/*
 * Runs numbered jobs in forked processes and solves single boards exactly. The parent shares a job
 * counter with its children and reads their answers from one pipe, an index and a value per line,
 * until each write end is closed. startEngineWorker prepares the engine inside a child, and
 * engineExactScore needs that preparation before its first board.
 */
#include "app/corvo/engine_workers.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <new>

#include "app/corvo/engine_session.h"
#include "engine/eval/stage_weights.h"
#include "engine/search/search_driver.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/level_table.h"
#include "game/rules.h"

std::size_t runEngineWorkers(std::size_t count, int workers, const std::function<void()>& setup,
                             const std::function<int(std::size_t)>& job,
                             const std::function<void(std::size_t, int)>& onResult) {
  // The next job to take, shared by the workers, so that a slow job holds up only its own worker.
  void* shared = mmap(nullptr, sizeof(std::atomic<std::size_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return 0;
  auto* next = new (shared) std::atomic<std::size_t>(0);
  int fds[2];
  if (pipe(fds) != 0) return munmap(shared, sizeof *next), 0;
  // Children inherit unflushed buffers, and a flush in a child would print the same text again.
  std::fflush(nullptr);
  for (int w = 0; w < workers; ++w) {
    // A failed fork is skipped like the parent's own branch; the workers that did start share all
    // the jobs.
    if (fork() != 0) continue;
    close(fds[0]);
    setup();
    // fetch_add hands each index to one process, so answers arrive in order of completion, not of
    // index.
    for (std::size_t i; (i = next->fetch_add(1)) < count;) {
      char line[48];
      const int n = std::snprintf(line, sizeof line, "%zu %d\n", i, job(i));
      if (write(fds[1], line, static_cast<std::size_t>(n)) != n) break;  // lines this short arrive whole
    }
    // Leaves without the parent's exit handlers and static destructors.
    _exit(0);
  }
  // The parent's own write end would keep the pipe open, and the reading loop would never see its
  // end.
  close(fds[1]);
  std::size_t answers = 0;
  if (std::FILE* in = fdopen(fds[0], "r")) {
    std::size_t i;
    int value;
    while (std::fscanf(in, "%zu %d", &i, &value) == 2) {
      if (i < count) onResult(i, value), ++answers;
    }
    std::fclose(in);
  }
  while (wait(nullptr) > 0) {
  }
  munmap(shared, sizeof *next);
  return answers;
}

void startEngineWorker(const std::uint8_t* weights) {
  std::fflush(stderr);
  // startEngineSession sends start-up output to standard error, so silencing that descriptor
  // silences both.
  const int saved = dup(STDERR_FILENO);
  const int quiet = open("/dev/null", O_WRONLY);
  if (quiet >= 0) dup2(quiet, STDERR_FILENO);
  startEngineSession(TABLE_SIZE_INDEX_DEFAULT);
  std::fflush(stderr);
  if (saved >= 0) dup2(saved, STDERR_FILENO);
  if (saved >= 0) close(saved);
  if (quiet >= 0) close(quiet);
  if (weights) installWeights(weights, WEIGHTS_FILE_BYTES);
  currentGame.brain = BRAIN_FULL;
}

int engineExactScore(const GameBoard& board) {
  GameBoard b = board;
  int sign = 1;
  if (countLegalMoves(b, b.side) == 0) {
    // A pass: the opponent's score is solved and its sign turned.
    b.side = static_cast<std::uint8_t>(opponentOf(b.side));
    sign = -1;
    if (countLegalMoves(b, b.side) == 0) {
      const DiscCount d = countDiscs(b);
      const int mine = board.side == WHITE ? d.white : d.black, theirs = board.side == WHITE ? d.black : d.white;
      const int empties = 64 - mine - theirs;
      // 40 discs to 20 with 4 empties gives 24. The count is already for board.side, so sign is
      // not applied.
      return mine > theirs ? mine - theirs + empties : mine < theirs ? mine - theirs - empties : 0;
    }
  }
  setSessionPosition(b);
  // Entries from an earlier board are dropped before this solve.
  clearTable();
  driverState.lastSolveDiscs = 0;
  currentGame.thinkingMode = THINK_SOLVE_EXACT;
  applyLevel(1);
  computeMove(b.side, b, 0);
  // lastValue is in thirds of a disc from white's side.
  const int white = driverState.lastValue / 3;
  return sign * (b.side == WHITE ? white : -white);
}
