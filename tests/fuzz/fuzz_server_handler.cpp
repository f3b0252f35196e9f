// The server's message handler with three remote entries on fake sockets (socket pairs) and the host:
// the input is a run of messages, each an entry byte, a type byte, a length byte and the payload; a
// "client gone" closes that entry's connection, as a close event does.
// After every message the entries and tables stay consistent: seats, table numbers and the players a
// table names agree, and each table's game replays legally from the start.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/rules.h"
#include "net/net_link.h"
#include "net/net_server.h"
#include "platform/status_channel.h"
#include "tests/fuzz/target_support.h"

namespace {
void quiet(const char*) {}
void toHost(int, const NetPayload&) {}

std::vector<int> openFakeEntries(int remote) {
  std::vector<int> fds;
  for (NetTable& table : netServer.tables) initTable(table);
  netServer.clientCount = 1 + remote;
  for (int e = 0; e <= remote; ++e) {
    NetClient& c = netServer.clients[e];
    std::snprintf(c.name, sizeof c.name, e ? "Guest%d" : "Host", e);
    c.table = 0;
    c.seat = SPECTATOR;
    c.receive.count = 0;
    c.socket = NO_SOCKET;
    if (e == 0) continue;
    int pair[2];
    FUZZ_CHECK(socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0);
    for (int fd : pair) fcntl(fd, F_SETFL, O_NONBLOCK);
    c.socket = pair[0];
    fds.push_back(pair[0]);
    fds.push_back(pair[1]);
  }
  return fds;
}

void checkConsistent() {
  FUZZ_CHECK(netServer.clientCount >= 1 && netServer.clientCount <= NET_MAX_ENTRIES);
  for (int e = 0; e < netServer.clientCount; ++e) {
    const NetClient& c = netServer.clients[e];
    FUZZ_CHECK(c.table >= 0 && c.table < NET_TABLES);
    FUZZ_CHECK(c.seat == WHITE || c.seat == BLACK || c.seat == SPECTATOR);
    if (c.seat != SPECTATOR) FUZZ_CHECK(netServer.tables[c.table].player[c.seat] == e);
  }
  for (const NetTable& t : netServer.tables) {
    FUZZ_CHECK(t.seated >= 0 && t.seated <= 2);
    const int length = moveListLength(t.moves);
    FUZZ_CHECK(length >= 0 && length <= MAX_GAME_MOVES);
    GameBoard board = startBoard();
    for (int k = 1; k <= length; ++k) {
      const int square = squareFromText(t.moves.entry(k));
      FUZZ_CHECK(square >= 0 && playMove(square % 8, square / 8, board, nullptr));
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setStatusSink(quiet);
  setHostHandler(toHost);
  std::vector<int> fds = openFakeEntries(3);
  char drain[4096];
  for (std::size_t at = 0; at + 3 <= size;) {
    const int entry = data[at] % 5;  // one past the entries too: the handler must ignore it
    const int type = data[at + 1] % 26;
    const std::size_t length = std::min<std::size_t>(data[at + 2], size - at - 3);
    NetPayload payload;
    payload.bytes = data + at + 3;
    payload.length = static_cast<int>(length);
    at += 3 + length;
    if (type == MSG_CLIENT_GONE) {
      // never a peer's frame (the receiver drops it): the server's word for a closed connection,
      // which it sends for a remote entry and then closes that socket
      if (entry < 1 || entry >= netServer.clientCount) continue;
      const int socket = netServer.clients[entry].socket;
      serverHandleMessage(type, payload, entry);
      std::replace(fds.begin(), fds.end(), socket, -1);
      close(socket);
    } else {
      serverHandleMessage(type, payload, entry);
    }
    checkConsistent();
    for (std::size_t i = 1; i < fds.size(); i += 2)
      while (read(fds[i], drain, sizeof drain) > 0) {
      }
  }
  for (int fd : fds)
    if (fd >= 0) close(fd);
  for (int e = 0; e < NET_CLIENT_SLOTS; ++e) netServer.clients[e].socket = NO_SOCKET;
  return 0;
}
