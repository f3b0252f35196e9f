#pragma once
// The seam between the neutral window layer and a backend. The neutral layer keeps every window's
// state (menus, controls, texts, checks, the retained images, timers, posted messages); a backend
// shows that state and reports the user's actions back through the functions of window.h, menu.h and
// dialog.h (chooseMenuItem, clickControl, userEditText, deliverKey, deliverMouse, dispatchTimer). One
// backend is installed at start-up.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/raster.h"
#include "platform/window.h"

namespace corvo {

struct FileDialogRequest;

struct MenuRecord {
  MenuRowKind kind;
  std::string text;
  int command;
  bool checked;
  bool enabled;
};

// A retained image with what was last drawn at each place, for presenting and for tests.
struct RetainedImage {
  std::mutex lock;
  double scale = 1;  // device pixels per logical pixel
  int width = 0;     // logical size
  int height = 0;
  RgbaImage pixels;  // width × scale by height × scale
  std::map<std::pair<int, int>, std::string> bitmapAt;  // top-left corner → picture name
  std::vector<std::pair<int, int>> framesAt;            // top-left corners of frames still visible
  std::string lastText;
  bool paintPending = false;  // a MSG_PAINT waits in the queue
};

struct ControlRecord {
  int id;
  ControlKind kind;
  std::string text;
  int x, y, width, height;  // pixels inside the dialog
  int flags;
  int radioGroup;  // radio buttons of one group share it; -1 otherwise
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  int scrollLines = 0;       // multi-line edits: lines scrolled by the program
  std::string tooltip;       // shown when the pointer rests on the control; "" none
  std::unique_ptr<RetainedImage> image;  // owner-drawn buttons
  int clickX = -1, clickY = -1;          // owner-drawn buttons: where the last click fell, -1 unknown
};

struct WindowRecord {
  Window handle = NO_WINDOW;
  bool isDialog = false;
  bool child = false;    // a panel inside its parent
  bool border = false;
  bool modal = false;
  bool ended = false;    // modal dialog finished
  int result = 0;
  bool visible = false;
  WindowProc proc = nullptr;  // main window and dialogs alike
  Window parent = NO_WINDOW;
  std::string className;
  std::string title;
  std::string dialogName;
  std::string iconName;
  int x = 0, y = 0, width = 0, height = 0;  // pixels; x, y inside the parent for child panels
  std::vector<MenuRecord> menu;
  std::vector<ControlRecord> controls;
  RetainedImage image;
  void* backendData = nullptr;
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  // Device pixels per logical pixel for new retained images.
  virtual double deviceScale() { return 1; }
  virtual void windowCreated(Window) {}
  virtual void windowShown(Window) {}
  virtual void windowDestroyed(Window) {}
  virtual void titleChanged(Window) {}
  virtual void menuChanged(Window, int /*command*/) {}
  // Text, check, enabling or visibility of a control.
  virtual void controlChanged(Window, int /*id*/) {}
  // Any thread: the retained image (controlId 0) or an owner-drawn button's image changed.
  virtual void imageChanged(Window, int /*controlId*/) {}
  virtual void cursorChanged(Cursor) {}
  virtual void focusChanged(Window, int /*controlId*/) {}
  // Any thread: posted messages wait; the loop should call dispatchPostedMessages soon.
  virtual void messagesPosted() {}
  virtual void timersChanged() {}
  virtual void socketsChanged() {}
  // Runs the loop until quit(code) and returns the code.
  virtual int runLoop() = 0;
  virtual void quit(int code) = 0;
  // Runs until the modal dialog has ended (record->ended).
  virtual void runModal(Window dialog) = 0;
  virtual void modalEnded(Window) {}
  virtual void stopMessageBox(Window owner, const char* text, const char* caption) = 0;
  virtual void beep() {}
  virtual bool chooseFile(const FileDialogRequest& request, std::string& path) = 0;
  virtual bool getClipboardText(std::string& text) = 0;
  virtual void setClipboardText(const std::string& text) = 0;
  // Draws text in the dialog font into a raster at the given scale (logical x, y).
  virtual void drawText(RgbaImage& image, double scale, int x, int y, const char* text, Rgba colour);
  virtual Rgba buttonFace() { return rgb(0xEF, 0xEF, 0xEF); }
};

// Installs the backend (nullptr: none) and forgets every window, timer and posted message.
void installWindowSystem(WindowSystem* system);
WindowSystem* windowSystem();

// Backends and tests read the neutral state; nullptr for an unknown handle.
WindowRecord* windowRecord(Window window);
ControlRecord* controlRecord(Window dialog, int id);
// Every existing window in creation order.
std::vector<Window> allWindows();

struct TimerRecord {
  Window window;
  int id;
  int periodMs;
};
std::vector<TimerRecord> activeTimers();

// A new device pixel ratio (the window moved to another screen): the image is made anew at that
// scale and MSG_PAINT asked for.
void setImageScale(Window window, double scale);

// What backends report.
void dispatchTimer(Window window, int id);
void deliverKey(Window window, int key, int modifiers);
// message: MSG_MOUSE_MOVE, MSG_LEFT_DOWN, ...; sends MSG_SET_CURSOR before a move.
void deliverMouse(Window window, int message, int x, int y, int modifiers);
// The user closes a window (top-level window or dialog).
void requestClose(Window window);

}  // namespace corvo
