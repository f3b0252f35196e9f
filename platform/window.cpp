/*
 * Keeps the windows, the posted-message queue, the timers, the cursor and the focus in one shared
 * state, and tells the installed WindowSystem of changes to them. Posted messages wait in the
 * queue until dispatchPostedMessages hands them to sendMessage, which calls the window's procedure
 * directly; timer, key and mouse input goes to sendMessage without queueing. A procedure may
 * destroy its own window, so records are looked up again by handle after a call. No lock is held
 * while a procedure or the backend runs.
 */
#include "platform/window.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>

#include "platform/dialog.h"
#include "platform/drawing.h"
#include "platform/message_report.h"
#include "platform/pictures.h"
#include "platform/socket.h"
#include "platform/window_internal.h"

namespace corvo {

namespace {
// For a quit entry, a carries the exit code and the message number is unused.
struct PostedMessage {
  Window window;  // NO_WINDOW with quit = true ends the loop
  int message;
  std::intptr_t a, b;
  bool quit;
};

// The one window layer: windows, the posted-message queue, timers, cursor and focus. Records are
// created and destroyed on the window thread; the registry lock lets a drawing thread look one up.
struct WindowLayerState {
  WindowSystem* system = nullptr;
  std::mutex registryLock;
  std::map<Window, std::unique_ptr<WindowRecord>> windows;
  Window nextHandle = 1;
  std::atomic<Window> main{NO_WINDOW};  // read by drawing threads

  std::mutex queueLock;
  std::deque<PostedMessage> queue;

  std::vector<TimerRecord> timers;
  Cursor cursor = CURSOR_ARROW;
  Window focusWindow = NO_WINDOW;
  int focusControl = 0;
};
WindowLayerState layer;

void messageBoxSink(const char* text, const char* caption) { stopMessageBox(mainWindow(), text, caption); }
}  // namespace

// Drops all windows without sending MSG_DESTROY and resets everything except nextHandle, so a
// handle kept from before never matches a new window. A null system puts the message box sink back
// to its default state and leaves createMainWindow refusing.
void installWindowSystem(WindowSystem* system) {
  {
    std::lock_guard<std::mutex> hold(layer.registryLock);
    layer.windows.clear();
    layer.main = NO_WINDOW;
  }
  {
    std::lock_guard<std::mutex> hold(layer.queueLock);
    layer.queue.clear();
  }
  layer.timers.clear();
  layer.cursor = CURSOR_ARROW;
  layer.focusWindow = NO_WINDOW;
  layer.focusControl = 0;
  layer.system = system;
  setMessageBoxSink(system ? messageBoxSink : nullptr);
}

WindowSystem* windowSystem() { return layer.system; }

// The lock covers only the lookup, not the use of the record: the pointer is good until the window
// is destroyed, so look it up again after anything that may do that.
WindowRecord* windowRecord(Window window) {
  std::lock_guard<std::mutex> hold(layer.registryLock);
  auto found = layer.windows.find(window);
  return found == layer.windows.end() ? nullptr : found->second.get();
}

// Returns a copy of the handles, so a caller may destroy windows while going through them.
std::vector<Window> allWindows() {
  std::lock_guard<std::mutex> hold(layer.registryLock);
  std::vector<Window> out;
  for (auto& entry : layer.windows) out.push_back(entry.first);
  return out;
}

// Handles count up from 1 and are not reused, which keeps 0 free for NO_WINDOW and makes a stale
// handle find nothing.
Window addWindowRecord(std::unique_ptr<WindowRecord> record) {
  std::lock_guard<std::mutex> hold(layer.registryLock);
  Window handle = layer.nextHandle++;
  record->handle = handle;
  layer.windows[handle] = std::move(record);
  return handle;
}

// Takes the image lock itself, so the caller must not hold it. Device sizes are rounded to the
// nearest pixel: a width of 101 at scale 1.5 gives 151.5, stored as 152. A scale of 0 or less
// counts as 1.
void initRetainedImage(RetainedImage& image, int width, int height, double scale, Rgba fill) {
  std::lock_guard<std::mutex> hold(image.lock);
  image.scale = scale > 0 ? scale : 1;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<int>(width * image.scale + 0.5), static_cast<int>(height * image.scale + 0.5), fill);
  image.bitmapAt.clear();
  image.framesAt.clear();
}

