/*
 * Turns dialog templates into window records and carries every later change to their controls. A
 * change goes the same way each time: the record is updated first, then the window system is told,
 * then the dialog procedure where the action has a notification. The procedure may end its own
 * dialog during a message, so code that goes on afterwards looks the record up again by handle.
 * Actions of the user pass acceptsUserInput, those of the program do not. A modal dialog is only
 * marked as ended by endDialog; dialogBox reads the result and destroys it.
 */
#include "platform/dialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/dialog_units.h"
#include "platform/drawing.h"
#include "platform/window_internal.h"

namespace corvo {

namespace {
bool isEdit(ControlKind kind) {
  return kind == ControlKind::EDIT || kind == ControlKind::NUMBER_EDIT || kind == ControlKind::MULTILINE_EDIT ||
         kind == ControlKind::READONLY_MULTILINE;
}

// Packs the control number into the low 16 bits and the notification above them: control 5 with
// NOTIFY_EDIT_CHANGED gives 0x3000005. The mask keeps a number of -1 from flooding the
// notification bits; the last argument still carries the number uncut.
void notify(Window dialog, int id, int notification) {
  sendMessage(dialog, MSG_COMMAND, static_cast<std::intptr_t>((id & 0xFFFF) | (notification << 16)), id);
}

void changed(Window dialog, int id) {
  if (windowSystem()) windowSystem()->controlChanged(dialog, id);
}

// Shared by modal and modeless dialogs. The order matters: the controls exist before
// MSG_INIT_DIALOG so the procedure can fill them, owner-drawn buttons are painted after it from
// the state it set up, and the window is shown last, already complete.
Window makeDialog(const DialogTemplate& dialog, Window parent, DialogProc proc, std::intptr_t parameter, bool modal) {
  if (!windowSystem()) return NO_WINDOW;
  auto record = std::make_unique<WindowRecord>();
  record->isDialog = true;
  record->modal = modal;
  record->child = (dialog.style & DIALOG_CHILD) != 0;
  record->border = (dialog.style & DIALOG_BORDER) != 0;
  record->proc = proc;
  record->parent = parent;
  record->dialogName = dialog.name ? dialog.name : "";
  record->title = dialog.caption ? dialog.caption : "";
  record->x = dialogUnitsToPixelsX(dialog.x);
  record->y = dialogUnitsToPixelsY(dialog.y);
  // Halves round away from zero: 3 units across are 4.5 pixels and become 5, and 100 units down
  // are 162.5 pixels and become 163.
  record->width = dialogUnitsToPixelsX(dialog.width);
  record->height = dialogUnitsToPixelsY(dialog.height);
  double scale = windowSystem()->deviceScale();
  int group = -1;
  int groups = 0;
  bool previousRadio = false;
  for (int i = 0; i < dialog.controlCount; ++i) {
    const ControlTemplate& t = dialog.controls[i];
    ControlRecord control;
    control.id = t.id;
    control.kind = t.kind;
    control.text = t.text ? t.text : "";
    control.x = dialogUnitsToPixelsX(t.x);
    control.y = dialogUnitsToPixelsY(t.y);
    control.width = dialogUnitsToPixelsX(t.width);
    control.height = dialogUnitsToPixelsY(t.height);
    control.flags = t.flags;
    control.enabled = (t.flags & CONTROL_DISABLED) == 0;
    control.visible = (t.flags & CONTROL_HIDDEN) == 0;
    // Radio buttons next to each other in the template form one group.
    bool radio = t.kind == ControlKind::RADIO_BUTTON;
    // A radio button opens a new group when the control before it was of another kind or when it
    // carries CONTROL_GROUP. The sequence radio, radio, label, radio gets the groups 0, 0, -1, 1.
    if (radio && (!previousRadio || (t.flags & CONTROL_GROUP))) group = groups++;
    control.radioGroup = radio ? group : -1;
    previousRadio = radio;
    if (t.kind == ControlKind::OWNER_DRAWN_BUTTON) {
      control.image = std::make_unique<RetainedImage>();
      initRetainedImage(*control.image, control.width, control.height, scale, buttonFaceColour());
    }
    record->controls.push_back(std::move(control));
  }
  initRetainedImage(record->image, record->width, record->height, scale, buttonFaceColour());
  // The record has been moved away here, so from now on the dialog is reached through its handle
  // only.
  Window handle = addWindowRecord(std::move(record));
  windowSystem()->windowCreated(handle);
  sendMessage(handle, MSG_INIT_DIALOG, 0, parameter);
  WindowRecord* made = windowRecord(handle);
  if (!made) return NO_WINDOW;  // the procedure ended it while starting
  // A modal dialog ended during MSG_INIT_DIALOG still has its record and passes through here;
  // dialogBox then skips its loop.
  for (ControlRecord& control : made->controls) {
    if (control.image) sendMessage(handle, MSG_DRAW_ITEM, control.id, 0);
  }
  showWindow(handle);
  return handle;
}
}  // namespace

// Passes a close on as a click on control 2, so the procedure needs one branch for both. Nothing
// is ended here: the dialog stays open until the procedure calls endDialog.
std::intptr_t defaultDialogResult(Window dialog, int message, std::intptr_t, std::intptr_t) {
  if (message == MSG_CLOSE) {
    notify(dialog, 2, NOTIFY_CLICKED);
    return 1;
  }
  return 0;
}

Window createDialog(const DialogTemplate& dialog, Window parent, DialogProc proc, std::intptr_t parameter) {
  return makeDialog(dialog, parent, proc, parameter, false);
}

int dialogBox(const DialogTemplate& dialog, Window owner, DialogProc proc, std::intptr_t parameter) {
  Window handle = makeDialog(dialog, owner, proc, parameter, true);
  if (handle == NO_WINDOW) return -1;
  WindowRecord* record = windowRecord(handle);
  // The procedure may already have called endDialog during MSG_INIT_DIALOG; running the loop then
  // would wait for an end that has already happened.
  if (record && !record->ended) windowSystem()->runModal(handle);
  record = windowRecord(handle);
  // The result is copied out before destroyWindow removes the record. If the window was destroyed
  // while the loop ran, the result is -1.
  int result = record ? record->result : -1;
  if (record) destroyWindow(handle);
  return result;
}

// A modal dialog keeps its record so that dialogBox can still read the result, and the first call
// wins: later ones leave the result alone. A modeless dialog is gone when this returns, with any
// control pointers into it.
void endDialog(Window dialog, int result) {
  WindowRecord* record = windowRecord(dialog);
  if (!record || !record->isDialog) return;
  if (record->modal) {
    if (record->ended) return;
    record->ended = true;
    record->result = result;
    if (windowSystem()) windowSystem()->modalEnded(dialog);
  } else {
    destroyWindow(dialog);
  }
}

Window activeModalDialog() {
  const std::vector<Window> windows = allWindows();
  // Walks from the newest window back, so of nested modal dialogs the innermost one is found. One
  // that has ended is passed over even while its record still exists.
  for (auto i = windows.rbegin(); i != windows.rend(); ++i) {
    const WindowRecord* record = windowRecord(*i);
    if (record && record->isDialog && record->modal && !record->ended) return *i;
  }
  return NO_WINDOW;
}

// With windows 1, 2 and 3 opened in that order and 2 modal, input for 1 is refused while 2 and 3
// take it. Once 2 has ended, 1 takes input again.
bool acceptsUserInput(Window window) {
  const Window modal = activeModalDialog();
  if (modal == NO_WINDOW || window == modal) return true;
  // Windows are listed in creation order: those after the modal dialog were opened from it.
  const std::vector<Window> windows = allWindows();
  const auto at = std::find(windows.begin(), windows.end(), modal);
  return std::find(at, windows.end(), window) != windows.end();
}

Window dialogParent(Window dialog) {
  WindowRecord* record = windowRecord(dialog);
  return record ? record->parent : NO_WINDOW;
}

const char* dialogName(Window dialog) {
  WindowRecord* record = windowRecord(dialog);
  return record ? record->dialogName.c_str() : "";
}

// When several open dialogs share a name, the one created first is returned.
Window findDialog(const char* name) {
  if (!name) return NO_WINDOW;
  for (Window window : allWindows()) {
    WindowRecord* record = windowRecord(window);
    if (record && record->isDialog && !record->ended && record->dialogName == name) return window;
  }
  return NO_WINDOW;
}

// Returns the first control with the number, so among labels that share -1 only the first can be
// reached. The pointer leads into the dialog's record: look it up again after any message that
// could have destroyed the dialog.
ControlRecord* controlRecord(Window dialog, int id) {
  WindowRecord* record = windowRecord(dialog);
  if (!record) return nullptr;
  for (ControlRecord& control : record->controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

bool hasControl(Window dialog, int id) { return controlRecord(dialog, id) != nullptr; }

void setControlText(Window dialog, int id, const char* text) {
  ControlRecord* control = controlRecord(dialog, id);
  if (!control) return;
  control->text = text ? text : "";
  if (control->kind == ControlKind::MULTILINE_EDIT || control->kind == ControlKind::READONLY_MULTILINE) {
    // New text starts at its top; the old scroll position could lie beyond its last line.
    control->scrollLines = 0;
  }
  changed(dialog, id);
  // Sent even when the text is the same as before. A procedure that sets this same edit while
  // handling the notification needs its own guard against endless recursion.
  if (isEdit(control->kind)) notify(dialog, id, NOTIFY_EDIT_CHANGED);
}

// The length is in bytes: "hello" with a capacity of 4 gives "hel" and returns 3. An unknown
// control gives an empty string, and a capacity of zero or less leaves the buffer untouched.
int getControlText(Window dialog, int id, char* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  ControlRecord* control = controlRecord(dialog, id);
  std::size_t n = control ? control->text.size() : 0;
  if (n > static_cast<std::size_t>(capacity - 1)) n = static_cast<std::size_t>(capacity - 1);
  if (n) std::memcpy(out, control->text.data(), n);
  out[n] = 0;
  return static_cast<int>(n);
}

const char* controlText(Window dialog, int id) {
  ControlRecord* control = controlRecord(dialog, id);
  return control ? control->text.c_str() : "";
}

void setControlNumber(Window dialog, int id, unsigned value) {
  setControlText(dialog, id, std::to_string(value).c_str());
}

unsigned getControlNumber(Window dialog, int id) {
  const char* text = controlText(dialog, id);
  unsigned value = 0;
  while (*text == ' ') ++text;
  // " 12a" skips the space, goes through 1 to 12 and stops at the letter. A number too large for
  // unsigned wraps round.
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + static_cast<unsigned>(*text - '0');
  return value;
}

// Tells the window system only about a real change and sends the procedure nothing; the command of
// a click comes from clickControl.
void setCheck(Window dialog, int id, bool checked) {
  ControlRecord* control = controlRecord(dialog, id);
  if (!control || control->checked == checked) return;
  control->checked = checked;
  changed(dialog, id);
}

bool isChecked(Window dialog, int id) {
  ControlRecord* control = controlRecord(dialog, id);
  return control && control->checked;
}

void checkRadioButton(Window dialog, int first, int last, int id) {
  WindowRecord* record = windowRecord(dialog);
  if (!record) return;
  for (ControlRecord& control : record->controls) {
    if (control.id >= first && control.id <= last) setCheck(dialog, control.id, control.id == id);
  }
}

bool isControlEnabled(Window dialog, int id) {
  const ControlRecord* control = controlRecord(dialog, id);
  return control && control->enabled;
}

void enableControl(Window dialog, int id, bool enabled) {
  ControlRecord* control = controlRecord(dialog, id);
  if (!control || control->enabled == enabled) return;
  control->enabled = enabled;
  changed(dialog, id);
}

void setControlTooltip(Window dialog, int id, const char* text) {
  ControlRecord* control = controlRecord(dialog, id);
  if (!control || control->tooltip == (text ? text : "")) return;
  control->tooltip = text ? text : "";
  changed(dialog, id);
}

const char* controlTooltip(Window dialog, int id) {
  ControlRecord* control = controlRecord(dialog, id);
  return control ? control->tooltip.c_str() : "";
}

void invalidateControl(Window dialog, int id) {
  ControlRecord* control = controlRecord(dialog, id);
  if (control && control->image) sendMessage(dialog, MSG_DRAW_ITEM, id, 0);
}

// Counts line feeds, so "a\r\nb" has 2 lines and empty text has 1. Long lines wrapped on the
// screen still count once.
int editLineCount(Window dialog, int id) {
  ControlRecord* control = controlRecord(dialog, id);
  if (!control) return 0;
  int lines = 1;
  for (char c : control->text) lines += c == '\n';
  return lines;
}

void scrollEditLines(Window dialog, int id, int lines) {
  ControlRecord* control = controlRecord(dialog, id);
  if (!control) return;
  // The position is the index of a line, from 0 to the last one. With 10 lines, scrolling by 5
  // from 7 gives 12, which is cut to 9.
  int limit = editLineCount(dialog, id) - 1;
  control->scrollLines += lines;
  if (control->scrollLines > limit) control->scrollLines = limit;
  if (control->scrollLines < 0) control->scrollLines = 0;
  changed(dialog, id);
}

bool clickControlAt(Window dialog, int id, int x, int y) {
  ControlRecord* control = controlRecord(dialog, id);
  if (!control || control->kind != ControlKind::OWNER_DRAWN_BUTTON) return false;
  // Stored before the click, because the procedure asks controlClickPoint while it handles the
  // command.
  control->clickX = x;
  control->clickY = y;
  const bool clicked = clickControl(dialog, id);
  // The command may have closed the dialog, hence the second lookup. Resetting to -1 keeps a later
  // keyboard press from reporting this old point.
  if ((control = controlRecord(dialog, id)) != nullptr) control->clickX = control->clickY = -1;
  return clicked;
}

bool controlClickPoint(Window dialog, int id, int& x, int& y) {
  const ControlRecord* control = controlRecord(dialog, id);
  if (!control || control->clickX < 0) return false;
  x = control->clickX;
  y = control->clickY;
  return true;
}

// Check marks change before the command goes out, so the procedure already reads the new state.
// False means that nothing was clicked: the control is missing, disabled, hidden, of a kind that
// takes no clicks, or shut out by a modal dialog.
bool clickControl(Window dialog, int id) {
  ControlRecord* control = controlRecord(dialog, id);
  if (!control || !control->enabled || !control->visible || !acceptsUserInput(dialog)) return false;
  switch (control->kind) {
    case ControlKind::CHECK_BOX:
      setCheck(dialog, id, !control->checked);
      break;
    case ControlKind::RADIO_BUTTON: {
      int group = control->radioGroup;
      WindowRecord* record = windowRecord(dialog);
      for (ControlRecord& other : record->controls) {
        if (other.kind == ControlKind::RADIO_BUTTON && other.radioGroup == group) {
          setCheck(dialog, other.id, other.id == id);
        }
      }
      break;
    }
    case ControlKind::BUTTON:
    case ControlKind::DEFAULT_BUTTON:
    case ControlKind::OWNER_DRAWN_BUTTON:
      break;
    default:
      return false;
  }
  notify(dialog, id, NOTIFY_CLICKED);
  return true;
}

bool userEditText(Window dialog, int id, const char* text) {
  ControlRecord* control = controlRecord(dialog, id);
  if (!control || !control->enabled || control->kind == ControlKind::READONLY_MULTILINE || !isEdit(control->kind) ||
      !acceptsUserInput(dialog)) {
    return false;
  }
  std::string value = text ? text : "";
  // Typing or pasting "12a3" into a number edit leaves "123".
  if (control->kind == ControlKind::NUMBER_EDIT) std::erase_if(value, [](char c) { return c < '0' || c > '9'; });
  // Counts as accepted but sends no notification, unlike setControlText, which notifies for equal
  // text too.
  if (value == control->text) return true;
  control->text = value;
  changed(dialog, id);
  notify(dialog, id, NOTIFY_EDIT_CHANGED);
  return true;
}

}  // namespace corvo
