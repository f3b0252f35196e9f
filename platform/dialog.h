#pragma once
// Dialogs built from templates: controls with their numbers, kinds, texts and places in dialog units
// (dialog_units.h). A dialog procedure gets MSG_INIT_DIALOG once its controls exist, MSG_COMMAND for
// control notifications (a = control number | notification << 16, b = control number), MSG_DRAW_ITEM
// for owner-drawn buttons and MSG_PAINT for its background. Closing a dialog or pressing Escape sends
// command 2; Enter in a single-line control sends command 1 (the default button).
#include <cstdint>

#include "platform/window.h"

namespace corvo {

enum class ControlKind : int {
  LABEL,               // static text, left aligned
  CENTERED_LABEL,      // static text, centred
  EDIT,                // single-line edit
  NUMBER_EDIT,         // single-line edit taking digits only
  MULTILINE_EDIT,      // multi-line edit, vertical auto-scroll, Enter inserts a line break
  READONLY_MULTILINE,  // multi-line edit the user cannot change
  BUTTON,
  DEFAULT_BUTTON,
  OWNER_DRAWN_BUTTON,  // painted by the dialog procedure on MSG_DRAW_ITEM
  CHECK_BOX,           // automatic: a click flips it before the command arrives
  RADIO_BUTTON,        // automatic: a click checks it and clears the others of its group
  GROUP_BOX,           // a frame with a caption
  ICON,                // the picture named by the text
};

// Control notifications (high 16 bits of a command's a).
enum : int {
  NOTIFY_CLICKED = 0,
  NOTIFY_EDIT_CHANGED = 0x300,  // every text change, the program's own included
};

enum : int {
  CONTROL_HIDDEN = 1,
  CONTROL_DISABLED = 2,
  CONTROL_GROUP = 4,  // starts a new radio group even right after another radio button
};

struct ControlTemplate {
  int id;  // -1 for labels nobody addresses
  ControlKind kind;
  const char* text;
  int x, y, width, height;  // dialog units
  int flags;
};

enum : int {
  DIALOG_CHILD = 1,   // a panel inside the parent's client area (else a window of its own); its labels
                      // are shown light, over the dark picture such a panel paints on MSG_PAINT
  DIALOG_BORDER = 2,  // a thin frame around a child panel
};

struct DialogTemplate {
  const char* name;     // the resource name, e.g. "CLIENT"
  const char* caption;  // title of a top-level dialog
  int x, y, width, height;  // dialog units; x, y place a child panel inside its parent
  int style;                // DIALOG_*
  const ControlTemplate* controls;
  int controlCount;
};

// A dialog procedure returns nonzero when it handled the message.
using DialogProc = std::intptr_t (*)(Window dialog, int message, std::intptr_t a, std::intptr_t b);

// Modeless: shown at once and returned; the procedure has already seen MSG_INIT_DIALOG.
Window createDialog(const DialogTemplate& dialog, Window parent, DialogProc proc, std::intptr_t parameter);
// Modal: runs until endDialog and returns its result (-1 when it could not be created).
int dialogBox(const DialogTemplate& dialog, Window owner, DialogProc proc, std::intptr_t parameter);
// The modal dialog that takes the user's input now: the last one opened that has not ended; NO_WINDOW
// when none stands.
Window activeModalDialog();
// While a modal dialog stands, the user's input (keys, mouse, menus, clicks, typing, closing) reaches
// only that dialog and windows opened after it; every other window, its owner first, refuses it.
// Timers and posted messages go on.
bool acceptsUserInput(Window window);
// Ends a modal dialog with the result, or destroys a modeless one.
void endDialog(Window dialog, int result);
Window dialogParent(Window dialog);
const char* dialogName(Window dialog);
// The open dialog (modal or modeless) made from the named template, or NO_WINDOW.
Window findDialog(const char* name);

bool hasControl(Window dialog, int id);

// Control texts. Multi-line edits keep "\r\n" line breaks. Setting an edit's text sends
// NOTIFY_EDIT_CHANGED to the dialog procedure before returning.
void setControlText(Window dialog, int id, const char* text);
// Copies at most capacity - 1 characters and a terminator; returns the length copied.
int getControlText(Window dialog, int id, char* out, int capacity);
const char* controlText(Window dialog, int id);  // valid until the control changes
void setControlNumber(Window dialog, int id, unsigned value);
// The unsigned value of the leading digits; 0 when there are none.
unsigned getControlNumber(Window dialog, int id);

void setCheck(Window dialog, int id, bool checked);
bool isChecked(Window dialog, int id);
// Checks id and clears the other radio buttons first..last.
void checkRadioButton(Window dialog, int first, int last, int id);

void enableControl(Window dialog, int id, bool enabled);
bool isControlEnabled(Window dialog, int id);
// The short text the window system shows when the pointer rests on the control; "" for none.
void setControlTooltip(Window dialog, int id, const char* text);
const char* controlTooltip(Window dialog, int id);  // valid until the control changes
// Asks for MSG_DRAW_ITEM of an owner-drawn button.
void invalidateControl(Window dialog, int id);
// Scrolls a multi-line edit by lines (positive: towards the end).
void scrollEditLines(Window dialog, int id, int lines);
int editLineCount(Window dialog, int id);

// What the user does, as the backends report it and tests script it: a click on a button, check box
// or radio button; typing replaces an edit's whole text (one notification).
bool clickControl(Window dialog, int id);
// A click on an owner-drawn button at (x, y) inside it, for the buttons that are pictures of many
// things (the review graph): the point is kept for controlClickPoint, then as clickControl.
bool clickControlAt(Window dialog, int id, int x, int y);
// Where the last click on an owner-drawn button fell; false when it is not known (a keyboard press).
bool controlClickPoint(Window dialog, int id, int& x, int& y);
bool userEditText(Window dialog, int id, const char* text);

}  // namespace corvo
