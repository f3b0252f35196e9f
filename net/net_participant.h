#pragma once
// The participant's side of net play, on a client and on the host alike: its state, the handler of
// every frame the server sends it, and connecting, entering and leaving net-game mode. Window thread
// only. The game itself is the current game (netGame, netSide, netState, clocks).
#include <cstdint>
#include <string>

#include "net/frame_receiver.h"
#include "net/net_frame.h"
#include "net/send_queue.h"
#include "platform/socket.h"
#include "platform/window.h"

namespace corvo {

constexpr int CHAT_LINES = 20;
constexpr int CHAT_LINE_BYTES = 300;
constexpr int CHAT_LINE_CHARS = 297;

struct NetParticipant {
  int serverMode = 0;  // 1: this copy runs the server
  int ownReady = 0;
  int opponentReady = 0;
  Socket socket = NO_SOCKET;      // the client's connection
  Socket connecting = NO_SOCKET;  // a connect under way
  NetReceiveState receive;
  SendQueue out;           // frames to the server the socket has not taken yet
  bool lettingGo = false;  // the server stopped reading or the connection failed: closed this turn
  Window window = NO_WINDOW;  // where the client's socket reports
  char chatLines[CHAT_LINES + 1][CHAT_LINE_BYTES];  // newest first
  int chatCount = 0;
  bool setupOpen = false;  // the set-up dialog is open (it reacts to nothing once closed)
  int practice = 0;        // the set-up dialog's hidden check box
  bool whiteSeated = false;  // the watched table's seats, as its names say
  bool blackSeated = false;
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
  void (*setupCheckColour)(int side);       // " White" checked for WHITE, else " Black"
  void (*setupCheckTime)(int minutes);      // the matching time limit, none for other values
  void (*setupSetPractice)(int on);         // the hidden practice check box
  void (*setupOwnState)(const char* text);       // beside "You are:"
  void (*setupOpponentState)(const char* text);  // beside "Opponent:"
  void (*connectFinished)(int result);  // a pending connect ended: CONNECT_OK or CONNECT_FAILED
};
void setNetView(const NetView* view);
const NetView& netView();

// startConnect results.
enum : int { CONNECT_OK = 1, CONNECT_NO_SOCKET = 0, CONNECT_FAILED = 2, CONNECT_NO_ADDRESS = 3, CONNECT_PENDING = 4 };
constexpr int CONNECT_TIMEOUT_MS = 20000;
// Connects to the server without waiting: the socket reports to window. CONNECT_PENDING means the
// outcome comes later, through the view's connectFinished; the others are the outcome now. A failure
// shows "Error on connection", an address that does not resolve "Address Lookup Unsuccessful". A
// host name is looked up on a thread of its own; numbers need no lookup.
int startConnect(Window window, const char* address, int port = 14324);
// The socket's connect event (error 0: connected).
void finishConnect(Socket socket, int error);
// The lookup of a host name ended (WM_NET_RESOLVED from its socket).
void finishLookup(Socket socket);
// Ends a pending connect and closes its socket; nothing is reported.
void cancelConnect();
bool connectPending();
// How long a connect may take (tests shorten it); 0 restores the 20 seconds.
void setConnectTimeout(int milliseconds);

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

}  // namespace corvo
