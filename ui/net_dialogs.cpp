// The modal dialogs of net play: "CONNECTBOX" to reach a server and "TABLE" to change tables.
#include <cstdio>

#include "game/current_game.h"
#include "net/net_frame.h"
#include "net/net_link.h"
#include "net/net_participant.h"
#include "platform/status_channel.h"
#include "ui/net_play.h"
#include "ui/ui_settings.h"
#include "ui/window_state.h"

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

const ControlTemplate TABLE_CONTROLS[] = {
    {table_dialog::LABEL, K::LABEL, "Table #", 8, 8, 40, 9, 0},
    {100, K::BUTTON, "1", 8, 22, 24, 14, 0},
    {101, K::BUTTON, "2", 36, 22, 24, 14, 0},
    {102, K::BUTTON, "3", 64, 22, 24, 14, 0},
    {103, K::BUTTON, "4", 92, 22, 24, 14, 0},
    {table_dialog::CANCEL, K::BUTTON, "Cancel", 8, 42, 108, 14, 0},
};
const DialogTemplate TABLE{"TABLE", "Join Table", 0, 0, 124, 62, 0, TABLE_CONTROLS,
                           static_cast<int>(sizeof TABLE_CONTROLS / sizeof TABLE_CONTROLS[0])};

void connect() {
  int result = ConnectToServer(windowState.main, serverAddress(), netPlayPort());
  if (result == CONNECT_OK) {
    EnterNetMode();
    currentGame.netSide = SPECTATOR;
    SubmitText(MSG_NAME, netPlayerName());
    SubmitValue(MSG_JOIN_TABLE, 0);
  } else if (result == CONNECT_NO_ADDRESS) {
    writeStatus("Invalid IP", false);
  } else {
    writeStatus("Unable to Connect", false);
  }
}

std::intptr_t connectProc(Window dialog, int message, std::intptr_t a, std::intptr_t) {
  if (message == MSG_INIT_DIALOG) {
    char address[SERVER_ADDRESS_EDIT_CHARS + 1];
    std::snprintf(address, sizeof address, "%s", serverAddress());
    setControlText(dialog, connect_dialog::ADDRESS, address);
    return 1;
  }
  if (message != MSG_COMMAND) return 0;
  switch (commandNumber(a)) {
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
      endDialog(dialog, 1);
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
  if (id >= table_dialog::FIRST_TABLE && id <= table_dialog::LAST_TABLE) {
    SubmitText(MSG_LEAVE_SEAT, "");
    SubmitValue(MSG_JOIN_TABLE, id - table_dialog::FIRST_TABLE);
  }
  if ((id >= table_dialog::FIRST_TABLE && id <= table_dialog::CANCEL) || id == 2) {
    endDialog(dialog, id);
    return 1;
  }
  return 0;
}
}  // namespace

const DialogTemplate& connectDialogTemplate() { return CONNECTBOX; }
const DialogTemplate& tableDialogTemplate() { return TABLE; }

// The dialog closes first: connecting blocks, and net mode opens windows of its own.
void connectDialog(Window owner) {
  if (dialogBox(CONNECTBOX, owner, connectProc, 0) == 1) connect();
}
void tableDialog(Window owner) { dialogBox(TABLE, owner, tableProc, 0); }
