// The server's message handler with three remote entries on fake sockets (socket pairs) and the host:
// the input is a run of messages, each an entry byte, a type byte, a length byte and the payload; a
// "client gone" closes that entry's connection, as a close event does, and the type byte 0xFF makes
// that entry's fake peer stop reading (or read again). Each message ends a turn of the loop: queues
// are written, and an entry whose peer fell too far behind is let go.
// After every message the entries and tables stay consistent: seats, table numbers and the players a
// table names agree, each table's game replays legally from the start, no queue is over its limit,
// and what a reading peer receives splits into whole frames.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/rules.h"
#include "net/net_link.h"
#include "net/net_participant.h"
#include "net/net_server.h"
#include "net/send_queue.h"
#include "platform/status_channel.h"
#include "tests/fuzz/target_support.h"

using namespace corvo;

namespace {
constexpr int STOP_READING = 0xFF;
// Small enough that a few dozen frames let a peer that does not read go.
constexpr SendLimits FUZZ_LIMITS{2048, 512, 1 << 30};

void quiet(const char*) {}
void toHost(int, const NetPayload&) {}

struct FakePeer {
  int server = -1;  // the entry's socket, until the server closes it
  int peer = -1;
  bool reading = true;
  std::string inbox;
};

std::vector<FakePeer> openFakeEntries(int remote) {
  std::vector<FakePeer> peers;
  for (NetTable& table : netServer.tables) initTable(table);
  netServer.clientCount = 1 + remote;
  for (int e = 0; e <= remote; ++e) {
    NetClient& c = netServer.clients[e];
    std::snprintf(c.name, sizeof c.name, e ? "Guest%d" : "Host", e);
    c.table = 0;
    c.seat = SPECTATOR;
    c.receive.count = 0;
    c.out.clear();
    c.lettingGo = c.stalled = c.readDeferred = false;
    c.socket = NO_SOCKET;
    if (e == 0) continue;
    int pair[2];
    FUZZ_CHECK(socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0);
    for (int fd : pair) fcntl(fd, F_SETFL, O_NONBLOCK);
    int tiny = 1;  // the system's least, so that a peer that stops reading soon fills it
    setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &tiny, sizeof tiny);
    setsockopt(pair[1], SOL_SOCKET, SO_RCVBUF, &tiny, sizeof tiny);
    c.socket = pair[0];
    peers.push_back(FakePeer{pair[0], pair[1], true, {}});
  }
  return peers;
}

int entryOfSocket(int socket) {
  for (int e = 1; e < netServer.clientCount; ++e)
    if (netServer.clients[e].socket == socket) return e;
  return -1;
}

void checkConsistent() {
  FUZZ_CHECK(netServer.clientCount >= 1 && netServer.clientCount <= NET_MAX_ENTRIES);
  for (int e = 0; e < netServer.clientCount; ++e) {
    const NetClient& c = netServer.clients[e];
    FUZZ_CHECK(c.table >= 0 && c.table < NET_TABLES);
    FUZZ_CHECK(c.seat == WHITE || c.seat == BLACK || c.seat == SPECTATOR);
    if (c.seat != SPECTATOR) FUZZ_CHECK(netServer.tables[c.table].player[c.seat] == e);
    // At a turn's end nobody waits to be let go, and no queue is over its limit.
    FUZZ_CHECK(!c.lettingGo);
    FUZZ_CHECK(c.out.size() <= FUZZ_LIMITS.limit);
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

// A reading peer takes what came and splits it into frames: every one is whole.
void readAndSplit(FakePeer& p) {
  char bytes[4096];
  for (ssize_t n; (n = read(p.peer, bytes, sizeof bytes)) > 0;) p.inbox.append(bytes, static_cast<std::size_t>(n));
  std::size_t at = 0;
  while (p.inbox.size() - at >= 2) {
    int length = decodeFrameLength(static_cast<std::uint8_t>(p.inbox[at]), static_cast<std::uint8_t>(p.inbox[at + 1]));
    FUZZ_CHECK(length >= NET_FRAME_MIN && length <= NET_FRAME_MAX);
    if (p.inbox.size() - at < static_cast<std::size_t>(length)) break;
    FUZZ_CHECK(p.inbox[at + static_cast<std::size_t>(length) - 1] == 0);
    at += static_cast<std::size_t>(length);
  }
  p.inbox.erase(0, at);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setStatusSink(quiet);
  setHostHandler(toHost);
  setSendLimits(FUZZ_LIMITS);
  netParticipant.serverMode = 1;
  std::vector<FakePeer> peers = openFakeEntries(3);
  for (std::size_t at = 0; at + 3 <= size;) {
    const int entry = data[at] % 5;  // one past the entries too: the handler must ignore it
    const bool toggle = data[at + 1] == STOP_READING;
    const int type = data[at + 1] % 26;
    const std::size_t length = std::min<std::size_t>(data[at + 2], size - at - 3);
    NetPayload payload;
    payload.bytes = data + at + 3;
    payload.length = static_cast<int>(length);
    at += 3 + length;
    if (toggle) {
      if (entry >= 1 && entry < netServer.clientCount)
        for (FakePeer& p : peers)
          if (p.server == netServer.clients[entry].socket) p.reading = !p.reading;
    } else if (type == MSG_CLIENT_GONE) {
      // never a peer's frame (the receiver drops it): the server's word for a closed connection,
      // which it sends for a remote entry and then closes that socket
      if (entry < 1 || entry >= netServer.clientCount) continue;
      const int socket = netServer.clients[entry].socket;
      serverHandleMessage(type, payload, entry);
      close(socket);
    } else {
      serverHandleMessage(type, payload, entry);
    }
    flushConnections();
    // The entries that went (closed here or let go by the server) no longer own their sockets.
    for (FakePeer& p : peers)
      if (p.server >= 0 && entryOfSocket(p.server) < 0) p.server = -1;
    checkConsistent();
    for (FakePeer& p : peers)
      if (p.reading) readAndSplit(p);
  }
  for (FakePeer& p : peers) {
    if (p.server >= 0) close(p.server);
    close(p.peer);
  }
  for (int e = 0; e < NET_CLIENT_SLOTS; ++e) {
    netServer.clients[e].socket = NO_SOCKET;
    netServer.clients[e].out.clear();
  }
  setSendLimits(SendLimits{});
  netParticipant.serverMode = 0;
  return 0;
}
