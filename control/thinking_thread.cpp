#include "control/thinking_thread.h"

#include <atomic>
#include <mutex>

#include "control/game_search.h"
#include "game/current_game.h"
#include "platform/clock.h"
#include "platform/thread.h"

namespace corvo {

namespace {
std::atomic<MoveComputer> moveComputer{nullptr};
std::atomic<ThreadStarter> threadStarter{nullptr};
// The running job's handler: set before its thread starts, while engineBusy keeps other jobs out.
std::atomic<ThinkingResultHandler> jobHandler{nullptr};

int runComputer(int side, const GameBoard& board, bool analysis) {
  MoveComputer computer = moveComputer.load();
  return computer ? computer(side, board, analysis) : computeGameMove(side, board, analysis).move;
}

void thinkingJob() {
  CurrentGame& g = currentGame;
  const int mode = g.thinkingMode;
  // The position before the move, for the flip animation (under the lock: the window may be drawing
  // from previousBoard). The search then works on its own copy.
  GameBoard root;
  {
    std::lock_guard<std::mutex> lock(g.positionLock);
    g.previousBoard = g.board;
    root = g.board;
  }
  g.engineBusy = 1;
  // The side's clock runs from the start of the search, and the opponent's from just before its end.
  const std::int64_t t0 = monotonicMs();
  g.clockReference = t0;
  const int move = runComputer(root.side, root, mode == THINK_ANALYSE);
  const std::int64_t t1 = monotonicMs();
  g.clockReference = t1 - CLOCK_GRACE_MS;
  if (ThinkingResultHandler handler = jobHandler.load()) handler(ThinkingResult{mode, move, root, t1 - t0});
  g.engineBusy = 0;
}

void threadEntry(void*) { thinkingJob(); }
}  // namespace

void setMoveComputer(MoveComputer computer) { moveComputer.store(computer); }
void setThreadStarter(ThreadStarter starter) { threadStarter.store(starter); }

bool startThinkingJob(int mode, ThinkingResultHandler onResult) {
  CurrentGame& g = currentGame;
  int idle = 0;
  if (!g.engineBusy.compare_exchange_strong(idle, 1)) return false;
  g.thinkingMode = mode;
  jobHandler.store(onResult);
  // Cleared here rather than in the job: a stop asked for between this call and the job's first
  // step must not be lost, or an analysis would never end while the window waits for it.
  g.stopRequested = 0;
  ThreadStarter starter = threadStarter.load();
  bool started = starter ? starter(threadEntry, nullptr) : startDetachedThread(threadEntry, nullptr);
  if (!started) {
    g.engineBusy = 0;
    return false;
  }
  return true;
}

void waitForEngineIdle() {
  for (int busy = currentGame.engineBusy; busy != 0; busy = currentGame.engineBusy) currentGame.engineBusy.waitWhile(busy);
}

void stopEngineAndWait() {
  if (currentGame.engineBusy == 0) return;
  currentGame.stopRequested = 1;
  waitForEngineIdle();
}

}  // namespace corvo
