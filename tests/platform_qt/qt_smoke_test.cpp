// The Qt backend starts a real window offscreen, shows a menu, a panel and drawn pictures, reports
// clicks as messages and saves a screenshot of the whole window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dialog.h"
#include "platform/drawing.h"
#include "platform/file_dialog.h"
#include "platform/menu.h"
#include "platform/qt/qt_window_system.h"
#include "platform/window.h"
#include "platform/window_system.h"
#include "ui/art/picture_art.h"

using namespace corvo;

namespace {
// Raised by mainProc on MSG_TIMER while events are processed, and read by the test afterwards to
// learn that the timer really fired.
int timerTicks = 0;
int clicksSeen = 0;

// Paints from back to front, so the order matters: the grey background first, then the board
// picture, the 64 squares on top of it, and the white frame last.
void drawDemoBoard(Window window) {
  DrawContext* dc = beginDrawing(window);
  fillRect(dc, 0, 0, 639, 472, rgb(0x44, 0x44, 0x44));
  drawBitmap(dc, "boardb", 22, 13);
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      const char* name = "squareb";
      // Rows 3 to 5 show the Othello starting position; the four msquareb cells chosen below are
      // the squares where Black may move from it, such as column 3, row 2.
      if ((r == 3 && c == 3) || (r == 4 && c == 4)) name = "whiteb";
      if ((r == 3 && c == 4) || (r == 4 && c == 3)) name = "blackb";
      if ((r == 2 && c == 3) || (r == 3 && c == 2) || (r == 4 && c == 5) || (r == 5 && c == 4)) name = "msquareb";
      // Row 6 lines up flip1 to flip6 in columns 0 to 5, so the screenshot holds those pictures
      // side by side; columns 6 and 7 keep squareb.
      if (r == 6) name = c < 6 ? (c == 0 ? "flip1" : c == 1 ? "flip2" : c == 2 ? "flip3" : c == 3 ? "flip4" : c == 4 ? "flip5" : "flip6") : name;
      // Squares are 32 pixels apart, starting from 64, 54: column 3, row 2 lands at 160, 118.
      drawBitmap(dc, name, 64 + 32 * c, 54 + 32 * r);
    }
  }
  // Frames the cell at column 3, row 2, from 160, 118 to 192, 150. Drawn inside the loop, it could
  // be covered by pictures that come later.
  frameRect(dc, 64 + 32 * 3, 54 + 32 * 2, 64 + 32 * 4, 54 + 32 * 3, rgb(255, 255, 255));
  endDrawing(dc);
}

std::intptr_t mainProc(Window window, int message, std::intptr_t a, std::intptr_t b) {
  switch (message) {
    case MSG_PAINT: drawDemoBoard(window); return 0;
    case MSG_TIMER: ++timerTicks; return 1;
    case MSG_LEFT_DOWN: ++clicksSeen; return 0;
    case MSG_DESTROY: postQuitMessage(3); return 0;
    default: return defaultWindowProc(window, message, a, b);
  }
}

// Answers 1 for the two messages it draws for itself and 0 for everything else.
std::intptr_t panelProc(Window dialog, int message, std::intptr_t a, std::intptr_t) {
  if (message == MSG_PAINT) {
    DrawContext* dc = beginDrawing(dialog);
    drawBitmap(dc, "skin", 0, 0);
    endDrawing(dc);
    return 1;
  }
  if (message == MSG_DRAW_ITEM) {
    // The control's id arrives in a and goes on to beginDrawing; in PANEL_CONTROLS the one
    // owner-drawn button is 115.
    DrawContext* dc = beginDrawing(dialog, static_cast<int>(a));
    drawEdge(dc, 0, 0, 32, 23, false);
    // The fill is inset by two pixels on every side, from 2, 2 to 30, 21 within 32 by 23, so the
    // edge drawn before it stays visible.
    fillRect(dc, 2, 2, 30, 21, buttonFaceColour());
    drawText(dc, 5, 5, "An", rgb(0, 0, 0));
    endDrawing(dc);
    return 1;
  }
  return 0;
}