// A new scale discards the pictures, so controls with an image of their own are redrawn at once
// through MSG_DRAW_ITEM and the window by a later MSG_PAINT. The handler must not destroy the
// window, as the loop is still walking its controls.
void setImageScale(Window window, double scale) {
  WindowRecord* record = windowRecord(window);
  if (!record || scale <= 0) return;
  if (record->image.scale != scale) {
    initRetainedImage(record->image, record->width, record->height, scale, rgb(0x44, 0x44, 0x44));
    for (ControlRecord& control : record->controls) {
      if (control.image) {
        initRetainedImage(*control.image, control.width, control.height, scale, buttonFaceColour());
        sendMessage(window, MSG_DRAW_ITEM, control.id, 0);
      }
    }
  }
  invalidateWindow(window);
}

Window createMainWindow(const MainWindowSpec& spec) {
  if (!layer.system || spec.clientWidth <= 0 || spec.clientHeight <= 0) return NO_WINDOW;
  auto record = std::make_unique<WindowRecord>();
  record->className = spec.className ? spec.className : "";
  record->title = spec.title ? spec.title : "";
  record->iconName = spec.iconName ? spec.iconName : "";
  record->proc = spec.proc;
  record->width = spec.clientWidth;
  record->height = spec.clientHeight;
  // The table is flat: backends rebuild the nesting from the popup and end rows.
  for (int i = 0; spec.menu && i < spec.menuCount; ++i) {
    const MenuItem& item = spec.menu[i];
    // The last value is the opposite of the grayed flag: true means the item can be chosen.
    record->menu.push_back(MenuRecord{item.kind, item.text ? item.text : "", item.command,
                                      (item.flags & MENU_CHECKED) != 0, (item.flags & MENU_GRAYED) == 0});
  }
  initRetainedImage(record->image, spec.clientWidth, spec.clientHeight, layer.system->deviceScale(),
                    rgb(255, 255, 255));
  // The image is set up before the record is registered, and the record is registered before
  // windowCreated, so the backend can look up a finished window by its handle. The first window
  // becomes the main one and stays so until it is destroyed.
  Window handle = addWindowRecord(std::move(record));
  if (layer.main == NO_WINDOW) layer.main = handle;
  layer.system->windowCreated(handle);
  return handle;
}

Window mainWindow() { return layer.main; }

bool windowExists(Window window) { return windowRecord(window) != nullptr; }

void showWindow(Window window) {
  WindowRecord* record = windowRecord(window);
  if (!record || record->visible) return;
  record->visible = true;
  if (layer.system) layer.system->windowShown(window);
  invalidateWindow(window);
}

// MSG_DESTROY goes out while the record still exists, so the procedure can use its window a last
// time. Timers go next, and the record leaves the registry last.
void destroyWindow(Window window) {
  WindowRecord* record = windowRecord(window);
  if (!record) return;
  // Children first, as their owner's end takes them along.
  for (Window other : allWindows()) {
    // The handle list is a copy and destroying one child may have removed others, so each handle
    // is looked up afresh.
    WindowRecord* child = windowRecord(other);
    if (child && child->parent == window) destroyWindow(other);
  }
  sendMessage(window, MSG_DESTROY, 0, 0);
  std::erase_if(layer.timers, [window](const TimerRecord& t) { return t.window == window; });
  if (layer.system) layer.system->windowDestroyed(window);
  if (layer.focusWindow == window) {
    layer.focusWindow = NO_WINDOW;
    layer.focusControl = 0;
  }
  // Declared outside the locked block so that the record is freed after the lock is released.
  std::unique_ptr<WindowRecord> gone;
  {
    std::lock_guard<std::mutex> hold(layer.registryLock);
    auto found = layer.windows.find(window);
    if (found != layer.windows.end()) {
      gone = std::move(found->second);
      layer.windows.erase(found);
    }
    if (layer.main == window) layer.main = NO_WINDOW;
  }
}

void closeWindow(Window window) { postMessage(window, MSG_CLOSE, 0, 0); }

// Unlike closeWindow this calls the procedure at once, and it does nothing while the window is not
// accepting user input.
void requestClose(Window window) {
  WindowRecord* record = windowRecord(window);
  if (!record || !acceptsUserInput(window)) return;
  sendMessage(window, MSG_CLOSE, 0, 0);
}

