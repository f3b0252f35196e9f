/*
 * Runs the dialog box that sets the least time the computer takes before a move. When the box
 * opens, pauseProc copies the two settings from currentGame into working values, and it updates
 * those as the controls change. Ok stores them in the game and saves the settings, while Cancel
 * closes the box and leaves the game as it was.
 */
#include "game/current_game.h"
#include "ui/dialogs.h"
#include "ui/ui_settings.h"

namespace corvo {

namespace {
using K = ControlKind;
constexpr int PAUSE_EDIT = 100, PAUSE_LABEL = 101, PASS_ONLY = 102;
const ControlTemplate CONTROLS[] = {
    {PAUSE_LABEL, K::LABEL, "Computer won't move sooner than this:", 10, 8, 160, 9, 0},
    {PAUSE_EDIT, K::NUMBER_EDIT, "", 10, 22, 36, 12, 0},
    {-1, K::LABEL, "(in 10ths of a second)", 52, 24, 110, 9, 0},
    {PASS_ONLY, K::CHECK_BOX, "Only pause when the player must pass", 10, 42, 160, 10, 0},
    {1, K::DEFAULT_BUTTON, "Ok", 30, 66, 50, 14, 0},
    {2, K::BUTTON, "Cancel", 100, 66, 50, 14, 0},
};
const DialogTemplate TIME_BOX{"TimeBox", "Pause before moving", 0, 0, 180, 89, 0,
                              CONTROLS, static_cast<int>(sizeof CONTROLS / sizeof CONTROLS[0])};

// The values being edited; they reach the game only with "Ok".
unsigned workingPause = 0;
bool workingPassOnly = false;

// Returns 1 for a message it handles and 0 for the rest. Loading the working values on each
// MSG_INIT_DIALOG discards whatever an earlier, cancelled edit left in them.
std::intptr_t pauseProc(Window dialog, int message, std::intptr_t a, std::intptr_t) {
  if (message == MSG_INIT_DIALOG) {
    workingPause = static_cast<unsigned>(currentGame.pauseTenths.load());
    workingPassOnly = currentGame.pauseOnlyOnPass.load();
    setControlNumber(dialog, PAUSE_EDIT, workingPause);
    setCheck(dialog, PASS_ONLY, workingPassOnly);
    return 1;
  }
  if (message != MSG_COMMAND) return 0;
  switch (commandNumber(a)) {
    case PAUSE_EDIT:
      workingPause = getControlNumber(dialog, PAUSE_EDIT);
      return 1;
    case PASS_ONLY:
      workingPassOnly = isChecked(dialog, PASS_ONLY);
      setCheck(dialog, PASS_ONLY, workingPassOnly);
      return 1;
    case 1:
      // Both stores must come before writeSettings, which gathers the values from the places that
      // use them. A typed 15 is stored as 15 tenths, 1.5 seconds.
      currentGame.pauseTenths.store(static_cast<int>(workingPause));
      currentGame.pauseOnlyOnPass.store(workingPassOnly);
      writeSettings();
      endDialog(dialog, 1);
      return 1;
    case 2:
      endDialog(dialog, 2);
      return 1;
    default:
      return 0;
  }
}
}  // namespace

const DialogTemplate& pauseDialogTemplate() { return TIME_BOX; }
void pauseDialog(Window owner) { dialogBox(TIME_BOX, owner, pauseProc, 0); }

}  // namespace corvo
