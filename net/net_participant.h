#pragma once
// The participant's side of net play, on a client and on the host alike: its state, the handler of
// every frame the server sends it, and connecting, entering and leaving net-game mode. Window thread
// only. The game itself is the current game (netGame, netSide, netState, clocks).
#include <cstdint>
#include <string>

#include "net/frame_receiver.h"
#include "net/net_frame.h"
#include "platform/socket.h"
#include "platform/window.h"

constexpr int CHAT_LINES = 20;
constexpr int CHAT_LINE_BYTES = 300;
constexpr int CHAT_LINE_CHARS = 297;

struct NetParticipant {
  int serverMode = 0;  // 1: this copy runs the server
  int ownReady = 0;
  int opponentReady = 0;
  Socket socket = NO_SOCKET;  // the client's connection
  NetReceiveState receive;
  Window window = NO_WINDOW;  // where the client's socket reports
  char chatLines[CHAT_LINES + 1][CHAT_LINE_BYTES];  // newest first
  int chatCount = 0;
  bool setupOpen = false;  // the set-up dialog is open (it reacts to nothing once closed)
  int practice = 0;        // the set-up dialog's hidden check box
};

extern NetParticipant netParticipant;

// What net play asks of the window beyond the game view (titles, labels, beeps, board redraws).
// Without a view every request does nothing (a server without window, tests of the protocol).
struct NetView {
  void (*enterNetMode)();  // net-play menus; the chat panel made and focused
  void (*leaveNetMode)();  // local-play menus; the chat panel gone
  void (*showChat)(const char* history, int lines);  // the chat history edit, oldest line first
  void (*openSetupDialog)();
  void (*closeSetupDialog)();
  void (*setupCheckColour)(int side);       // WHITE_RADIO " White" for WHITE, else BLACK_RADIO " Black"
  void (*setupCheckTime)(int minutes);      // the matching time radio, none for other values
  void (*setupSetPractice)(int on);         // the PRACTICE check box
  void (*setupOwnState)(const char* text);       // the OWN_STATE label
  void (*setupOpponentState)(const char* text);  // the OPPONENT_STATE label
};
void setNetView(const NetView* view);
const NetView& netView();

// connectToServer results.
enum : int { CONNECT_OK = 1, CONNECT_NO_SOCKET = 0, CONNECT_FAILED = 2, CONNECT_NO_ADDRESS = 3 };
int connectToServer(Window window, const char* address, int port = 14324);

void enterNetMode();
void leaveNetMode();

// 1 closed, 2 failed or nothing to close.
int closeConnection(Socket socket);
void closeAllConnections();

void clientHandleMessage(int type, const NetPayload& payload);

// The local player's move (after humanMoveAt played it).
void sendMoveMessage(int column, int row);
// This participant's own clock ran out.
void sendTimeLoss(int side);
void applyRemoteMove(int column, int row);
void checkNetGameEnd();
void addChatLine(const char* text);
void showLocalAddresses();
// "IP(s):\r\n" and one dotted address per line, with the LAN note when one starts with 192.
std::string localAddressText(const std::uint32_t* addresses, int count);

// Radio-button numbers of the set-up dialog's time limits and what they mean.
int setupTimeControl(int minutes);  // 0 when no radio matches
int setupTimeMinutes(int control);  // 0 for other controls
