// The Internet menu's commands, and the window's part of the network layer: its view, its links to
// the game and its socket messages.
#include <cstring>

#include "game/current_game.h"
#include "net/net_events.h"
#include "net/net_frame.h"
#include "net/net_link.h"
#include "net/net_participant.h"
#include "net/net_server.h"
#include "net/net_setup.h"
#include "ui/command_handlers.h"
#include "ui/commands.h"
#include "ui/main_window.h"
#include "ui/net_play.h"
#include "ui/side_panel.h"
#include "ui/ui_settings.h"
#include "ui/window_state.h"

namespace corvo {

namespace {
// Used both for listening and for connecting, so a change affects whichever is started next.
int playPort = NET_PORT;

bool inNetGame() { return currentGame.netGame.load(); }

// Also used by whoever starts the server: the host joins its own table like a guest. Net mode is
// entered before anything is submitted, and the name goes out ahead of the request for table 0,
// which is button "1" of the table dialog.
void joinAsSpectator() {
  enterNetMode();
  currentGame.netSide = SPECTATOR;
  submitText(MSG_NAME, netPlayerName());
  submitValue(MSG_JOIN_TABLE, 0);
}

// Saves the own time limit on entry; leaveNetModeWindow puts it back, so the two must stay a pair.
void enterNetModeWindow() {
  keepOwnTimeLimit();
  menusForNetPlay();
  openChatPanel();
}
// The limit is restored before the two show calls, so that they display the own limit again.
void leaveNetModeWindow() {
  menusForLocalPlay();
  closeChatPanel();
  restoreOwnTimeLimit();
  showTimeLimitInForce();
  showClocks();
}

// Filled by position: the functions must stand in the order of the members of NetView.
const NetView WINDOW_NET_VIEW{enterNetModeWindow,  leaveNetModeWindow, showChatHistory,
                              openSetupWindow,     closeSetupWindow,   setupWindowColour,
                              setupWindowTime,     setupWindowPractice, setupWindowOwnState,
                              setupWindowOpponentState, connectFinishedInWindow};

int networkMessage(Window window, int message, std::intptr_t a, std::intptr_t b) {
  return netHandleWindowMessage(window, message, a, b);
}
}  // namespace

// Any result other than SERVER_STARTED leaves the program in local play.
void startServerCommand(int) {
  if (startServer(windowState.main, netPlayerName(), playPort) == SERVER_STARTED) joinAsSpectator();
}

void connectCommand(int) {
  if (inNetGame()) return;
  setWindowTitle(windowState.main, "Corvalith 3 Othello ");
  connectDialog(windowState.main);
}

void disconnectCommand(int) { leaveNetMode(); }

void netNewGameCommand(int) {
  if (inNetGame()) submitValue(MSG_NEW_GAME, 1);
}

// Does nothing unless a net game is actually being played, so a finished or not yet started game
// cannot be resigned.
void resignCommand(int) {
  if (inNetGame() && currentGame.netState.load() == RESULT_PLAYING) submitValue(MSG_GAME_OVER, 1);
}

void changeTableCommand(int) { tableDialog(windowState.main); }

void takeBackCommand(int) {
  if (inNetGame()) submitValue(MSG_TAKEBACK, 1);
}

void myAddressCommand(int) { showLocalAddresses(); }

const char* netPlayerName() { return currentGame.humanName[0] ? currentGame.humanName : "Human Player"; }

void setNetPlayPort(int port) { playPort = port; }
int netPlayPort() { return playPort; }

// Starts from a fresh participant, then registers the callbacks through which the network layer
// reaches the window.
void installNetPlay() {
  netParticipant = NetParticipant{};
  setHostHandler(clientHandleMessage);
  setNetView(&WINDOW_NET_VIEW);
  setNetworkMessageHook(networkMessage);
  setNetworkShutdownHook(closeAllConnections);
}

void fillNetGameLinks(GameLinks& links) {
  links.sendMove = sendMoveMessage;
  links.sendTimeLoss = sendTimeLoss;
  links.forgetNetSetupDialog = closeSetupDialog;
}

}  // namespace corvo
