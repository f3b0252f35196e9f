/*
 * Cuts a byte stream into frames. receiveFrame puts the pending bytes at the front of work,
 * appends what one receive delivers and passes the total to takeFrame, which splits off at most
 * one frame. After RECEIVE_MORE, a call with read false takes the next frame without touching the
 * socket.
 */
#include "net/frame_receiver.h"

#include <cstring>

namespace corvo {

int takeFrame(NetReceiveState& state, std::uint8_t* work, int n, int* frameLength) {
  *frameLength = 0;
  if (n < 2) {
    state.count = n;
    if (n == 1) state.pending[0] = work[0];
    return RECEIVE_NONE;
  }
  int length = decodeFrameLength(work[0], work[1]);
  if (length < NET_FRAME_MIN || length > NET_FRAME_MAX) {
    state.count = 0;
    return RECEIVE_BAD_FRAME;
  }
  if (n < length) {
    std::memcpy(state.pending, work, static_cast<std::size_t>(n));
    state.count = n;
    return RECEIVE_NONE;
  }
  *frameLength = length;
  state.count = n - length;
  if (state.count == 0) return RECEIVE_ONE;
  std::memcpy(state.pending, work + length, static_cast<std::size_t>(state.count));
  return RECEIVE_MORE;
}

int receiveFrame(Socket socket, NetReceiveState& state, bool read, std::uint8_t* work, int* frameLength) {
  *frameLength = 0;
  int p = state.count;
  if (p < 0 || p > NET_FRAME_MAX) p = state.count = 0;
  std::memcpy(work, state.pending, static_cast<std::size_t>(p));
  int got = 0;
  if (read) {
    int error = 0;
    // takeFrame leaves fewer than NET_FRAME_MAX bytes pending, so at least one byte is asked for;
    // a result of 0 then means closed.
    got = socketReceive(socket, work + p, NET_FRAME_MAX - p, &error);
    if (got < 0 && error == SOCKET_ERROR_WOULD_BLOCK) {
      got = 0;  // a read event already answered by an earlier call
    } else if (got <= 0) {
      return RECEIVE_CLOSED;
    }
  }
  return takeFrame(state, work, p + got, frameLength);
}

}  // namespace corvo
