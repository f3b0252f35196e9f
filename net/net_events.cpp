/*
 * Routes socket events, which arrive as window messages, to the connection they concern.
 * netHandleWindowMessage chooses by message number; reads go through receiveFrame, and complete
 * frames are handed to clientHandleMessage or serverHandleMessage. Events can outlast their
 * connection, so the socket they name is compared with the current ones before use. While
 * readsHeld() is true, server reads are only marked as deferred, and resumeReads must be called to
 * make them.
 */
#include "net/net_events.h"

#include <cstdio>

#include "net/net_link.h"
#include "net/net_participant.h"
#include "net/net_server.h"
#include "platform/socket.h"
#include "platform/status_channel.h"

namespace corvo {

namespace {
// The entry whose socket reported. Events posted before an entry below it was removed carry the old
// number; the socket names the entry for certain.
int entryOfSocket(int message, Socket socket) {
  int e = message - WM_NET_ENTRY_BASE;
  // The number in the message is tried first. If entry 2 has been removed, an event numbered 3 may
  // belong to a socket that now sits at 2, which the loop below finds.
  if (e >= 1 && e < netServer.clientCount && netServer.clients[e].socket == socket) return e;
  for (int i = 1; i < netServer.clientCount; ++i)
    if (netServer.clients[i].socket == socket) return i;
  return -1;
}

const char* serverReason(int error) {
  switch (error) {
    case SOCKET_ERROR_RESET: return "Connection Reset by Server";
    case SOCKET_ERROR_NETWORK_DOWN: return "Network Failed";
    case SOCKET_ERROR_ABORTED: return "Failed or Timed Out";
    default: return nullptr;
  }
}

// A bounded read per connection and turn: one receive of at most a frame's worth (ReceiveFrame), then
// the frames it completed. A peer that sends without pause is served as often as the others, not first.
void entryRead(int e) {
  if (readsHeld()) {
    netServer.clients[e].readDeferred = true;
    return;
  }
  std::uint8_t work[NET_BUFFER_BYTES];
  bool read = true;
  for (;;) {
    int length = 0;
    int got = receiveFrame(netServer.clients[e].socket, netServer.clients[e].receive, read, work, &length);
    // Only the first pass receives from the socket; later passes take frames already pending.
    read = false;
    if (got == RECEIVE_BAD_FRAME) {
      closeEntry(e, "");
      return;
    }
    if (got != RECEIVE_ONE && got != RECEIVE_MORE) return;
    int type = frameType(work);
    // MSG_CLIENT_GONE is the server's own word for a closed connection, never a peer's.
    if (type != MSG_CLIENT_GONE) serverHandleMessage(type, framePayload(work, length), e);
    if (got == RECEIVE_ONE) return;
  }
}

void clientRead() {
  NetParticipant& n = netParticipant;
  std::uint8_t work[NET_BUFFER_BYTES];
  bool read = true;
  // Tested on every pass because handling a frame may drop the connection, and closeAllConnections
  // sets the socket to NO_SOCKET.
  while (n.socket != NO_SOCKET) {
    int length = 0;
    int got = receiveFrame(n.socket, n.receive, read, work, &length);
    read = false;
    if (got == RECEIVE_BAD_FRAME) {
      serverGone(0);
      return;
    }
    if (got != RECEIVE_ONE && got != RECEIVE_MORE) return;
    clientHandleMessage(frameType(work), framePayload(work, length));
    if (got == RECEIVE_ONE) return;
  }
}
}  // namespace

const char* socketErrorReason(int error) {
  switch (error) {
    case SOCKET_ERROR_RESET: return "\r\n(Reason: Connection Reset by Client)";
    case SOCKET_ERROR_NETWORK_DOWN: return "\r\n(Reason: Network Failed)";
    case SOCKET_ERROR_ABORTED: return "\r\n(Reason: Failed or Timed Out.)";
    default: return "";
  }
}

void closeEntry(int e, const char* reason) {
  // Copied before the message is handled: that may remove the entry, after which clients[e] could
  // name another connection.
  Socket socket = netServer.clients[e].socket;
  serverHandleMessage(MSG_CLIENT_GONE, NetPayload{}, e);
  socketClose(socket);
  char text[160];
  std::snprintf(text, sizeof text, "Client %d is disconnected%s", e, reason ? reason : "");
  writeStatus(text, 0);
}

void resumeReads() {
  // Ends when a search finds no deferred entry or when reads are held again; entries still marked
  // then wait for the next call.
  for (bool again = true; again && !readsHeld();) {
    again = false;
    for (int e = 1; e < netServer.clientCount; ++e) {
      if (!netServer.clients[e].readDeferred) continue;
      // Cleared before the read, so that a mark entryRead sets anew is not wiped out.
      netServer.clients[e].readDeferred = false;
      entryRead(e);  // may close entries: the search starts over
      again = true;
      break;
    }
  }
}

// An error without a text of its own, such as the 0 passed after a bad frame, adds no status line.
void serverGone(int error) {
  clientHandleMessage(MSG_SERVER_GONE, NetPayload{});
  if (const char* reason = serverReason(error)) writeStatus(reason, 0);
}

// Returns 1 for a network message even if its event was stale and ignored, and 0 for a message
// that is not one of these.
int netHandleWindowMessage(Window, int message, std::intptr_t a, std::intptr_t b) {
  Socket socket = static_cast<Socket>(a);
  int event = socketEvent(b);
  if (message == WM_NET_RESOLVED) {
    finishLookup(socket);
    return 1;
  }
  if (message == WM_NET_FLUSH) {
    flushConnections();
    return 1;
  }
  if (message == WM_NET_ACCEPT) {
    if (event == SOCKET_EVENT_ACCEPT && socket == netServer.listener && netServer.listener != NO_SOCKET) acceptClient();
    return 1;
  }
  if (message == WM_NET_CLIENT) {
    // Comes before the socket comparison below because a connection still being made is held in
    // connecting; netParticipant.socket is set only once it succeeds.
    if (event == SOCKET_EVENT_CONNECT) {
      finishConnect(socket, socketError(b));
      return 1;
    }
    if (socket != netParticipant.socket || socket == NO_SOCKET) return 1;
    if (event == SOCKET_EVENT_READ) clientRead();
    if (event == SOCKET_EVENT_WRITE) flushClient();
    if (event == SOCKET_EVENT_CLOSE) serverGone(socketError(b));
    return 1;
  }
  if (message >= WM_NET_ENTRY_BASE && message < WM_NET_ENTRY_BASE + NET_CLIENT_SLOTS) {
    int e = entryOfSocket(message, socket);
    if (e < 0) return 1;
    if (event == SOCKET_EVENT_READ) entryRead(e);
    if (event == SOCKET_EVENT_WRITE && socketError(b) == SOCKET_ERROR_ABORTED) entryStalled(e);
    if (event == SOCKET_EVENT_WRITE) flushEntry(e);
    if (event == SOCKET_EVENT_CLOSE) closeEntry(e, socketErrorReason(socketError(b)));
    return 1;
  }
  return 0;
}

}  // namespace corvo
