/*
 * Stands in for a screen and a user, so that a program can be driven by calls and then inspected.
 * Input functions deliver an event to the main window and then drain the posted messages, so its
 * effects are in place when they return. Modal dialogs and file dialogs take their answers from
 * queues, which must be filled before the action that opens them. What was shown is recorded, and
 * the query functions read the records and the retained images. All of it lives in one backend
 * object that useHeadlessWindowSystem replaces.
 */
#include "platform/headless/headless.h"

#include <atomic>
#include <deque>
#include <optional>

#include "platform/file_dialog.h"
#include "platform/menu.h"
#include "platform/socket.h"
#include "platform/window_system.h"

namespace corvo {

namespace {
class HeadlessWindowSystem final : public WindowSystem {
 public:
  std::vector<RecordedMessageBox> messageBoxes;
  std::function<void()> whileMessageBox;
  int beeps = 0;
  std::deque<std::function<void(Window)>> modalScripts;
  std::vector<std::string> modalsOpened;
  std::deque<std::optional<std::string>> fileAnswers;
  std::vector<RecordedFileDialog> fileDialogs;
  std::string clipboard;
  bool clipboardHasText = false;
  bool quitting = false;
  int quitCode = 0;

  int runLoop() override {
    // Nothing drives time here: the loop ends when quit is posted or nothing is left to do.
    quitting = false;
    for (int round = 0; round < 100000; ++round) {
      // Cleared before dispatching: a message posted by a handler sets it again and earns another
      // round. Cleared afterwards, that message would be missed.
      postedWaiting = false;
      dispatchPostedMessages();
      if (quitting) break;
      // With sockets registered and no messages waiting, up to 50 ms pass in the poll; if it
      // reports nothing, the loop ends.
      if (!postedWaiting && (registeredSocketCount() == 0 || pollSockets(50) == 0)) break;
    }
    return quitCode;
  }
  // Only leaves a mark, which runLoop looks at once the current dispatch has returned.
  void quit(int code) override {
    quitting = true;
    quitCode = code;
  }
  void runModal(Window dialog) override {
    WindowRecord* record = windowRecord(dialog);
    modalsOpened.push_back(record ? record->dialogName : "");
    if (!modalScripts.empty()) {
      auto script = std::move(modalScripts.front());
      // Taken off the queue before it runs, because the script may open another modal dialog,
      // which then takes the next script.
      modalScripts.pop_front();
      script(dialog);
    }
    record = windowRecord(dialog);
    // Without a script, or when the script left the dialog open, it is closed as a user would
    // close it, so runModal returns.
    if (record && !record->ended) requestClose(dialog);
    record = windowRecord(dialog);
    // A procedure that ignores the close still must not hang the test.
    if (record && !record->ended) endDialog(dialog, 2);
  }
  void stopMessageBox(Window, const char* text, const char* caption) override {
    // Recorded before the callback runs, so the callback already finds this box in the list.
    messageBoxes.push_back(RecordedMessageBox{text, caption});
    if (whileMessageBox) whileMessageBox();
  }
  void beep() override { ++beeps; }
  bool chooseFile(const FileDialogRequest& request, std::string& path) override {
    fileDialogs.push_back(RecordedFileDialog{request.save, request.filterName ? request.filterName : "",
                                             request.filterPattern ? request.filterPattern : "",
                                             request.initialName ? request.initialName : "",
                                             request.startFolder ? request.startFolder : "", request.allFiles});
    // An empty queue and a queued null answer both mean that the user cancelled.
    if (fileAnswers.empty()) return false;
    std::optional<std::string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    if (!answer) return false;
    path = *answer;
    return true;
  }
  bool getClipboardText(std::string& text) override {
    text = clipboard;
    return clipboardHasText;
  }
  void setClipboardText(const std::string& text) override {
    clipboard = text;
    clipboardHasText = true;
  }

