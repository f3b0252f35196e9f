#pragma once
// A headless window for game control: a test clock whose sleeps advance time, a view that records what
// was asked of the window and plays the side panel's part of every refresh, and a fixture that starts
// each test from a fresh game and never lets a thinking job run on into the next test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "control/game_control.h"
#include "control/thinking_thread.h"
#include "engine/search/engine_init.h"
#include "files/slots/game_state_slots.h"
#include "game/current_game.h"
#include "game/game_links.h"
#include "game/game_view.h"
#include "game/rules.h"
#include "platform/clock.h"
#include "platform/message_report.h"
#include "platform/status_channel.h"

using namespace corvo;

namespace control_test {

// Time passes only when somebody sleeps, so pauses of seconds take no real time. Sleeps of the
// thinking thread (any thread but the test's own) are recorded.
struct TestClock {
  std::atomic<std::int64_t> now{1000000};
  std::mutex lock;
  std::vector<int> engineSleeps;
  std::thread::id testThread;
};
inline TestClock testClock;

inline std::int64_t testNow() { return testClock.now.load(); }
inline void testSleep(int millis) {
  if (millis > 0) testClock.now += millis;
  if (std::this_thread::get_id() != testClock.testThread) {
    std::lock_guard<std::mutex> hold(testClock.lock);
    testClock.engineSleeps.push_back(millis);
  }
  std::this_thread::sleep_for(std::chrono::microseconds(20));
}
inline const ClockSource TEST_CLOCK{testNow, testSleep};

inline std::vector<int> engineSleeps() {
  std::lock_guard<std::mutex> hold(testClock.lock);
  return testClock.engineSleeps;
}
inline void clearEngineSleeps() {
  std::lock_guard<std::mutex> hold(testClock.lock);
  testClock.engineSleeps.clear();
}

// What the window was asked to do. Only redraws come from the thinking thread.
struct Recorder {
  std::string whiteNameShown, blackNameShown;
  std::vector<std::pair<int, int>> modeChanges;  // old and new mode
  int setupChanges = -1;                        // -1 never told, 1 set-up began, 0 it ended
  std::string title;
  int waitCursors = 0;
  int beeps = 0;
  std::atomic<int> redraws{0};
  std::vector<std::string> status;  // immediate texts and deferred ones picked up by the refresh
  std::vector<std::pair<int, int>> sentMoves;
  std::vector<int> timeLosses;
  int forgottenDialogs = 0;
  std::vector<std::string> outMoves;
  std::mutex outLock;
  RefreshMarks refreshMarks;
};
inline Recorder* rec = nullptr;

// The mode the window was last told of, 0 none.
inline int modeShown() { return rec->modeChanges.empty() ? 0 : rec->modeChanges.back().second; }

inline int countMatching(const std::vector<std::string>& texts, const std::string& text) {
  int n = 0;
  for (const auto& t : texts) n += t == text;
  return n;
}

inline void recordStatus(const char* text) { rec->status.emplace_back(text); }

// A refresh without a side panel: the deferred status text is picked up and game control's rules
// run (gameOver, the clocks, the set-up states, the result).
inline void panelRefresh() {
  char text[DEFERRED_STATUS_CHARS + 1];
  if (takeDeferredStatus(text, sizeof text)) rec->status.emplace_back(text);
  refreshGameRules(rec->refreshMarks);
}

// Animation off: the first frame draws the final board.
inline void animationStep() { currentGame.animationFrame = -1; }

inline const GameView RECORDING_VIEW{
    [] {
      rec->whiteNameShown = currentGame.whiteName;
      rec->blackNameShown = currentGame.blackName;
    },
    [](int oldMode, int newMode) { rec->modeChanges.emplace_back(oldMode, newMode); },
    [](bool settingUp) { rec->setupChanges = settingUp ? 1 : 0; },
    [](const char* title) { rec->title = title; },
    [] { ++rec->redraws; },
    [] { ++rec->waitCursors; },
    [] { ++rec->beeps; },
    animationStep,
    panelRefresh,
};

inline const GameLinks RECORDING_LINKS{
    [](int column, int row) { rec->sentMoves.emplace_back(column, row); },
    [](int side) { rec->timeLosses.push_back(side); },
    [] { ++rec->forgottenDialogs; },
    nullptr,
    [](const char* text) {
      std::lock_guard<std::mutex> hold(rec->outLock);
      rec->outMoves.emplace_back(text);
    },
    [] { saveState(SLOT_LAST_CHANGED); },
    [] { saveState(SLOT_SUGGEST); },
};

// The first legal move of the side to move in index order, -1 none.
inline int firstLegal(const GameBoard& b) {
  for (int s = 0; s < 64; ++s)
    if (isLegalMove(s % 8, s / 8, b, b.side)) return s;
  return -1;
}

// A search that runs until it is stopped, then answers the first legal move.
inline int holdingComputer(int, const GameBoard& board, bool) {
  while (currentGame.stopRequested == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
  return firstLegal(board);
}

// Answers at once until three moves stand, then holds until stopped: a test catches the engine busy
// there however fast or slow the machine is.
inline int holdAfterThreeComputer(int, const GameBoard& board, bool) {
  const DiscCount discs = countDiscs(board);
  if (discs.white + discs.black >= 7)
    while (currentGame.stopRequested == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
  return firstLegal(board);
}

inline bool waitIdleReal(int seconds = 30) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (currentGame.engineBusy != 0) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

class ControlTest : public ::testing::Test {
 protected:
  Recorder recorder;

  void SetUp() override {
    // The engine runs on its built-in (zero) weights without a book: the missing files are expected.
    static const bool engineReady = [] {
      setMessageBoxSink([](const char*, const char*) {});
      engineInit();
      setMessageBoxSink(nullptr);
      return true;
    }();
    (void)engineReady;
    rec = &recorder;
    testClock.testThread = std::this_thread::get_id();
    clearEngineSleeps();
    setClockSource(&TEST_CLOCK);
    setGameView(&RECORDING_VIEW);
    setGameLinks(&RECORDING_LINKS);
    setStatusSink(recordStatus);
    setDeferredShownAtOnce(false);
    char drop[DEFERRED_STATUS_CHARS + 1];
    takeDeferredStatus(drop, sizeof drop);
    resetCurrentGame();
    markSlotsEmpty();
    currentGame.pauseTenths = 0;
    newGame(currentGame.board);
    recorder.whiteNameShown.clear();
    recorder.blackNameShown.clear();
    recorder.modeChanges.clear();
  }

  void TearDown() override {
    currentGame.stopRequested = 1;
    EXPECT_TRUE(waitIdleReal()) << "a thinking job did not end";
    setMoveComputer(nullptr);
    setThreadStarter(nullptr);
    setGameView(nullptr);
    setGameLinks(nullptr);
    setStatusSink(nullptr);
    setClockSource(nullptr);
    resetCurrentGame();
    rec = nullptr;
  }

  // One 40 ms tick of the window's timer.
  static void tick() {
    timerTick();
    sleepMs(40);
  }

  // Ticks until pred holds (true) or maxTicks have passed (false).
  template <class Pred>
  static bool tickUntil(Pred pred, int maxTicks) {
    for (int i = 0; i < maxTicks; ++i) {
      if (pred()) return true;
      tick();
    }
    return pred();
  }

  static bool humanTurnIdle() {
    return currentGame.engineBusy == 0 && currentGame.animationFrame == -1;
  }

  // Both may be asked while a job runs, so they read under the lock as the window does.
  static int moveCount() {
    std::lock_guard<std::mutex> hold(currentGame.positionLock);
    return moveListLength(currentGame.moves);
  }

  static bool playedLegally() {
    std::lock_guard<std::mutex> hold(currentGame.positionLock);
    const GameBoard& b = currentGame.board;
    GameBoard replayed = replayMoveList(currentGame.startBoard, currentGame.moves, currentGame.moves.currentIndex());
    return std::memcmp(&b, &replayed, sizeof b) == 0;
  }

  // Plays the first legal move as the human through a click.
  static bool clickFirstLegal() {
    GameBoard b = boardSnapshot();
    int s = firstLegal(b);
    if (s < 0) return false;
    return humanMoveAt(s % 8, s / 8);
  }
};

}  // namespace control_test
