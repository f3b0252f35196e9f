#pragma once
// The server: client entries (entry 0 is the host, without a socket), six tables with two seats and
// any number of spectators, and the handler for every frame an entry sends. Window thread only; the
// handler may be re-entered for entry 0 while it delivers to the host (net_link.h).
#include <cstdint>

#include "net/net_table.h"
#include "net/frame_receiver.h"
#include "net/send_queue.h"
#include "platform/socket.h"
#include "platform/window.h"

namespace corvo {

constexpr int NET_CLIENT_SLOTS = 49;
constexpr int NET_MAX_ENTRIES = 48;  // the host and 47 remote clients

// Socket event messages to the main window.
constexpr int WM_NET_RESOLVED = 5788;  // a host name looked up off the window thread
constexpr int WM_NET_CLIENT = 5789;
constexpr int WM_NET_ACCEPT = 5790;
constexpr int WM_NET_FLUSH = 5791;  // the queued frames go out (posted once per turn of the loop)
constexpr int WM_NET_ENTRY_BASE = 5792;  // + entry number
// What a connection's socket reports.
constexpr int ENTRY_EVENTS = SOCKET_EVENT_READ | SOCKET_EVENT_WRITE | SOCKET_EVENT_CLOSE;

struct NetClient {
  Socket socket = NO_SOCKET;     // none for entry 0
  char name[NET_NAME_CHARS + 1];  // "Guest%d" until MSG_NAME
  int table = 0;
  int seat = SPECTATOR;
  NetReceiveState receive;  // pending bytes and their count
  SendQueue out;            // frames the socket has not taken yet
  bool lettingGo = false;   // fell too far behind: closed at the end of this turn, sent nothing more
  bool stalled = false;     // took nothing for STALL_MS with SEND_QUEUE_HIGH_WATER waiting
  bool readDeferred = false;  // a read event waits until no live reader is over the high water
};

struct NetServerState {
  NetClient clients[NET_CLIENT_SLOTS];
  int clientCount = 0;
  NetTable tables[NET_TABLES];
  Socket listener = NO_SOCKET;
  Window window = NO_WINDOW;  // where the sockets report
  // Optional: one line per connection and table event, for a server nobody plays on.
  void (*log)(const char* line) = nullptr;
};

extern NetServerState netServer;

// startServer results.
enum : int { SERVER_STARTED = 1, SERVER_FAILED = 2 };

// Listens on all local addresses (port NET_PORT normally; 0 picks a free one, see netServerPort),
// resets the tables, makes entry 0 the host named hostName. Sets serverMode.
int startServer(Window window, const char* hostName, int port = NET_PORT);
int netServerPort();
// Closes the listening socket (the entries stay).
void stopListening();

// On an accept event: 1 accepted as the next entry, 0 not (server full or accept failed).
int acceptClient();

void serverHandleMessage(int type, const NetPayload& payload, int entry);

// Takes entry e out; the entries above move down one place and their sockets report under their new
// numbers; table seats follow. 1, or 2 when no entry is in use.
int removeEntry(int entry);

void sendTableSettings(int table, int target);
void sendGameRecord(int entry);

// True when entry e holds a seat (WHITE or BLACK) at its table now.
bool isSeatedPlayer(int entry);

}  // namespace corvo
