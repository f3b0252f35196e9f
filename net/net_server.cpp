/*
 * Keeps the server's listener, its list of connections and the answers about its tables. Entry 0
 * is the host and has no socket; accepted clients follow without gaps, and an entry's index is
 * also the offset of its socket's window message and the number tables store for their players.
 * Removing an entry therefore shifts the later ones down and corrects both. startServer has to
 * succeed before acceptClient can take connections.
 */
#include "net/net_server.h"

#include <cstdio>
#include <cstring>

#include "net/net_link.h"
#include "net/net_participant.h"
#include "platform/status_channel.h"

namespace corvo {

NetServerState netServer;

namespace {
// The name moves along with its client when entries shift, so its number need not match the entry
// later.
void nameGuest(NetClient& client, int entry) { std::snprintf(client.name, sizeof client.name, "Guest%d", entry); }

void logLine(const char* line) {
  if (netServer.log) netServer.log(line);
}
}  // namespace

void stopListening() {
  if (netServer.listener == NO_SOCKET) return;
  socketClose(netServer.listener);
  netServer.listener = NO_SOCKET;
}

// An earlier listener is closed first, since it could still hold the port.
int startServer(Window window, const char* hostName, int port) {
  netParticipant.serverMode = 1;
  stopListening();
  netServer.window = window;
  // A flush still marked as asked for from an earlier loop would keep askFlush from posting a new
  // one.
  resetFlush();
  Socket listener = socketCreateListener();
  if (listener == NO_SOCKET) {
    writeStatus("Error on Listener Setup.", 0);
    return SERVER_FAILED;
  }
  if (socketListen(listener, port, NET_BACKLOG) != 0) {
    socketClose(listener);
    writeStatus("ERROR:\r\n(on Server Startup)\r\nUndefined or this computer is already running a server.", 0);
    return SERVER_FAILED;
  }
  netServer.listener = listener;
  selectSocketEvents(listener, window, WM_NET_ACCEPT, SOCKET_EVENT_ACCEPT);
  for (NetTable& table : netServer.tables) initTable(table);
  NetClient& host = netServer.clients[0];
  std::snprintf(host.name, sizeof host.name, "%s", hostName ? hostName : "");
  host.socket = NO_SOCKET;
  host.table = 0;
  host.seat = SPECTATOR;
  host.receive.count = 0;
  host.out.clear();
  host.lettingGo = host.stalled = host.readDeferred = false;
  // The host alone counts as an entry now, so frames for everyone reach it from the start.
  netServer.clientCount = 1;
  netParticipant.chatCount = 0;
  char line[64];
  // netServerPort asks the listener, so it must be stored before this line.
  std::snprintf(line, sizeof line, "listening on port %d", netServerPort());
  logLine(line);
  return SERVER_STARTED;
}

int netServerPort() { return netServer.listener == NO_SOCKET ? 0 : socketLocalPort(netServer.listener); }

int acceptClient() {
  // The connection is not accepted here but left waiting; removeEntry asks for the accept event
  // again once a place is free.
  if (netServer.clientCount >= NET_MAX_ENTRIES) {
    writeStatus("Server Full...\r\n(Connection Attempted)", 0);
    return 0;
  }
  int n = netServer.clientCount;
  Socket socket = socketAccept(netServer.listener);
  if (socket == NO_SOCKET) {
    writeStatus("Failed Connection Attempt...", 0);
    return 0;
  }
  char text[48];
  std::snprintf(text, sizeof text, "Client %d Connected", n);
  writeStatus(text, 0);
  NetClient& client = netServer.clients[n];
  client.socket = socket;
  socketLimitSendBuffer(socket, SOCKET_SEND_BUFFER);
  selectSocketEvents(socket, netServer.window, WM_NET_ENTRY_BASE + n, ENTRY_EVENTS);
  nameGuest(client, n);
  // Slots are reused, so everything an earlier client left behind is reset before the count takes
  // the entry in.
  client.table = 0;
  client.seat = SPECTATOR;
  client.receive.count = 0;
  client.out.clear();
  client.lettingGo = client.stalled = client.readDeferred = false;
  netServer.clientCount = n + 1;
  return 1;
}

// Closes the gap at entry: with entries 0 to 4, removing 2 moves 3 and 4 to 2 and 3 and clears
// slot 4. The removed socket is not closed here and its handle is overwritten, so the caller must
// deal with it. Returns 2 when there is no such entry, otherwise 1.
int removeEntry(int entry) {
  if (netServer.clientCount <= 0 || entry < 0 || entry >= netServer.clientCount) return 2;
  --netServer.clientCount;
  for (int i = entry; i < netServer.clientCount; ++i) {
    NetClient& to = netServer.clients[i];
    const NetClient& from = netServer.clients[i + 1];
    to.socket = from.socket;
    std::memcpy(to.name, from.name, sizeof to.name);
    to.table = from.table;
    to.seat = from.seat;
    to.receive.count = from.receive.count;
    // Only the bytes received so far are copied; the rest of the buffer holds nothing of use.
    std::memcpy(to.receive.pending, from.receive.pending, static_cast<std::size_t>(from.receive.count));
    to.out = std::move(netServer.clients[i + 1].out);
    to.lettingGo = from.lettingGo;
    to.stalled = from.stalled;
    to.readDeferred = from.readDeferred;
    // A write event posted under the old number is taken by the socket (entryOfSocket).
    if (to.socket != NO_SOCKET) selectSocketEvents(to.socket, netServer.window, WM_NET_ENTRY_BASE + i, ENTRY_EVENTS);
  }
  NetClient& freed = netServer.clients[netServer.clientCount];
  freed.socket = NO_SOCKET;
  freed.receive.count = 0;
  // A moved-from queue has no promised content, so it is emptied explicitly.
  freed.out.clear();
  freed.lettingGo = freed.stalled = freed.readDeferred = false;
  // Players above the gap follow their new numbers. The leaver's own seat must be freed before,
  // because a slot still holding entry is lowered too and would name the entry below.
  for (NetTable& table : netServer.tables) {
    for (int k = 0; k < 3; ++k)
      if (table.player[k] >= entry) --table.player[k];
  }
  // A connection refused while the server was full still waits: it is told about again now that a
  // place is free.
  if (netServer.listener != NO_SOCKET)
    selectSocketEvents(netServer.listener, netServer.window, WM_NET_ACCEPT, SOCKET_EVENT_ACCEPT);
  return 1;
}

// Eight bytes: two time settings, each + 1, then White's and Black's clock fields. None may be 0,
// or the text frame would end there; a setting of 0 travels as 1. A target of 0 or more gets them
// alone, otherwise all entries at the table do.
void sendTableSettings(int table, int target) {
  const NetTable& t = netServer.tables[table];
  char text[9];
  text[0] = static_cast<char>(t.timeSetting[0] + 1);
  text[1] = static_cast<char>(t.timeSetting[1] + 1);
  encodeClockField(t.whiteTime, reinterpret_cast<std::uint8_t*>(text + 2));
  encodeClockField(t.blackTime, reinterpret_cast<std::uint8_t*>(text + 5));
  text[8] = 0;
  if (target >= 0)
    sendText(-1, target, MSG_SETTINGS, std::string_view(text, 8));
  else
    sendText(table, -1, MSG_SETTINGS, std::string_view(text, 8));
}

void sendGameRecord(int entry) {
  NetTable& t = netServer.tables[netServer.clients[entry].table];
  // The record travels as text and ends at its first 0, so the reserved field is made nonzero
  // before the image is copied. This changes the table's own list.
  if (t.moves.reserved() == 0) t.moves.setReserved(1);
  char text[MOVE_LIST_BYTES + 1];
  std::memcpy(text, t.moves.bytes, MOVE_LIST_BYTES);
  text[MOVE_LIST_BYTES] = 0;
  sendText(-1, entry, MSG_GAME_RECORD, text);
}

// Client and table must agree: the entry holds a colour and the table names it for that colour.
// The ranges are tested before they serve as indexes.
bool isSeatedPlayer(int entry) {
  if (entry < 0 || entry >= netServer.clientCount) return false;
  const NetClient& c = netServer.clients[entry];
  if (c.seat != WHITE && c.seat != BLACK) return false;
  if (c.table < 0 || c.table >= NET_TABLES) return false;
  const NetTable& t = netServer.tables[c.table];
  return t.seated >= 1 && t.player[c.seat] == entry;
}

}  // namespace corvo
