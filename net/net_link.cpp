#include "net/net_link.h"

#include <cstdio>

#include "net/net_participant.h"
#include "net/net_server.h"
#include "platform/clock.h"
#include "platform/status_channel.h"
#include "platform/window.h"

namespace {
NetHandler entryZeroHandler = clientHandleMessage;

// Entry 0 and the host's submissions skip the wire: type and payload are handed over as they stand.
int sendToEntry(int entry, const std::uint8_t* frame, int length) {
  if (entry == 0) {
    if (entryZeroHandler) entryZeroHandler(frameType(frame), framePayload(frame, length));
    return 1;
  }
  return sendFrameOnSocket(netServer.clients[entry].socket, frame, length);
}

int submitFrame(const std::uint8_t* frame, int length) {
  if (netParticipant.serverMode == 1) {
    serverHandleMessage(frameType(frame), framePayload(frame, length), 0);
    return 1;
  }
  if (netParticipant.socket == NO_SOCKET) return 0;
  return sendFrameOnSocket(netParticipant.socket, frame, length);
}
}  // namespace

int sendFrameOnSocket(Socket socket, const std::uint8_t* frame, int length) {
  int done = 0;
  int retries = 0;
  while (done < length) {
    int error = 0;
    int sent = socketSend(socket, frame + done, length - done, &error);
    if (sent >= 0) {
      done += sent;
      continue;
    }
    if (error != SOCKET_ERROR_WOULD_BLOCK) {
      char text[64];
      std::snprintf(text, sizeof text, "Send Error. Server Down? (%d)", error);
      writeStatus(text, 0);
      return 0;
    }
    if (retries == SEND_RETRIES) {
      messageBeep();
      writeStatus(CANNOT_SEND_TEXT, 0);
      return 0;
    }
    ++retries;
    sleepMs(SEND_RETRY_MS);
  }
  return 1;
}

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