std::intptr_t defaultWindowProc(Window window, int message, std::intptr_t a, std::intptr_t b) {
  WindowRecord* record = windowRecord(window);
  if (record && record->isDialog) return defaultDialogResult(window, message, a, b);
  switch (message) {
    case MSG_CLOSE:
      destroyWindow(window);
      return 0;
    case MSG_ERASE_BACKGROUND:
      return 1;
    case MSG_SET_CURSOR:
      return 0;
    default:
      return 0;
  }
}

// Returns 0 for a window that does not exist, which is how messages still queued for a destroyed
// window are dropped. For a dialog, a result of 0 counts as unhandled, provided the procedure has
// not destroyed it.
std::intptr_t sendMessage(Window window, int message, std::intptr_t a, std::intptr_t b) {
  WindowRecord* record = windowRecord(window);
  if (!record) return 0;
  if (!record->proc) return defaultWindowProc(window, message, a, b);
  std::intptr_t result = record->proc(window, message, a, b);
  // A dialog procedure that leaves a message alone gets the dialog defaults (close = command 2).
  WindowRecord* after = windowRecord(window);
  if (after && after->isDialog && result == 0) return defaultDialogResult(window, message, a, b);
  return result;
}

bool postMessage(Window window, int message, std::intptr_t a, std::intptr_t b) {
  if (!windowRecord(window)) return false;
  {
    std::lock_guard<std::mutex> hold(layer.queueLock);
    layer.queue.push_back(PostedMessage{window, message, a, b, false});
  }
  // Called after the queue lock is released, so the backend can use the queue from within the
  // call.
  if (layer.system) layer.system->messagesPosted();
  return true;
}

void postQuitMessage(int code) {
  {
    std::lock_guard<std::mutex> hold(layer.queueLock);
    // Skips postMessage because NO_WINDOW has no record. Sharing the queue keeps the quit behind
    // the messages posted before it.
    layer.queue.push_back(PostedMessage{NO_WINDOW, 0, code, 0, true});
  }
  if (layer.system) layer.system->messagesPosted();
}

int postedMessageCount() {
  std::lock_guard<std::mutex> hold(layer.queueLock);
  return static_cast<int>(layer.queue.size());
}

void dispatchPostedMessages() {
  // Only what is queued now: a handler that posts again is served on the next round.
  std::size_t count;
  {
    std::lock_guard<std::mutex> hold(layer.queueLock);
    count = layer.queue.size();
  }
  for (std::size_t i = 0; i < count; ++i) {
    PostedMessage next;
    {
      std::lock_guard<std::mutex> hold(layer.queueLock);
      // A handler may run a nested round. If three messages wait and the first handler's round
      // takes the other two, the outer loop finds the queue empty here.
      if (layer.queue.empty()) return;
      next = layer.queue.front();
      layer.queue.pop_front();
    }
    // A quit ends the round; anything queued behind it stays in the queue.
    if (next.quit) {
      if (layer.system) layer.system->quit(static_cast<int>(next.a));
      return;
    }
    if (next.message == MSG_PAINT) {
      WindowRecord* record = windowRecord(next.window);
      if (!record) continue;
      std::lock_guard<std::mutex> hold(record->image.lock);
      // Cleared before the procedure runs, so an invalidateWindow made during painting queues
      // another paint; cleared afterwards, that request would be lost.
      record->image.paintPending = false;
    }
    sendMessage(next.window, next.message, next.a, next.b);
    if (next.message == MSG_PAINT) {
      WindowRecord* record = windowRecord(next.window);
      // A bordered panel's frame goes over whatever its procedure painted.
      if (record && record->isDialog && record->child && record->border) {
        DrawContext* dc = beginDrawing(next.window);
        frameRect(dc, 0, 0, record->width, record->height, rgb(0x0E, 0x14, 0x11));
        endDrawing(dc);
      }
      // Comes after the frame is drawn, so the backend is told of the finished picture.
      if (layer.system) layer.system->imageChanged(next.window, 0);
    }
  }
}

int runMessageLoop() { return layer.system ? layer.system->runLoop() : 0; }

