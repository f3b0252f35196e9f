#pragma once
// Sending and routing. Client-side code (commands, dialogs and the participant's handler, on a client
// and on the host alike) submits frames to the server; the server handler sends frames to one entry,
// to the entries at a table or to everyone. On the host, frames between its own participant side and
// the server handler (entry 0) are handed over directly and never touch the wire; handlers may nest.
// Window thread only.
#include <cstdint>
#include <string_view>

#include "net/net_frame.h"
#include "platform/socket.h"

// Who receives the frames the server sends to entry 0: the host's participant side, or for a server
// without a window its own log.
using NetHandler = void (*)(int type, const NetPayload& payload);

// Status texts of the send machinery.
constexpr const char* CANNOT_SEND_TEXT = " Cannot Send Message ";
constexpr int SEND_RETRIES = 40;
constexpr int SEND_RETRY_MS = 15;

// To the server: on a client over its socket, on the host straight into the server handler as
// entry 0. 1 when sent, 0 on a send error (or when there is nowhere to send).
int submitText(int type, std::string_view text);
int submitValue(int type, int value);

// From the server handler: target >= 0 that entry alone; target -1 with a table filter t the entries
// at table t; both -1 everyone. Entries are served in ascending order; the result is that of the last
// send.
int sendText(int tableFilter, int target, int type, std::string_view text);
int sendValue(int tableFilter, int target, int type, int value);

// Routes one built frame as the server handler's send (see sendText).
int routeFrame(const std::uint8_t* frame, int length, int tableFilter, int target);

// Writes a whole frame on a socket: a send that would block is repeated every 15 ms, at most 40 times
// (then a beep and " Cannot Send Message "); any other error shows "Send Error. Server Down? (%d)".
// 1 sent, 0 not.
int sendFrameOnSocket(Socket socket, const std::uint8_t* frame, int length);

// Entry 0's receiver on the host (default: the participant's handler).
void setHostHandler(NetHandler handler);
NetHandler hostHandler();
