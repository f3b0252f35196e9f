#include "engine/search/thinking_thread.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "engine/search/analysis.h"
#include "engine/search/search_driver.h"
#include "game/current_game.h"
#include "game/game_links.h"
#include "game/game_view.h"
#include "game/rules.h"
#include "platform/clock.h"
#include "platform/status_channel.h"
#include "platform/thread.h"

namespace {
std::atomic<MoveComputer> moveComputer{nullptr};
std::atomic<ThreadStarter> threadStarter{nullptr};

int runComputer(int side, const GameBoard& board, int analysis) {
  MoveComputer computer = moveComputer.load();
  return computer ? computer(side, board, analysis) : computeMove(side, board, analysis);
}

void threadEntry(void*) { thinkingJob(); }

// The pause before the computer's move, in short sleeps: a stop request (a new game, set-up, the
// Go button) ends it early, so the window never waits out a long pause.
constexpr int PAUSE_STEP_MS = 20;
void pauseFor(std::int64_t millis) {
  while (millis > 0 && currentGame.stopRequested == 0) {
    const int step = millis < PAUSE_STEP_MS ? static_cast<int>(millis) : PAUSE_STEP_MS;
    sleepMs(step);
    millis -= step;
  }
}

bool isPlayMode(int mode) { return mode == THINK_PLAY || mode == THINK_SOLVE_EXACT || mode == THINK_SOLVE_WLD; }

// The driver may answer with no move or with the 0 of a full board; only a legal square is acted on.
bool usableMove(int move, const GameBoard& board) {
  return move >= 0 && move < 64 && isLegalMove(move % 8, move / 8, board, board.side);
}
}  // namespace

void setMoveComputer(MoveComputer computer) { moveComputer.store(computer); }
void setThreadStarter(ThreadStarter starter) { threadStarter.store(starter); }

int startThinking(int mode) {
  CurrentGame& g = currentGame;
  int idle = 0;
  if (!g.engineBusy.compare_exchange_strong(idle, 1)) return 0;
  g.thinkingMode = mode;
  // Cleared here rather than in the job: a stop asked for between this call and the job's first
  // step must not be lost, or an analysis would never end while the window waits for it.
  g.stopRequested = 0;
  ThreadStarter starter = threadStarter.load();
  bool started = starter ? starter(threadEntry, nullptr) : startDetachedThread(threadEntry, nullptr);
  if (!started) {
    g.engineBusy = 0;
    return 0;
  }
  return 1;
}

void thinkingJob() {
  CurrentGame& g = currentGame;
  const int mode = g.thinkingMode;
  // 1. The position before the move, for the flip animation (under the lock: the window may be
  //    drawing from previousBoard). The search then works on its own copy.
  GameBoard root;
  {
    std::lock_guard<std::mutex> lock(g.positionLock);
    g.previousBoard = g.board;
    root = g.board;
  }
  g.engineBusy = 1;
  // 2.-4. search, with the side's clock running from the start of the search
  const std::int64_t t0 = monotonicMs();
  g.clockReference = t0;
  const int move = runComputer(root.side, root, mode == THINK_ANALYSE ? 1 : 0);
  const std::int64_t t1 = monotonicMs();
  g.clockReference = t1 - CLOCK_GRACE_MS;

  // 5. act on the result
  const int pauseMs = g.pauseTenths * 100;
  const std::int64_t wait = pauseMs - (t1 - t0);
  const bool usable = usableMove(move, root);
  bool played = false;
  if (isPlayMode(mode)) {
    if (g.pauseOnlyOnPass == 0 && countOccupied(root) < 64 && wait > 0) pauseFor(wait);
    if (usable) {
      std::lock_guard<std::mutex> lock(g.positionLock);
      played = playMove(move % 8, move / 8, g.board, &g.moves) == 1;
    }
    // The file-driven game's ticks do not animate; it draws the final board below instead.
    if (played) g.animationFrame = g.fileGame == 1 ? -1 : 0;
  } else if (mode == THINK_SUGGEST) {
    if (usable) {
      char text[32];
      std::snprintf(text, sizeof text, "I suggest %c%c", 'a' + move % 8, '1' + move / 8);
      // Deferred: only the window thread may touch the status box; it shows the text on its next tick.
      writeStatus(text, 1);
      g.suggestionSquare = move;
      if (gameView().redrawBoard) gameView().redrawBoard();  // the frame shows now, not at some later redraw
    }
  } else if (mode == THINK_ANALYSE) {
    // Stopped before its first answer, the driver's last progress report keeps the frame.
    if (usable) g.suggestionSquare = move;
    if (gameView().redrawBoard) gameView().redrawBoard();
    while (g.stopRequested == 0) sleepMs(1);
  }

  // 6.
  g.engineResultMarker = ENGINE_RESULT_SHOWN;

  // 7. the full pause after a move that makes the opponent pass
  if (played && g.board.side == root.side && g.pauseOnlyOnPass == 1 && countOccupied(g.board) < 64 && wait > 0)
    pauseFor(pauseMs);

  // 8. the file-driven game hands the move to the other program
  if (g.fileGame == 1 && played) {
    int index = g.moves.currentIndex();
    char text[3] = {g.moves.entry(index)[0], g.moves.entry(index)[1], 0};
    if (gameLinks().writeOutMove) gameLinks().writeOutMove(text);
    if (gameView().redrawBoard) gameView().redrawBoard();
  }

  // 9.
  g.engineBusy = 0;
}

void waitForEngineIdle() {
  while (currentGame.engineBusy != 0) sleepMs(1);
}

void stopEngineAndWait() {
  if (currentGame.engineBusy == 0) return;
  currentGame.stopRequested = 1;
  waitForEngineIdle();
}