// A flat list in which MENU_POPUP opens a menu and MENU_END closes it, so the two must stay
// paired. Item 71 starts out checked, which the test asks about later.
const MenuItem MENU[] = {
    {MENU_POPUP, "&File", 0, 0},   {MENU_ITEM, "&New...", 21, 0},  {MENU_SEPARATOR, nullptr, 0, 0},
    {MENU_ITEM, "E&xit...", 24, 0}, {MENU_END, nullptr, 0, 0},      {MENU_POPUP, "&Options", 0, 0},
    {MENU_ITEM, "&Show Available Moves", 71, MENU_CHECKED},          {MENU_END, nullptr, 0, 0},
};

// The first number is the control's id. The test writes its text to 112, the multiline edit, so
// that id must stay in step with the setControlText call.
const ControlTemplate PANEL_CONTROLS[] = {
    {122, ControlKind::CENTERED_LABEL, "Human", 29, 22, 93, 10, 0},
    {107, ControlKind::LABEL, "Discs: 2", 31, 45, 37, 8, 0},
    {108, ControlKind::LABEL, "Time- 0:00", 82, 45, 39, 8, 0},
    {121, ControlKind::CENTERED_LABEL, "Corvalith (Level 1)", 29, 80, 93, 10, 0},
    {106, ControlKind::LABEL, "Discs: 2", 31, 103, 37, 8, 0},
    {105, ControlKind::LABEL, "Time- 0:00", 82, 103, 39, 8, 0},
    {112, ControlKind::MULTILINE_EDIT, "", 14, 144, 125, 74, 0},
    {120, ControlKind::LABEL, "Move 0 of 0", 47, 236, 56, 10, 0},
    {114, ControlKind::BUTTON, "Go", 11, 255, 19, 14, 0},
    {115, ControlKind::OWNER_DRAWN_BUTTON, "An", 31, 255, 21, 14, 0},
    {116, ControlKind::BUTTON, "<<", 56, 255, 18, 14, 0},
    {124, ControlKind::BUTTON, "<-", 76, 255, 22, 14, 0},
    {125, ControlKind::BUTTON, "->", 99, 255, 22, 14, 0},
    {123, ControlKind::BUTTON, ">>", 123, 255, 17, 14, 0},
};
// The count comes from the array's size, so a control can be added or removed without touching
// this line.
const DialogTemplate PANEL{"CLIENT", "", 270, 0, 154, 284, DIALOG_CHILD | DIALOG_BORDER, PANEL_CONTROLS,
                           static_cast<int>(sizeof PANEL_CONTROLS / sizeof PANEL_CONTROLS[0])};

// Reads width and height from a PNG's header.
bool pngSize(const std::string& path, int* width, int* height) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  // A PNG starts with an 8-byte signature, then the length and type of its header chunk, which
  // puts the width at bytes 16 to 19 and the height at 20 to 23, high byte first. Bytes 0, 0, 2,
  // 127 make 639.
  unsigned char head[24];
  bool ok = std::fread(head, 1, sizeof head, file) == sizeof head && head[1] == 'P' && head[2] == 'N';
  std::fclose(file);
  if (!ok) return false;
  *width = (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
  *height = (head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23];
  return true;
}
}  // namespace

