// The modal dialogs of net play: "CONNECTBOX" to reach a server and "TABLE" to change tables.
#include <cstdio>
#include <string>

#include "game/current_game.h"
#include "net/net_frame.h"
#include "net/net_link.h"
#include "net/net_participant.h"
#include "net/server_address.h"
#include "platform/status_channel.h"
#include "ui/net_play.h"
#include "ui/ui_settings.h"
#include "ui/window_state.h"

namespace corvo {

namespace {
using K = ControlKind;
const ControlTemplate CONNECT_CONTROLS[] = {
    {connect_dialog::LABEL, K::LABEL, "Connect to IP:", 7, 8, 60, 9, 0},
    {connect_dialog::ADDRESS, K::EDIT, "", 7, 20, 150, 12, 0},
    {connect_dialog::CONNECT, K::DEFAULT_BUTTON, "Connect", 7, 40, 46, 14, 0},
    {connect_dialog::CANCEL, K::BUTTON, "Cancel", 58, 40, 46, 14, 0},
    {connect_dialog::SET_DEFAULT, K::BUTTON, "Set as Default", 109, 40, 60, 14, 0},
};
const DialogTemplate CONNECTBOX{"CONNECTBOX", "Connect", 0, 0, 176, 62, 0, CONNECT_CONTROLS,
                                static_cast<int>(sizeof CONNECT_CONTROLS / sizeof CONNECT_CONTROLS[0])};

// One button per table the server keeps, in a row.
const ControlTemplate TABLE_CONTROLS[] = {
    {table_dialog::LABEL, K::LABEL, "Table #", 8, 8, 40, 9, 0},
    {table_dialog::TABLE_BUTTONS[0], K::BUTTON, "1", 8, 22, 24, 14, 0},
    {table_dialog::TABLE_BUTTONS[1], K::BUTTON, "2", 36, 22, 24, 14, 0},
    {table_dialog::TABLE_BUTTONS[2], K::BUTTON, "3", 64, 22, 24, 14, 0},
    {table_dialog::TABLE_BUTTONS[3], K::BUTTON, "4", 92, 22, 24, 14, 0},
    {table_dialog::TABLE_BUTTONS[4], K::BUTTON, "5", 120, 22, 24, 14, 0},
    {table_dialog::TABLE_BUTTONS[5], K::BUTTON, "6", 148, 22, 24, 14, 0},
    {table_dialog::CANCEL, K::BUTTON, "Cancel", 8, 42, 164, 14, 0},
};
// tableOfButton indexes TABLE_BUTTONS up to NET_TABLES, so the two counts must agree. The rows of
// TABLE_CONTROLS are written out by hand and have to be extended along with them.
static_assert(sizeof table_dialog::TABLE_BUTTONS / sizeof table_dialog::TABLE_BUTTONS[0] == NET_TABLES);
const DialogTemplate TABLE{"TABLE", "Join Table", 0, 0, 180, 62, 0, TABLE_CONTROLS,
                           static_cast<int>(sizeof TABLE_CONTROLS / sizeof TABLE_CONTROLS[0])};

// The table a button joins, -1 for other controls.
int tableOfButton(int id) {
  // A search, because the numbers have a gap: button "5" has the number 105 and gives table 4,
  // while 104 is Cancel and matches nothing.
  for (int t = 0; t < NET_TABLES; ++t)
    if (table_dialog::TABLE_BUTTONS[t] == id) return t;
  return -1;
}

// The connect dialog stays open while the connect goes on; its end code is the outcome.
constexpr int CONNECT_RESULT_BASE = 100;
// Set only while a connect is pending in the open dialog. It tells beginConnect's caller that a
// connect is already running and tells connectFinishedInWindow which dialog to end.
Window connectingDialog = NO_WINDOW;

// Acts on a finished connect. Success enters net mode as a spectator and asks for table 0; a bad
// address and every other failure only write a status line.
void connectOutcome(int result) {
  if (result == CONNECT_OK) {
    enterNetMode();
    currentGame.netSide = SPECTATOR;
    submitText(MSG_NAME, netPlayerName());
    submitValue(MSG_JOIN_TABLE, 0);
  } else if (result == CONNECT_NO_ADDRESS) {
    writeStatus("Invalid IP", false);
  } else {
    writeStatus("Unable to Connect", false);
  }
}

// Has three ways out: an address that cannot be parsed and a connect that is decided at once both
// end the dialog with an outcome code, while a pending connect leaves it open to wait for
// connectFinishedInWindow.
void beginConnect(Window dialog) {
  std::string host;
  int port = 0;
  if (!parseServerAddress(serverAddress(), netPlayPort(), &host, &port)) {
    endDialog(dialog, CONNECT_RESULT_BASE + CONNECT_NO_ADDRESS);
    return;
  }
  int result = startConnect(windowState.main, host.c_str(), port);
  if (result != CONNECT_PENDING) {
    endDialog(dialog, CONNECT_RESULT_BASE + result);
    return;
  }
  connectingDialog = dialog;
  // The fixed words take 18 characters and the terminator one, so the 32 extra bytes leave an
  // address of full edit length uncut.
  char text[SERVER_ADDRESS_EDIT_CHARS + 32];
  std::snprintf(text, sizeof text, "Connecting to %s ...", serverAddress());
  setControlText(dialog, connect_dialog::LABEL, text);
  // The address must not change while the connect to it runs. Cancel stays enabled as the way to
  // give up.
  enableControl(dialog, connect_dialog::ADDRESS, false);
  enableControl(dialog, connect_dialog::CONNECT, false);
  enableControl(dialog, connect_dialog::SET_DEFAULT, false);
}

std::intptr_t connectProc(Window dialog, int message, std::intptr_t a, std::intptr_t) {
  if (message == MSG_INIT_DIALOG) {
    char address[SERVER_ADDRESS_EDIT_CHARS + 1];
    // A copy, so that the text given to the control is not the stored address itself, which the
    // ADDRESS case below overwrites.
    std::snprintf(address, sizeof address, "%s", serverAddress());
    setControlText(dialog, connect_dialog::ADDRESS, address);
    return 1;
  }
  if (message != MSG_COMMAND) return 0;
  switch (commandNumber(a)) {
    // Each command from the edit field stores its text, so Connect and Set as Default can use
    // serverAddress() without reading the field again. Cancel does not take the typed address
    // back.
    case connect_dialog::ADDRESS: {
      char address[SERVER_ADDRESS_EDIT_CHARS + 1];
      getControlText(dialog, connect_dialog::ADDRESS, address, sizeof address);
      setServerAddress(address);
      return 1;
    }
    case connect_dialog::SET_DEFAULT:
      setDefaultServerAddress(serverAddress());
      writeSettings();
      return 1;
    case connect_dialog::CONNECT:
      // A second Connect during a pending one is ignored; otherwise two connects would be started
      // from one dialog.
      if (dialog != connectingDialog) beginConnect(dialog);
      return 1;
    case connect_dialog::CANCEL:
      endDialog(dialog, 2);
      return 1;
    default:
      return 0;
  }
}

std::intptr_t tableProc(Window dialog, int message, std::intptr_t a, std::intptr_t) {
  if (message == MSG_INIT_DIALOG) return 1;
  if (message != MSG_COMMAND) return 0;
  int id = commandNumber(a);
  int table = tableOfButton(id);
  // The old seat is given up before the new table is asked for. Button "3" has the number 102 and
  // submits table 2.
  if (table >= 0) {
    submitText(MSG_LEAVE_SEAT, "");
    submitValue(MSG_JOIN_TABLE, table);
  }
  // Cancel is 104 here, so the plain 2 is accepted as well and closes the dialog without changing
  // tables.
  if (table >= 0 || id == table_dialog::CANCEL || id == 2) {
    endDialog(dialog, id);
    return 1;
  }
  return 0;
}
}  // namespace

const DialogTemplate& connectDialogTemplate() { return CONNECTBOX; }
const DialogTemplate& tableDialogTemplate() { return TABLE; }

// Net mode opens windows of its own: the outcome is acted on once the dialog is gone. However the
// dialog ends (Cancel, its close box), a connect still under way ends with it.
void connectDialog(Window owner) {
  // End codes from 100 up carry an outcome: a result r arrives as 100 + r. Cancel ends with 2,
  // which is below the base, so no outcome is acted on.
  int end = dialogBox(CONNECTBOX, owner, connectProc, 0);
  // Cleared first, so that a report arriving from here on is not sent to a dialog that no longer
  // exists.
  connectingDialog = NO_WINDOW;
  cancelConnect();
  if (end >= CONNECT_RESULT_BASE) connectOutcome(end - CONNECT_RESULT_BASE);
}

// With the dialog still waiting, the result travels through its end code and connectDialog acts on
// it; without one it is acted on directly. Either way connectOutcome runs once.
void connectFinishedInWindow(int result) {
  if (connectingDialog != NO_WINDOW) {
    endDialog(connectingDialog, CONNECT_RESULT_BASE + result);
    return;
  }
  connectOutcome(result);
}
void tableDialog(Window owner) { dialogBox(TABLE, owner, tableProc, 0); }

}  // namespace corvo
