#pragma once
// Sending and routing. Client-side code (commands, dialogs and the participant's handler, on a client
// and on the host alike) submits frames to the server; the server handler sends frames to one entry,
// to the entries at a table or to everyone. On the host, frames between its own participant side and
// the server handler (entry 0) are handed over directly and never touch the wire; handlers may nest.
// Frames for a socket wait in its connection's queue (send_queue.h) and go out in one write per
// connection when the turn of the loop ends (WM_NET_FLUSH) or the socket has room again: a send
// never waits. Window thread only.
#include <cstdint>
#include <string_view>

#include "net/net_frame.h"
#include "platform/socket.h"

namespace corvo {

// Who receives the frames the server sends to entry 0: the host's participant side, or for a server
// without a window its own log.
using NetHandler = void (*)(int type, const NetPayload& payload);

// Shown (with a beep) when the user's own frame cannot go out: the server has not read what was
// queued before it.
constexpr const char* CANNOT_SEND_TEXT = " Cannot Send Message ";

// To the server: on a client into its connection's queue, on the host straight into the server
// handler as entry 0. 1 when taken, 0 when there is nowhere to send or the server fell too far behind
// (" Cannot Send Message "; the connection is then closed as if the server had gone).
int submitText(int type, std::string_view text);
int submitValue(int type, int value);

// From the server handler: target >= 0 that entry alone; target -1 with a table filter t the entries
// at table t; both -1 everyone. Entries are served in ascending order; the result is that of the last
// entry (0 when its connection is being let go).
int sendText(int tableFilter, int target, int type, std::string_view text);
int sendValue(int tableFilter, int target, int type, int value);

// Routes one built frame as the server handler's send (see sendText).
int routeFrame(const std::uint8_t* frame, int length, int tableFilter, int target);

// The end of a turn of the loop: connections that fell too far behind are closed (the server's as if
// the peer had closed them, the client's as if the server had gone), then every queue is written.
void flushConnections();
// Entry e's socket has room again.
void flushEntry(int entry);
// Entry e took nothing for STALL_MS: it no longer holds the others' reads back.
void entryStalled(int entry);
// True while a connection that still reads has more than SEND_QUEUE_HIGH_WATER waiting.
bool readsHeld();
// The client's socket has room again.
void flushClient();
// Forgets a turn's end that was asked for in a message loop that is gone (a new server or connection).
void resetFlush();

// Entry 0's receiver on the host (default: the participant's handler).
void setHostHandler(NetHandler handler);
NetHandler hostHandler();

}  // namespace corvo
