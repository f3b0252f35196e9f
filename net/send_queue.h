#pragma once
// The frames waiting for one connection's socket. Routing appends and returns at once; the queue is
// written whenever the socket has room, as much as it takes, many frames per write, in order. A peer
// that stops reading lets its queue grow until SEND_QUEUE_LIMIT, and is then let go: a suspended
// laptop or a hostile client costs its own connection, never the others' time.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/socket.h"

namespace corvo {

// 1 MiB: over 3,000 of the longest chat frames, so no burst a person can cause comes near it, while 47
// stalled peers hold at most 47 MiB.
constexpr std::size_t SEND_QUEUE_LIMIT = std::size_t{1} << 20;
// The system's own buffer for a connection is capped too (it would grow to megabytes for a peer that
// stops reading, hiding the backlog from the limit): 256 KiB still carries far more than chat and
// moves need on any link.
constexpr int SOCKET_SEND_BUFFER = 256 * 1024;
// A reader that is merely slower than a sender must not be let go: while a connection that still
// takes data has more than this waiting, the server reads from nobody, so that senders go at the pace
// of the slowest live reader. One that takes nothing for STALL_MS no longer holds anyone back (and
// goes at SEND_QUEUE_LIMIT).
constexpr std::size_t SEND_QUEUE_HIGH_WATER = 256 * 1024;
constexpr int STALL_MS = 1000;

// The limits in force: the constants above, which tests and the fuzz target lower to reach them
// with little traffic.
struct SendLimits {
  std::size_t limit = SEND_QUEUE_LIMIT;
  std::size_t highWater = SEND_QUEUE_HIGH_WATER;
  int stallMs = STALL_MS;
};
const SendLimits& sendLimits();
void setSendLimits(const SendLimits& limits);

struct SendQueue {
  std::vector<std::uint8_t> bytes;
  std::size_t head = 0;  // bytes[head …] wait; those before are sent

  std::size_t size() const { return bytes.size() - head; }
  bool empty() const { return head == bytes.size(); }
  void clear() {
    bytes.clear();
    head = 0;
  }
};

// Appends the frame; false (and nothing appended) when the queue would pass the limit.
bool queueFrame(SendQueue& queue, const std::uint8_t* frame, int length);

// flushQueue results.
enum : int {
  FLUSH_DONE = 0,     // the queue is empty
  FLUSH_WAITING = 1,  // the socket is full: its write event comes when it has room
  FLUSH_FAILED = 2,   // the connection failed (*error holds the code)
};
// Writes what the socket takes.
int flushQueue(SendQueue& queue, Socket socket, int* error);

}  // namespace corvo
