/*
 * Shows the modal About box: a fixed template of icon, two text lines and an OK button, with a
 * procedure that closes it.
 */
#include "ui/dialogs.h"

namespace corvo {

namespace {
using K = ControlKind;
const ControlTemplate CONTROLS[] = {
    {-1, K::ICON, "CorvoIcon", 10, 10, 21, 20, 0},
    {-1, K::CENTERED_LABEL, "Corvalith 3 Othello for Linux", 36, 14, 140, 9, 0},
    {-1, K::CENTERED_LABEL, "Version " CORVO_VERSION, 36, 28, 140, 9, 0},
    {1, K::DEFAULT_BUTTON, "OK", 66, 52, 50, 14, 0},
};
const DialogTemplate ABOUT_BOX{"AboutBox", "About Corvalith 3", 0, 0, 182, 76, 0, CONTROLS,
                               static_cast<int>(sizeof CONTROLS / sizeof CONTROLS[0])};

std::intptr_t aboutProc(Window dialog, int message, std::intptr_t a, std::intptr_t) {
  if (message == MSG_INIT_DIALOG) return 1;
  // Command 1 is the OK button; 2 belongs to no control in the template but closes the box too.
  // Returning 1 marks a message as handled.
  if (message == MSG_COMMAND && (commandNumber(a) == 1 || commandNumber(a) == 2)) {
    endDialog(dialog, 1);
    return 1;
  }
  return 0;
}
}  // namespace

const DialogTemplate& aboutDialogTemplate() { return ABOUT_BOX; }
void aboutDialog(Window owner) { dialogBox(ABOUT_BOX, owner, aboutProc, 0); }

}  // namespace corvo
