#pragma once
// Net play in the window: the chat panel, the set-up, connect and table dialogs, and the wiring of
// the network layer into the main window (its socket messages, its view, the game's links).
#include "game/game_links.h"
#include "platform/dialog.h"

namespace corvo {

// Control numbers of the net-play windows.
namespace setup_dialog {
constexpr int READY = 1, CANCEL = 2, NOT_READY = 3, BLACK_RADIO = 104, WHITE_RADIO = 105, PRACTICE = 106;
constexpr int TIME_1 = 109, TIME_2 = 110, TIME_5 = 111, TIME_10 = 112, TIME_15 = 113, TIME_30 = 114, TIME_3 = 115;
constexpr int PRACTICE_LABEL = 117, OPPONENT_LABEL = 124, OPPONENT_STATE = 125, OWN_LABEL = 126, OWN_STATE = 127;
}  // namespace setup_dialog
namespace chat_panel {
constexpr int INPUT = 103, SEND = 105, HISTORY = 106;
constexpr int VISIBLE_LINES = 6;
}  // namespace chat_panel
namespace connect_dialog {
constexpr int ADDRESS = 100, LABEL = 101, CONNECT = 1, CANCEL = 2, SET_DEFAULT = 105;
}
namespace table_dialog {
// Tables 1-4 keep the numbers they always had; 5 and 6 follow Cancel.
constexpr int TABLE_BUTTONS[] = {100, 101, 102, 103, 105, 106};
constexpr int CANCEL = 104, LABEL = 131;
}

const DialogTemplate& chatPanelTemplate();
const DialogTemplate& setupDialogTemplate();
const DialogTemplate& connectDialogTemplate();
const DialogTemplate& tableDialogTemplate();

// Start-up: socket messages go to the network layer first, the network layer's view is the window's,
// closing the window closes the connections.
void installNetPlay();
// The port the server listens on and clients connect to: 14324, which tests replace (0 lets the
// server take a free one).
void setNetPlayPort(int port);
int netPlayPort();

// The name this participant gives the server: the human player's, "Human Player" when empty.
const char* netPlayerName();

// The game's links to net play: the local move, the own time loss, the start of a game.
void fillNetGameLinks(GameLinks& links);

// The modeless windows of net play (NO_WINDOW when closed).
Window chatPanelWindow();
Window setupDialogWindow();

// The pieces of the network layer's view.
void openChatPanel();
void closeChatPanel();
void showChatHistory(const char* history, int lines);
void openSetupWindow();
void closeSetupWindow();
void setupWindowColour(int side);
void setupWindowTime(int minutes);
void setupWindowPractice(int on);
void setupWindowOwnState(const char* text);
void setupWindowOpponentState(const char* text);

// The modal dialogs.
void connectDialog(Window owner);
// The network layer's report that a connect under way ended.
void connectFinishedInWindow(int result);
void tableDialog(Window owner);

}  // namespace corvo