// Setting an id the window already uses changes its period instead of adding a second timer.
// Periods below 1 ms become 1.
void setTimer(Window window, int id, int periodMs) {
  if (!windowRecord(window)) return;
  if (periodMs < 1) periodMs = 1;
  for (TimerRecord& timer : layer.timers) {
    if (timer.window == window && timer.id == id) {
      timer.periodMs = periodMs;
      if (layer.system) layer.system->timersChanged();
      return;
    }
  }
  layer.timers.push_back(TimerRecord{window, id, periodMs});
  if (layer.system) layer.system->timersChanged();
}

void killTimer(Window window, int id) {
  std::erase_if(layer.timers, [&](const TimerRecord& t) { return t.window == window && t.id == id; });
  if (layer.system) layer.system->timersChanged();
}

std::vector<TimerRecord> activeTimers() { return layer.timers; }

// A tick for a timer that was killed meanwhile finds no entry and is dropped. The return right
// after sendMessage matters: the handler may change the timer list, which would invalidate the
// loop.
void dispatchTimer(Window window, int id) {
  for (const TimerRecord& timer : layer.timers) {
    if (timer.window == window && timer.id == id) {
      sendMessage(window, MSG_TIMER, id, 0);
      return;
    }
  }
}

void deliverKey(Window window, int key, int modifiers) {
  if (acceptsUserInput(window)) sendMessage(window, MSG_KEY_DOWN, key, modifiers);
}

// A move first asks the procedure to choose a cursor, then delivers the move itself; button
// messages skip that step.
void deliverMouse(Window window, int message, int x, int y, int modifiers) {
  if (!acceptsUserInput(window)) return;
  if (message == MSG_MOUSE_MOVE) sendMessage(window, MSG_SET_CURSOR, 0, 0);
  sendMessage(window, message, modifiers, packMouse(x, y));
}

void setWindowTitle(Window window, const char* title) {
  WindowRecord* record = windowRecord(window);
  if (!record) return;
  record->title = title ? title : "";
  if (layer.system) layer.system->titleChanged(window);
}

// The pointer leads into the record's own string: it is good until the title changes or the window
// is destroyed.
const char* windowTitle(Window window) {
  WindowRecord* record = windowRecord(window);
  return record ? record->title.c_str() : "";
}

// Three calls before the paint is handled queue one MSG_PAINT: the first sets paintPending, the
// others find it set. Posting waits until the image lock is released.
void invalidateWindow(Window window) {
  WindowRecord* record = windowRecord(window);
  if (!record) return;
  bool post;
  {
    std::lock_guard<std::mutex> hold(record->image.lock);
    post = !record->image.paintPending;
    record->image.paintPending = true;
  }
  // One paint request at a time; a paint message already waiting serves this one too.
  if (post) postMessage(window, MSG_PAINT, 0, 0);
}

void stopMessageBox(Window owner, const char* text, const char* caption) {
  if (!text) text = "";
  if (!caption) caption = "";
  if (layer.system) {
    layer.system->stopMessageBox(owner, text, caption);
  } else {
    std::fprintf(stderr, "%s: %s\n", caption, text);
  }
}

void messageBeep() {
  if (layer.system) layer.system->beep();
}

Cursor loadCursor(const char* name) {
  if (!name) return 0;
  std::string n = name;
  if (n == "wcursor") return CURSOR_WHITE_DISC;
  if (n == "bcursor") return CURSOR_BLACK_DISC;
  if (n == "arrow") return CURSOR_ARROW;
  if (n == "wait") return CURSOR_WAIT;
  return 0;
}

void setCursor(Cursor cursor) {
  // This also turns away the 0 that loadCursor gives for an unknown name, leaving the current
  // cursor in place.
  if (cursor < CURSOR_ARROW || cursor > CURSOR_BLACK_DISC) return;
  if (cursor == layer.cursor) return;
  layer.cursor = cursor;
  if (layer.system) layer.system->cursorChanged(cursor);
}

Cursor currentCursor() { return layer.cursor; }

void setFocus(Window window, int controlId) {
  if (!windowRecord(window)) return;
  layer.focusWindow = window;
  layer.focusControl = controlId;
  if (layer.system) layer.system->focusChanged(window, controlId);
}

Window focusWindow() { return layer.focusWindow; }
int focusControl() { return layer.focusControl; }

}  // namespace corvo