// A window with menu, panel and pictures comes up offscreen, runs its timer, and its screenshot is saved.
TEST(QtBackend, OffscreenWindowScreenshot) {
  // CORVO_QT_TEST_PLATFORM=xcb runs the same test on a real X server (Xvfb) by hand.
  const char* platform = std::getenv("CORVO_QT_TEST_PLATFORM");
  setenv("QT_QPA_PLATFORM", platform ? platform : "offscreen", 1);
  static int argc = 1;
  static char name[] = "platform_qt_tests";
  static char* argv[] = {name, nullptr};
  usePictureArt();  // as the window program does before its first window
  ASSERT_TRUE(useQtWindowSystem(argc, argv));
  MainWindowSpec spec{"CorvoClass", "Corvalith 3 Othello", 639, 472, mainProc, MENU,
                      static_cast<int>(sizeof MENU / sizeof MENU[0]), "CorvoIcon"};
  Window main = createMainWindow(spec);
  ASSERT_NE(main, NO_WINDOW);
  Window panel = createDialog(PANEL, main, panelProc, 0);
  ASSERT_NE(panel, NO_WINDOW);
  setControlText(panel, 112, "The Game Begins.\r\nOpening: \r\n Tiger");
  setTimer(main, 1, 40);
  showWindow(main);
  processQtEventsFor(300);
  EXPECT_GT(timerTicks, 0);
  EXPECT_TRUE(isMenuItemChecked(main, 71));

  std::filesystem::create_directories(std::string(CORVO_BINARY_DIR) + "/screenshots");
  std::string path = std::string(CORVO_BINARY_DIR) + "/screenshots/platform_smoke.png";
  std::filesystem::remove(path);
  ASSERT_TRUE(saveWindowScreenshot(main, path.c_str()));
  int width = 0, height = 0;
  ASSERT_TRUE(pngSize(path, &width, &height));
  EXPECT_GE(width, 639);
  EXPECT_GT(height, 472);  // the menu bar sits above the client area

  closeWindow(main);
  processQtEventsFor(50);
  EXPECT_FALSE(windowExists(main));
  shutDownQtWindowSystem();
}

// The program runs in its working folder inside the hidden ~/.local; the file dialog opening in the
// home folder lists no hidden folder, the first time as every time. (A dialog made in the current
// folder and moved to its start folder listed ".local" there now and then, the first time only.)
TEST(QtBackend, FileDialogHidesHiddenFolders) {
#if defined(__SANITIZE_THREAD__)
  // Qt's file-system model reads folders on a thread of its own, and Qt is not built for the thread
  // sanitizer: the locking inside Qt is invisible to it.
  GTEST_SKIP() << "Qt is not instrumented for ThreadSanitizer";
#endif
  const char* platform = std::getenv("CORVO_QT_TEST_PLATFORM");
  setenv("QT_QPA_PLATFORM", platform ? platform : "offscreen", 1);
  const std::filesystem::path home =
      std::filesystem::path(CORVO_BINARY_DIR) / ("file-dialog-home-" + std::to_string(::getpid()));
  const std::filesystem::path work = home / ".local" / "share" / "corvalith3";
  std::filesystem::create_directories(work);
  std::filesystem::create_directories(home / "games");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(work);
  // A fresh home: Qt keeps the folder its dialog last visited in the home's settings.
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string oldConfigText = oldConfig ? oldConfig : "";
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  static int argc = 1;
  static char name[] = "platform_qt_tests";
  static char* argv[] = {name, nullptr};
  ASSERT_TRUE(useQtWindowSystem(argc, argv));
  const std::string start = home.string();
  const FileDialogRequest request{NO_WINDOW, false, "Corvalith Othello (*.cv3)", "*.cv3", "*.cv3", start.c_str(), true};
  for (int time = 0; time < 2; ++time) {
    const std::vector<std::string> names = fileDialogListing(request, "games", 5000);
    EXPECT_NE(std::find(names.begin(), names.end(), "games"), names.end()) << time;
    EXPECT_EQ(std::find(names.begin(), names.end(), ".local"), names.end()) << time;
  }
  shutDownQtWindowSystem();
  setenv("HOME", oldHome.c_str(), 1);
  if (oldConfig) setenv("XDG_CONFIG_HOME", oldConfigText.c_str(), 1);
  std::filesystem::current_path(before);
  std::filesystem::remove_all(home);
}