  // Atomic, so messages may be announced from a thread other than the one that drains them.
  std::atomic<bool> postedWaiting{false};
  void messagesPosted() override { postedWaiting = true; }
};

HeadlessWindowSystem* headless = nullptr;

// Installs the backend on first use, so a test may call any of these functions without setting up
// first.
HeadlessWindowSystem& backend() {
  if (!headless) useHeadlessWindowSystem();
  return *headless;
}

// Repeats until a round posts nothing new. The bound lets it return even when handlers keep
// posting to each other.
void drain() {
  HeadlessWindowSystem& s = backend();
  for (int round = 0; round < 10000; ++round) {
    s.postedWaiting = false;
    dispatchPostedMessages();
    if (!s.postedWaiting) return;
  }
}

// Null for an unknown window or control and for a control that has no image of its own.
RetainedImage* imageOf(Window window, int controlId) {
  if (controlId == 0) {
    WindowRecord* record = windowRecord(window);
    return record ? &record->image : nullptr;
  }
  ControlRecord* control = controlRecord(window, controlId);
  return control ? control->image.get() : nullptr;
}
}  // namespace

// Uninstalls the old backend before deleting it, so the installed pointer never leads to freed
// memory. Records, queues and clipboard start empty, and references returned earlier by the query
// functions are no longer valid.
void useHeadlessWindowSystem() {
  static HeadlessWindowSystem* previous = nullptr;
  installWindowSystem(nullptr);
  delete previous;
  headless = new HeadlessWindowSystem();
  previous = headless;
  installWindowSystem(headless);
}

const std::vector<RecordedMessageBox>& headlessMessageBoxes() { return backend().messageBoxes; }
void headlessWhileMessageBox(std::function<void()> script) { backend().whileMessageBox = std::move(script); }
int headlessBeepCount() { return backend().beeps; }
// Clears what was recorded, not what was prepared: queued scripts and file answers, the message
// box callback and the clipboard stay.
void headlessClearRecords() {
  backend().messageBoxes.clear();
  backend().beeps = 0;
  backend().modalsOpened.clear();
  backend().fileDialogs.clear();
}

void headlessPressKey(int key, int modifiers) {
  deliverKey(mainWindow(), key, modifiers);
  drain();
}

void headlessMouseMove(int x, int y, int modifiers) {
  deliverMouse(mainWindow(), MSG_MOUSE_MOVE, x, y, modifiers);
  drain();
}

void headlessMouseButton(int message, int x, int y, int modifiers) {
  deliverMouse(mainWindow(), message, x, y, modifiers);
  drain();
}

void headlessClick(int x, int y, int modifiers) {
  // The press carries the left button among its modifiers and the release does not. Each is
  // drained by itself, so messages posted by the press are handled before the release.
  headlessMouseButton(MSG_LEFT_DOWN, x, y, modifiers | MOD_LEFT_BUTTON);
  headlessMouseButton(MSG_LEFT_UP, x, y, modifiers);
}

bool headlessChooseMenu(int command) {
  bool chosen = chooseMenuItem(mainWindow(), command);
  drain();
  return chosen;
}

void headlessRunTimerTicks(int ticks) {
  for (int i = 0; i < ticks; ++i) {
    // One tick fires the active timers once each, whatever their intervals, and posted messages
    // are handled before the next tick.
    for (const TimerRecord& timer : activeTimers()) dispatchTimer(timer.window, timer.id);
    drain();
  }
}

void headlessRunPending(int socketTimeoutMs) {
  for (int round = 0; round < 10000; ++round) {
    drain();
    // Only the first poll waits; later ones just collect what is ready. Messages are drained
    // before each poll, since they may start socket work, and once more at the end.
    if (pollSockets(round == 0 ? socketTimeoutMs : 0) == 0) break;
  }
  drain();
}

void headlessQueueModalScript(std::function<void(Window dialog)> script) {
  backend().modalScripts.push_back(std::move(script));
}

const std::vector<std::string>& headlessModalDialogsOpened() { return backend().modalsOpened; }

void headlessQueueFileAnswer(const char* pathOrNull) {
  backend().fileAnswers.push_back(pathOrNull ? std::optional<std::string>(pathOrNull) : std::nullopt);
}

const std::vector<RecordedFileDialog>& headlessFileDialogsShown() { return backend().fileDialogs; }

std::string headlessBitmapAt(Window window, int x, int y, int controlId) {
  RetainedImage* image = imageOf(window, controlId);
  if (!image) return "";
  std::lock_guard<std::mutex> hold(image->lock);
  // Matches the top left corner exactly: a point further inside the picture gives an empty string.
  auto found = image->bitmapAt.find({x, y});
  return found == image->bitmapAt.end() ? "" : found->second;
}

unsigned headlessPixel(Window window, int x, int y, int controlId) {
  RetainedImage* image = imageOf(window, controlId);
  if (!image) return 0;
  std::lock_guard<std::mutex> hold(image->lock);
  // Cuts off the fraction: at scale 1.5, x = 3 reads device column 4. Points outside the image
  // give 0.
  int px = static_cast<int>(x * image->scale), py = static_cast<int>(y * image->scale);
  if (px < 0 || py < 0 || px >= image->pixels.width || py >= image->pixels.height) return 0;
  return image->pixels.at(px, py);
}

bool headlessFrameAt(Window window, int x, int y) {
  RetainedImage* image = imageOf(window, 0);
  if (!image) return false;
  std::lock_guard<std::mutex> hold(image->lock);
  for (const auto& at : image->framesAt) {
    if (at.first == x && at.second == y) return true;
  }
  return false;
}

std::string headlessDrawnText(Window window, int controlId) {
  RetainedImage* image = imageOf(window, controlId);
  if (!image) return "";
  std::lock_guard<std::mutex> hold(image->lock);
  // Just the latest text drawn; earlier texts on the same image are not kept here.
  return image->lastText;
}

}  // namespace corvo
