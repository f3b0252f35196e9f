#pragma once
// Reassembly of frames from a connection's byte stream: each connection keeps the bytes of a frame
// not yet complete; a call takes at most one frame off the front.
#include <cstdint>

#include "net/net_frame.h"
#include "platform/socket.h"

namespace corvo {

struct NetReceiveState {
  std::uint8_t pending[NET_BUFFER_BYTES];
  int count = 0;  // bytes pending
};

// receiveFrame results.
enum : int {
  RECEIVE_BAD_FRAME = -2,  // a length below 4 or above 3198: the stream cannot be taken apart
  RECEIVE_CLOSED = -1,     // the connection reported an error or was closed
  RECEIVE_NONE = 0,        // no complete frame yet
  RECEIVE_ONE = 1,         // one frame at the start of work, nothing left over
  RECEIVE_MORE = 2,        // one frame, and further bytes kept pending
};

// The pure part: work holds state.count pending bytes followed by `fresh` new ones (n = both).
// Splits off one frame into work[0 … *frameLength - 1] and keeps the rest pending.
int takeFrame(NetReceiveState& state, std::uint8_t* work, int n, int* frameLength);

// With read set, receives what fits behind the pending bytes (at most 3198 in all) first. work has
// NET_BUFFER_BYTES bytes. A bad frame leaves nothing pending; the caller closes that connection.
int receiveFrame(Socket socket, NetReceiveState& state, bool read, std::uint8_t* work, int* frameLength);

}  // namespace corvo
