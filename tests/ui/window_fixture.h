#pragma once
// The real window logic on the headless backend: a fresh window per test in a scratch working folder,
// a test clock whose sleeps advance time, and an engine stand-in that answers the first legal move, so
// that games run in a few milliseconds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "control/thinking_thread.h"
#include "game/current_game.h"
#include "game/rules.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/headless/headless.h"
#include "platform/menu.h"
#include "platform/message_report.h"
#include "platform/status_channel.h"
#include "tests/support/temp_folder.h"
#include "ui/board_geometry.h"
#include "ui/main_window.h"
#include "ui/side_panel.h"
#include "ui/ui_settings.h"
#include "ui/window_state.h"

using namespace corvo;

namespace ui_test {

inline std::atomic<std::int64_t> testTime{5000000};
inline std::int64_t testNow() { return testTime.load(); }
inline void testSleep(int millis) {
  if (millis > 0) testTime += millis;
  std::this_thread::sleep_for(std::chrono::microseconds(20));
}
inline const ClockSource TEST_CLOCK{testNow, testSleep};

inline int firstLegal(const GameBoard& b) {
  for (int s = 0; s < 64; ++s)
    if (isLegalMove(s % 8, s / 8, b, b.side)) return s;
  return -1;
}
inline int firstLegalComputer(int, const GameBoard& board, bool) { return firstLegal(board); }

inline GameBoard displayed() {
  std::lock_guard<std::mutex> hold(currentGame.positionLock);
  return currentGame.board;
}

class WindowTest : public ::testing::Test {
 protected:
  TempFolder scratch;
  std::filesystem::path folder = scratch.path();
  std::filesystem::path oldFolder;

  void SetUp() override {
    ASSERT_FALSE(folder.empty());
    oldFolder = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    setClockSource(&TEST_CLOCK);
    setMoveComputer(firstLegalComputer);
    start();
  }

  void TearDown() override {
    currentGame.stopRequested = 1;
    waitIdle();
    if (windowExists(windowState.main)) destroyWindow(windowState.main);
    setMoveComputer(nullptr);
    setClockSource(nullptr);
    setStatusSink(nullptr);
    setMessageBoxSink(nullptr);
    resetCurrentGame();
    std::filesystem::current_path(oldFolder);
  }

  // A fresh program start in the test's folder (its defaults.dat is read).
  void start() {
    useHeadlessWindowSystem();
    resetCurrentGame();
    applySettings(Settings{});  // what a first start has: the built-in values
    StartOptions options;
    options.initEngine = false;
    ASSERT_TRUE(startUp(options));
    currentGame.pauseTenths = 0;
  }

  // Closing the window saves the settings; then the program starts again.
  void restart() {
    destroyWindow(windowState.main);
    start();
  }

  static Window main() { return windowState.main; }
  static Window panelDialog() { return windowState.panel.dialog; }
  static std::string text(int id) { return controlText(panelDialog(), id); }
  static std::string status() { return text(panel::STATUS_BOX); }

  static void waitIdle() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (currentGame.engineBusy.load() != 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
  }

  // One tick of the 40 ms timer; the engine's thread gets to finish what it started.
  static void tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      headlessRunTimerTicks(1);
      testTime += 40;
      waitIdle();
    }
  }

  static bool still() {
    return currentGame.engineBusy.load() == 0 && currentGame.animationFrame.load() == -1 &&
           windowState.view.replayAt == 0;
  }

  // Ticks until nothing moves any more: engine idle, no animation or replay, the panel refreshed.
  static void settle(int maxTicks = 60) {
    for (int i = 0; i < maxTicks; ++i) {
      tick();
      if (still()) {
        tick();
        if (still()) return;
      }
    }
  }

  // A click in the middle of the cell showing the square (the hit area starts two pixels lower).
  static void clickSquare(int square) {
    int o = windowState.view.orientation.load();
    headlessClick(cellLeft(square, o) + 16, cellTop(square, o) + 16);
  }

  static std::string pictureAt(int square) {
    int o = windowState.view.orientation.load();
    return headlessBitmapAt(main(), cellLeft(square, o), cellTop(square, o));
  }
};

}  // namespace ui_test
