#pragma once
// The small modal dialogs of the Options, Names and About menus, owned by the main window.
#include "platform/dialog.h"

namespace corvo {

// "TimeBox": the pause before the computer moves.
void pauseDialog(Window owner);
const DialogTemplate& pauseDialogTemplate();

// "PLAYER": both names and the stored default name.
void nameDialog(Window owner);
const DialogTemplate& nameDialogTemplate();
constexpr int NAME_DIALOG_CHARS = 38;  // longest name the dialog takes

// "AboutBox".
void aboutDialog(Window owner);
const DialogTemplate& aboutDialogTemplate();

}  // namespace corvo
