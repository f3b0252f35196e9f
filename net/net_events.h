#pragma once
// Socket events, as window messages, into the network layer: reads become frames for the server or the
// participant handler, closes and broken streams end the entry or the connection, accepts add entries.
#include <cstdint>

#include "platform/window.h"

namespace corvo {

// Nonzero when the message was a socket event of the network layer (handled, or stale and dropped).
int netHandleWindowMessage(Window window, int message, std::intptr_t a, std::intptr_t b);

// The one way an entry ends, whether its peer closed, reset or broke its stream, or it fell too far
// behind: the server handler hears MSG_CLIENT_GONE (seats freed, the others told), the socket is
// closed and "Client %d is disconnected" with the reason ("" or "\r\n(Reason: …)") is shown.
void closeEntry(int entry, const char* reason);
// "\r\n(Reason: …)" for a socket error, "" for others.
const char* socketErrorReason(int error);
// Reads the entries whose read events waited, once each, unless reads are held (again).
void resumeReads();
// The client's connection ended (error 0: closed, or its stream broke): net mode is left.
void serverGone(int error);

}  // namespace corvo
