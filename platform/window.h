#pragma once
// Windows, their procedures and the message loop. A window is a small integer handle; 0 is none.
// Everything here belongs to the window thread except postMessage (any thread) and drawing
// (drawing.h), which the thinking thread may use as well.
#include <cstdint>

namespace corvo {

using Window = int;
constexpr Window NO_WINDOW = 0;

// Messages. Parameters (a, b) by message:
//   MSG_COMMAND     a = command or control number (low 16 bits) | notification << 16; b = the same
//                   number for menu and control commands (posted commands choose both freely)
//   MSG_KEY_DOWN    a = key code (KEY_*; letters are upper-case character codes, digits '0'..'9'),
//                   b = modifier flags (MOD_*)
//   MSG_MOUSE_*     a = modifier flags (MOD_*, buttons held after the event), b = packMouse(x, y)
//   MSG_SET_CURSOR  a = b = 0: the pointer is over the window; choose a cursor
//   MSG_TIMER       a = timer id
//   MSG_DRAW_ITEM   a = the owner-drawn control's number (dialog procedures)
//   MSG_INIT_DIALOG b = the parameter given to createDialog / dialogBox
//   MSG_PAINT       the retained image is to be redrawn (after invalidateWindow and when first shown)
//   MSG_CLOSE       the user closes the window; the default destroys it (dialogs: command 2 instead)
//   MSG_DESTROY     the window is being destroyed
// Numbers from MSG_USER up are the program's own (posted commands, socket notifications).
enum : int {
  MSG_DESTROY = 1,
  MSG_PAINT,
  MSG_CLOSE,
  MSG_ERASE_BACKGROUND,
  MSG_SET_CURSOR,
  MSG_KEY_DOWN,
  MSG_COMMAND,
  MSG_TIMER,
  MSG_MOUSE_MOVE,
  MSG_LEFT_DOWN,
  MSG_LEFT_UP,
  MSG_RIGHT_DOWN,
  MSG_RIGHT_UP,
  MSG_MIDDLE_DOWN,
  MSG_MIDDLE_UP,
  MSG_INIT_DIALOG,
  MSG_DRAW_ITEM,
  MSG_USER = 1024,
};

// Modifier flags of keyboard and mouse messages.
enum : int {
  MOD_LEFT_BUTTON = 1,
  MOD_RIGHT_BUTTON = 2,
  MOD_SHIFT = 4,
  MOD_CONTROL = 8,
  MOD_MIDDLE_BUTTON = 16,
};

// Key codes that are not characters.
enum : int {
  KEY_BACKSPACE = 8,
  KEY_TAB = 9,
  KEY_RETURN = 13,
  KEY_ESCAPE = 27,
  KEY_SPACE = 32,
  KEY_LEFT = 37,
  KEY_UP = 38,
  KEY_RIGHT = 39,
  KEY_DOWN = 40,
  KEY_DELETE = 46,
  KEY_F1 = 112,  // F1..F12 = 112..123
};

// Mouse positions travel as two signed 16-bit halves, x low.
constexpr std::intptr_t packMouse(int x, int y) {
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                    static_cast<std::uint32_t>(x & 0xFFFF));
}
constexpr int mouseX(std::intptr_t b) { return static_cast<std::int16_t>(b & 0xFFFF); }
constexpr int mouseY(std::intptr_t b) { return static_cast<std::int16_t>((b >> 16) & 0xFFFF); }
constexpr int commandNumber(std::intptr_t a) { return static_cast<int>(a & 0xFFFF); }
constexpr int commandNotification(std::intptr_t a) { return static_cast<int>((a >> 16) & 0xFFFF); }

// A window procedure returns the message's result; messages it does not handle go to
// defaultWindowProc.
using WindowProc = std::intptr_t (*)(Window window, int message, std::intptr_t a, std::intptr_t b);

struct MenuItem;

struct MainWindowSpec {
  const char* className;
  const char* title;
  int clientWidth;   // pixels of the drawing area below the menu bar; the window is not resizable
  int clientHeight;
  WindowProc proc;
  const MenuItem* menu;  // one table (menu.h), or nullptr
  int menuCount;
  const char* iconName;  // picture name (pictures.h), or nullptr
};

// Creates the top-level window hidden; NO_WINDOW when no window system is installed.
Window createMainWindow(const MainWindowSpec& spec);
void showWindow(Window window);
// Sends MSG_DESTROY, then forgets the window and its children.
void destroyWindow(Window window);
// As if the user closed it: posts MSG_CLOSE.
void closeWindow(Window window);
bool windowExists(Window window);
Window mainWindow();

std::intptr_t defaultWindowProc(Window window, int message, std::intptr_t a, std::intptr_t b);

// Calls the window's procedure now (window thread only).
std::intptr_t sendMessage(Window window, int message, std::intptr_t a, std::intptr_t b);
// Queues the message for the loop; callable from any thread. False when the window does not exist.
bool postMessage(Window window, int message, std::intptr_t a, std::intptr_t b);
// Ends runMessageLoop with the code once the messages queued before it are handled.
void postQuitMessage(int code);
// Runs until postQuitMessage; returns its code.
int runMessageLoop();
// Handles every queued message now (window thread only); the headless backend's loop step.
void dispatchPostedMessages();
// Posted messages not yet dispatched (any thread).
int postedMessageCount();

// A periodic MSG_TIMER to the window; setting an id again changes its period.
void setTimer(Window window, int id, int periodMs);
void killTimer(Window window, int id);

void setWindowTitle(Window window, const char* title);
const char* windowTitle(Window window);

// Asks for MSG_PAINT on the window thread; the picture shown is the retained image (drawing.h).
void invalidateWindow(Window window);

// An OK box with a stop icon, modal to its owner (NO_WINDOW: to the application).
void stopMessageBox(Window owner, const char* text, const char* caption);
// The system's default beep.
void messageBeep();

// Cursors: the two system ones and the disc cursors loaded by their picture names.
using Cursor = int;
constexpr Cursor CURSOR_ARROW = 1;
constexpr Cursor CURSOR_WAIT = 2;
constexpr Cursor CURSOR_WHITE_DISC = 3;  // "wcursor"
constexpr Cursor CURSOR_BLACK_DISC = 4;  // "bcursor"
// "wcursor", "bcursor"; 0 for an unknown name.
Cursor loadCursor(const char* name);
// Shown over the main window's client area.
void setCursor(Cursor cursor);
Cursor currentCursor();

// Keyboard focus: a window, or a control of a dialog (controlId 0: the window itself).
void setFocus(Window window, int controlId = 0);
Window focusWindow();
int focusControl();

}  // namespace corvo
