#include "net/net_link.h"

#include <cstdio>

#include "net/net_events.h"
#include "net/net_participant.h"
#include "net/net_server.h"
#include "platform/status_channel.h"
#include "platform/window.h"

namespace corvo {

namespace {
NetHandler entryZeroHandler = clientHandleMessage;
bool flushAsked = false;

// One WM_NET_FLUSH per turn: it is served after the socket events already posted, so everything
// they route goes out in one write per connection.
void askFlush(Window window) {
  if (flushAsked || window == NO_WINDOW) return;
  flushAsked = postMessage(window, WM_NET_FLUSH, 0, 0);
}

// Entry 0 and the host's submissions skip the wire: type and payload are handed over as they stand.
int sendToEntry(int entry, const std::uint8_t* frame, int length) {
  if (entry == 0) {
    if (entryZeroHandler) entryZeroHandler(frameType(frame), framePayload(frame, length));
    return 1;
  }
  NetClient& c = netServer.clients[entry];
  if (c.socket == NO_SOCKET || c.lettingGo) return 0;
  bool below = c.out.size() <= sendLimits().highWater;
  // Frames are never split or dropped from the middle: the peer that cannot take this one is let go.
  if (!queueFrame(c.out, frame, length)) c.lettingGo = true;
  if (below && c.out.size() > sendLimits().highWater && !c.stalled) socketWriteDeadline(c.socket, sendLimits().stallMs);
  askFlush(netServer.window);
  return c.lettingGo ? 0 : 1;
}

int submitFrame(const std::uint8_t* frame, int length) {
  NetParticipant& n = netParticipant;
  if (n.serverMode == 1) {
    serverHandleMessage(frameType(frame), framePayload(frame, length), 0);
    return 1;
  }
  if (n.socket == NO_SOCKET || n.lettingGo) return 0;
  if (!queueFrame(n.out, frame, length)) {
    messageBeep();
    writeStatus(CANNOT_SEND_TEXT, 0);
    n.lettingGo = true;
    askFlush(n.window);
    return 0;
  }
  // A client sends a frame now and then, on the user's word: it goes at once when the socket has room.
  flushClient();
  return n.lettingGo ? 0 : 1;
}

// Each entry that fell behind goes by the close path; closing one tells the others, which may let
// another go, so the search starts over until none is left.
void letGoOfEntries() {
  for (bool again = true; again;) {
    again = false;
    for (int e = 1; e < netServer.clientCount; ++e) {
      if (!netServer.clients[e].lettingGo) continue;
      char reason[NET_NAME_CHARS + 64];
      std::snprintf(reason, sizeof reason, "\r\n(Reason: %s is not reading: over %zu KiB waiting)", netServer.clients[e].name,
                    sendLimits().limit / 1024);
      closeEntry(e, reason);
      again = true;
      break;
    }
  }
}
}  // namespace

bool readsHeld() {
  for (int e = 1; e < netServer.clientCount; ++e) {
    const NetClient& c = netServer.clients[e];
    if (c.out.size() > sendLimits().highWater && !c.stalled && !c.lettingGo && c.socket != NO_SOCKET) return true;
  }
  return false;
}

void entryStalled(int e) {
  NetClient& c = netServer.clients[e];
  if (c.out.size() <= sendLimits().highWater) return;
  c.stalled = true;
  resumeReads();
}

void flushEntry(int e) {
  NetClient& c = netServer.clients[e];
  if (c.socket == NO_SOCKET || c.lettingGo || c.out.empty()) return;
  int error = 0;
  std::size_t before = c.out.size();
  int result = flushQueue(c.out, c.socket, &error);
  if (result != FLUSH_FAILED) {
    if (c.out.size() < before) {
      // It reads: while much waits for it, it holds the others back and is timed anew. One found
      // stalled holds nobody back again until it has caught up to half the high water (the system
      // takes a little now and then even from a peer that reads nothing).
      if (c.out.size() <= sendLimits().highWater / 2) c.stalled = false;
      if (!c.stalled) socketWriteDeadline(c.socket, c.out.size() > sendLimits().highWater ? sendLimits().stallMs : 0);
      resumeReads();
    }
    return;
  }
  // A connection that fails is closed as the peer's close would be, never reported once per frame.
  c.out.clear();
  closeEntry(e, socketErrorReason(error));
}

void flushClient() {
  NetParticipant& n = netParticipant;
  if (n.socket == NO_SOCKET || n.lettingGo || n.out.empty()) return;
  int error = 0;
  if (flushQueue(n.out, n.socket, &error) != FLUSH_FAILED) return;
  char text[64];
  std::snprintf(text, sizeof text, "Send Error. Server Down? (%d)", error);
  writeStatus(text, 0);
  n.out.clear();
  n.lettingGo = true;
  askFlush(n.window);
}

void flushConnections() {
  flushAsked = false;
  if (netParticipant.serverMode == 1) {
    letGoOfEntries();
    for (int e = 1; e < netServer.clientCount; ++e) flushEntry(e);
    letGoOfEntries();  // a failed write closes its entry, which tells the others
    resumeReads();
    return;
  }
  flushClient();
  if (netParticipant.lettingGo && netParticipant.socket != NO_SOCKET) serverGone(0);
}

void resetFlush() { flushAsked = false; }

int routeFrame(const std::uint8_t* frame, int length, int tableFilter, int target) {
  if (target >= 0) return target < netServer.clientCount ? sendToEntry(target, frame, length) : 0;
  int result = 0;
  for (int e = 0; e < netServer.clientCount; ++e) {
    if (tableFilter >= 0 && netServer.clients[e].table != tableFilter) continue;
    result = sendToEntry(e, frame, length);
  }
  return result;
}

int sendText(int tableFilter, int target, int type, std::string_view text) {
  NetFrame frame = textFrame(type, text);
  return routeFrame(frame.bytes, frame.length, tableFilter, target);
}

int sendValue(int tableFilter, int target, int type, int value) {
  NetFrame frame = valueFrame(type, value);
  return routeFrame(frame.bytes, frame.length, tableFilter, target);
}

int submitText(int type, std::string_view text) {
  NetFrame frame = textFrame(type, text);
  return submitFrame(frame.bytes, frame.length);
}

int submitValue(int type, int value) {
  NetFrame frame = valueFrame(type, value);
  return submitFrame(frame.bytes, frame.length);
}

void setHostHandler(NetHandler handler) { entryZeroHandler = handler; }
NetHandler hostHandler() { return entryZeroHandler; }

}  // namespace corvo
