// The headless window layer: menus, dialogs, notifications, timers and posted messages behave as the
// window code above them relies on.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/dialog.h"
#include "platform/drawing.h"
#include "platform/headless/headless.h"
#include "platform/menu.h"
#include "platform/message_report.h"
#include "platform/window.h"
#include "tests/platform/test_pictures.h"

using namespace corvo;

namespace {
struct Seen {
  int message;
  std::intptr_t a, b;
};
std::vector<Seen> seen;

std::intptr_t recordingProc(Window window, int message, std::intptr_t a, std::intptr_t b) {
  if (message != MSG_PAINT && message != MSG_SET_CURSOR) seen.push_back({message, a, b});
  if (message == MSG_DESTROY) postQuitMessage(7);
  return defaultWindowProc(window, message, a, b);
}

const MenuItem MENU[] = {
    {MENU_POPUP, "&File", 0, 0},
    {MENU_ITEM, "&New...", 21, 0},
    {MENU_SEPARATOR, nullptr, 0, 0},
    {MENU_ITEM, "E&xit...", 24, 0},
    {MENU_END, nullptr, 0, 0},
    {MENU_POPUP, "&Game", 0, 0},
    {MENU_ITEM, "&New Game", 21, 0},
    {MENU_ITEM, "Computer Plays &White", 40, MENU_CHECKED},
    {MENU_ITEM, "&Disconnect", 83, MENU_GRAYED},
    {MENU_END, nullptr, 0, 0},
};

class HeadlessWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_test::useFlatPictures();
    useHeadlessWindowSystem();
    seen.clear();
    MainWindowSpec spec{"CorvoClass", "Corvalith 3 Othello", 639, 472, recordingProc, MENU,
                        static_cast<int>(sizeof MENU / sizeof MENU[0]), "CorvoIcon"};
    main = createMainWindow(spec);
    ASSERT_NE(main, NO_WINDOW);
    showWindow(main);
    headlessRunPending();
    seen.clear();
  }
  Window main = NO_WINDOW;
};
}  // namespace

// Menu items carry their table state; a number in two places changes in both; grayed items cannot be chosen.
TEST_F(HeadlessWindow, MenuChecksEnablingAndChoosing) {
  EXPECT_TRUE(isMenuItemChecked(main, 40));
  EXPECT_FALSE(isMenuItemEnabled(main, 83));
  EXPECT_STREQ(menuItemText(main, 24), "E&xit...");
  EXPECT_FALSE(headlessChooseMenu(83));
  EXPECT_TRUE(enableMenuItem(main, 83, true));
  EXPECT_TRUE(headlessChooseMenu(83));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, MSG_COMMAND);
  EXPECT_EQ(commandNumber(seen[0].a), 83);
  EXPECT_TRUE(enableMenuItem(main, 21, false));
  EXPECT_FALSE(headlessChooseMenu(21));
  EXPECT_FALSE(checkMenuItem(main, 999, true));
  EXPECT_TRUE(checkMenuItem(main, 40, false));
  EXPECT_FALSE(isMenuItemChecked(main, 40));
}

// Posted messages arrive in order on the loop; closing destroys the window and the quit code ends the loop.
TEST_F(HeadlessWindow, PostedMessagesAndCloseEndTheLoop) {
  postMessage(main, MSG_COMMAND, 29, 29);
  postMessage(main, MSG_USER + 5, 1, 2);
  closeWindow(main);
  EXPECT_EQ(runMessageLoop(), 7);
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen[0].message, MSG_COMMAND);
  EXPECT_EQ(seen[0].b, 29);
  EXPECT_EQ(seen[1].message, MSG_USER + 5);
  EXPECT_EQ(seen[2].message, MSG_CLOSE);
  EXPECT_EQ(seen[3].message, MSG_DESTROY);
  EXPECT_FALSE(windowExists(main));
}

// Timer ticks reach the window with their id until the timer is killed.
TEST_F(HeadlessWindow, TimerTicks) {
  setTimer(main, 1, 40);
  headlessRunTimerTicks(3);
  killTimer(main, 1);
  headlessRunTimerTicks(2);
  ASSERT_EQ(seen.size(), 3u);
  for (const Seen& s : seen) {
    EXPECT_EQ(s.message, MSG_TIMER);
    EXPECT_EQ(s.a, 1);
  }
}

// Mouse positions travel as signed halves; a move asks for the cursor first.
TEST_F(HeadlessWindow, MouseAndKeys) {
  headlessMouseMove(-3, 300, MOD_RIGHT_BUTTON);
  headlessClick(100, 90, MOD_SHIFT);
  headlessPressKey('B');
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].message, MSG_MOUSE_MOVE);
  EXPECT_EQ(mouseX(seen[0].b), -3);
  EXPECT_EQ(mouseY(seen[0].b), 300);
  EXPECT_EQ(seen[0].a, MOD_RIGHT_BUTTON);
  EXPECT_EQ(seen[1].message, MSG_LEFT_DOWN);
  EXPECT_EQ(seen[1].a, MOD_SHIFT | MOD_LEFT_BUTTON);
  EXPECT_EQ(seen[2].message, MSG_LEFT_UP);
  EXPECT_EQ(seen[3].message, MSG_KEY_DOWN);
  EXPECT_EQ(seen[3].a, 'B');
}

// Titles, message boxes (also through the start-up report hook), beeps and cursors are recorded.
TEST_F(HeadlessWindow, TitleMessageBoxesCursor) {
  setWindowTitle(main, "Corvalith 3 Othello - game.cv3");
  EXPECT_STREQ(windowTitle(main), "Corvalith 3 Othello - game.cv3");
  stopMessageBox(main, "Error on connection", "Error");
  showMessageBox("Could not load Pattern.cvw", "Corvalith");
  ASSERT_EQ(headlessMessageBoxes().size(), 2u);
  EXPECT_EQ(headlessMessageBoxes()[0].text, "Error on connection");
  EXPECT_EQ(headlessMessageBoxes()[1].caption, "Corvalith");
  messageBeep();
  EXPECT_EQ(headlessBeepCount(), 1);
  setCursor(loadCursor("bcursor"));
  EXPECT_EQ(currentCursor(), CURSOR_BLACK_DISC);
  EXPECT_EQ(loadCursor("nothing"), 0);
}

// A thread drawing into the retained image while the window thread paints and reads it never tears a
// cell: every cell shows one whole picture.
TEST_F(HeadlessWindow, DrawingFromAnotherThread) {
  std::thread thinker([this] {
    for (int i = 0; i < 200; ++i) {
      DrawContext* dc = beginDrawing(main);
      drawBitmap(dc, i % 2 ? "whiteb" : "blackb", 64, 54);
      endDrawing(dc);
    }
  });
  for (int i = 0; i < 200; ++i) {
    DrawContext* dc = beginDrawing(main);
    drawBitmap(dc, "squareb", 96, 54);
    endDrawing(dc);
    invalidateWindow(main);
    headlessRunPending();
    std::string at = headlessBitmapAt(main, 64, 54);
    EXPECT_TRUE(at.empty() || at == "whiteb" || at == "blackb") << at;
  }
  thinker.join();
  unsigned centre = headlessPixel(main, 80, 70);
  EXPECT_TRUE(redOf(centre) > 200 || redOf(centre) < 80);
}
