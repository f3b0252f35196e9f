#pragma once
// The in-memory backend: windows exist only as the neutral state, which tests read through the
// ordinary queries (menu checks, control texts, titles) and drive with the functions below. Message
// boxes, beeps, file dialogs and modal dialogs are recorded or scripted.
#include <functional>
#include <string>
#include <vector>

#include "platform/window.h"

namespace corvo {

// Installs the headless backend, forgetting every window and every script. Call once per test.
void useHeadlessWindowSystem();

struct RecordedMessageBox {
  std::string text;
  std::string caption;
};
const std::vector<RecordedMessageBox>& headlessMessageBoxes();
// Runs while each message box stands, as a real box's modal loop keeps timers running (the user
// takes a while to read it); nullptr: the box is answered at once.
void headlessWhileMessageBox(std::function<void()> script);
int headlessBeepCount();
void headlessClearRecords();

// Input, as the user would give it; each call also handles the messages it posted.
void headlessPressKey(int key, int modifiers = 0);
void headlessMouseMove(int x, int y, int modifiers = 0);
// button: MSG_LEFT_DOWN, MSG_LEFT_UP, MSG_RIGHT_DOWN, MSG_RIGHT_UP, MSG_MIDDLE_DOWN, MSG_MIDDLE_UP.
void headlessMouseButton(int message, int x, int y, int modifiers = 0);
// Left down and up at the point.
void headlessClick(int x, int y, int modifiers = 0);
// False when the item is missing or grayed.
bool headlessChooseMenu(int command);
// Fires every active timer once per tick, then handles the posted messages.
void headlessRunTimerTicks(int ticks);
// Handles posted messages (and socket events waiting up to timeoutMs) until none are left.
void headlessRunPending(int socketTimeoutMs = 0);

// Modal dialogs: each dialogBox call takes the next script, which runs after MSG_INIT_DIALOG with
// the dialog's handle and may click and type; a dialog its script leaves open ends with command 2
// (as if closed). Without a script the dialog is closed at once the same way.
void headlessQueueModalScript(std::function<void(Window dialog)> script);
// The template names of the modal dialogs opened so far.
const std::vector<std::string>& headlessModalDialogsOpened();

// File dialogs: each answer is used by one chooseFile call; with none left the user cancels.
struct RecordedFileDialog {
  bool save;
  std::string filterName;
  std::string filterPattern;
  std::string initialName;
  std::string startFolder;  // "" when the request left it to the backend
  bool allFiles;
};
void headlessQueueFileAnswer(const char* pathOrNull);
const std::vector<RecordedFileDialog>& headlessFileDialogsShown();

// The last picture drawn with its top left at (x, y) that nothing has covered since; "" when none.
std::string headlessBitmapAt(Window window, int x, int y, int controlId = 0);
// One logical pixel of the retained image.
unsigned headlessPixel(Window window, int x, int y, int controlId = 0);
bool headlessFrameAt(Window window, int x, int y);
// The last text drawn into an owner-drawn button's image.
std::string headlessDrawnText(Window window, int controlId);

}  // namespace corvo
