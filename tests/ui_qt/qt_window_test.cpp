#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/current_game.h"
#include "game/move_list.h"
#include "platform/qt/qt_window_system.h"
#include "platform/screen_fit.h"
#include "platform/window_system.h"
#include "tests/support/temp_folder.h"
#include "ui/board_geometry.h"
#include "ui/main_window.h"
#include "ui/window_state.h"
#include "ui/working_folder.h"

using namespace corvo;

namespace {
int storedMoves() {
  std::lock_guard<std::mutex> hold(currentGame.positionLock);
  return moveListLength(currentGame.moves);
}
}  // namespace

// The real window starts, a click on d3 plays, the engine answers on its thread, and the picture of
// the whole window is saved for a look.
TEST(QtWindow, PlaysD3AndTheEngineAnswers) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TempFolder scratch;
  const std::filesystem::path& folder = scratch.path();
  ASSERT_FALSE(folder.empty());
  ASSERT_GE(seedWorkingFolder(folder.string(), {std::string(CORVO_SOURCE_DIR) + "/data"}), 0);
  std::filesystem::path oldFolder = std::filesystem::current_path();
  std::filesystem::current_path(folder);

  static int argc = 1;
  static char name[] = "ui_qt_tests";
  static char* argv[] = {name, nullptr};
  ASSERT_TRUE(useQtWindowSystem(argc, argv));
  StartOptions options;
  options.messageBoxes = false;  // a modal box would wait for a user nobody is
  ASSERT_TRUE(startUp(options));
  currentGame.pauseTenths = 0;
  processQtEventsFor(300);

  Window main = windowState.main;
  int x = cellLeft(19, 0) + 16, y = cellTop(19, 0) + 16;  // d3
  deliverMouse(main, MSG_MOUSE_MOVE, x, y, 0);
  deliverMouse(main, MSG_LEFT_DOWN, x, y, MOD_LEFT_BUTTON);
  deliverMouse(main, MSG_LEFT_UP, x, y, 0);
  EXPECT_EQ(storedMoves(), 1);

  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (storedMoves() < 2 && std::chrono::steady_clock::now() < until) processQtEventsFor(50);
  EXPECT_EQ(storedMoves(), 2);
  // The flips, then a few panel refreshes.
  while (currentGame.animationFrame.load() != -1 && std::chrono::steady_clock::now() < until) processQtEventsFor(50);
  processQtEventsFor(300);
  EXPECT_EQ(currentGame.animationFrame.load(), -1);

  std::string shot = std::string(CORVO_BINARY_DIR) + "/corvalith3-screenshot.png";
  EXPECT_TRUE(saveWindowScreenshot(main, shot.c_str()));
  EXPECT_TRUE(std::filesystem::file_size(shot) > 10000);

  destroyWindow(main);
  processQtEventsFor(50);
  shutDownQtWindowSystem();
  std::filesystem::current_path(oldFolder);
}

// A scale at which the fixed window would not fit the screen (2 on the offscreen platform's small
// screen) is lowered until it fits, and no further.
TEST(QtWindow, TooLargeAScaleIsLoweredToFit) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_SCALE_FACTOR", "2", 1);
  static int argc = 1;
  static char name[] = "ui_qt_tests";
  static char* argv[] = {name, nullptr};
  ASSERT_TRUE(useQtWindowSystem(argc, argv, CLIENT_WIDTH, CLIENT_HEIGHT));
  EXPECT_LT(windowSystem()->deviceScale(), 2.0);
  double width = 0, height = 0;
  primaryScreenSize(width, height);
  const double needWidth = CLIENT_WIDTH + WINDOW_FRAME_ALLOWANCE_X, needHeight = CLIENT_HEIGHT + WINDOW_FRAME_ALLOWANCE_Y;
  EXPECT_GE(width, needWidth);
  EXPECT_GE(height, needHeight);
  // Only as far as needed: one side is nearly filled.
  EXPECT_LE(std::min(width / needWidth, height / needHeight), 1.02) << width << " x " << height;
  shutDownQtWindowSystem();
  unsetenv("QT_SCALE_FACTOR");
}
