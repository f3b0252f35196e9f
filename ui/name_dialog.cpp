/*
 * Lets the user edit the names of both players and pick one of them as the default name. The
 * fields are filled from the current game when the dialog opens; OK copies them back, and the two
 * default buttons store the text of their field without waiting for OK.
 */
#include <cstring>

#include "game/current_game.h"
#include "ui/dialogs.h"
#include "ui/side_panel.h"
#include "ui/ui_settings.h"

namespace corvo {

namespace {
using K = ControlKind;
// The numbers tie the template to nameProc; OK and Cancel are the plain 1 and 2 in both places.
constexpr int BLACK_EDIT = 100, WHITE_EDIT = 101, BLACK_DEFAULT = 3, WHITE_DEFAULT = 4;
const ControlTemplate CONTROLS[] = {
    {102, K::LABEL, "Black Name:", 7, 7, 60, 9, 0},
    {BLACK_EDIT, K::EDIT, "", 9, 20, 108, 12, 0},
    {BLACK_DEFAULT, K::BUTTON, "Set as Default Name", 123, 21, 82, 13, 0},
    {103, K::LABEL, "White Name:", 5, 40, 60, 9, 0},
    {WHITE_EDIT, K::EDIT, "", 8, 52, 108, 12, 0},
    {WHITE_DEFAULT, K::BUTTON, "Set as Default Name", 122, 53, 82, 13, 0},
    {1, K::DEFAULT_BUTTON, "OK", 2, 73, 38, 14, 0},
    {2, K::BUTTON, "Cancel", 43, 73, 38, 14, 0},
};
const DialogTemplate PLAYER{"PLAYER", "Name Set", 0, 0, 211, 94, 0, CONTROLS,
                            static_cast<int>(sizeof CONTROLS / sizeof CONTROLS[0])};

// Reads through a local buffer of NAME_DIALOG_CHARS plus the terminator, so out must have room for
// that many characters.
void takeName(Window dialog, int edit, char* out) {
  char text[NAME_DIALOG_CHARS + 1];
  getControlText(dialog, edit, text, sizeof text);
  std::strcpy(out, text);
}

std::intptr_t nameProc(Window dialog, int message, std::intptr_t a, std::intptr_t) {
  if (message == MSG_INIT_DIALOG) {
    setControlText(dialog, BLACK_EDIT, currentGame.blackName);
    setControlText(dialog, WHITE_EDIT, currentGame.whiteName);
    return 1;
  }
  if (message != MSG_COMMAND) return 0;
  int id = commandNumber(a);
  switch (id) {
    case 1: {
      takeName(dialog, BLACK_EDIT, currentGame.blackName);
      takeName(dialog, WHITE_EDIT, currentGame.whiteName);
      // The mode is read once, so both tests below see the same value. The human has the colour
      // the computer does not play: with COMPUTER_BLACK the white name becomes humanName. In other
      // modes humanName stays as it was.
      int mode = currentGame.computerMode.load();
      if (mode == COMPUTER_BLACK) std::strcpy(currentGame.humanName, currentGame.whiteName);
      if (mode == COMPUTER_WHITE) std::strcpy(currentGame.humanName, currentGame.blackName);
      showPlayerNames();
      endDialog(dialog, 1);
      return 1;
    }
    case BLACK_DEFAULT:
    case WHITE_DEFAULT:
      // The default is stored at once; cancelling the dialog afterwards keeps it.
      takeName(dialog, id == BLACK_DEFAULT ? BLACK_EDIT : WHITE_EDIT, currentGame.defaultName);
      // The default also becomes the human player's name at once, while blackName and whiteName
      // wait for OK.
      std::strcpy(currentGame.humanName, currentGame.defaultName);
      writeSettings();
      return 1;
    case 2:
      endDialog(dialog, 2);
      return 1;
    default:
      return 0;
  }
}
}  // namespace

const DialogTemplate& nameDialogTemplate() { return PLAYER; }
void nameDialog(Window owner) { dialogBox(PLAYER, owner, nameProc, 0); }

}  // namespace corvo
