#include "net/send_queue.h"

#include <cstring>

namespace corvo {

namespace {
SendLimits limits;

// Sent bytes are dropped from the front once they are most of the buffer: each byte moves at most
// once more, and an idle queue gives its memory back.
void compact(SendQueue& q) {
  if (q.empty()) {
    q.clear();
    if (q.bytes.capacity() > SEND_QUEUE_LIMIT / 4) q.bytes.shrink_to_fit();
    return;
  }
  if (q.head < q.size()) return;
  std::memmove(q.bytes.data(), q.bytes.data() + q.head, q.size());
  q.bytes.resize(q.size());
  q.head = 0;
}
}  // namespace

const SendLimits& sendLimits() { return limits; }
void setSendLimits(const SendLimits& l) { limits = l; }

bool queueFrame(SendQueue& queue, const std::uint8_t* frame, int length) {
  if (length <= 0) return true;
  if (queue.size() + static_cast<std::size_t>(length) > limits.limit) return false;
  queue.bytes.insert(queue.bytes.end(), frame, frame + length);
  return true;
}

int flushQueue(SendQueue& queue, Socket socket, int* error) {
  *error = 0;
  while (!queue.empty()) {
    // One call hands over everything waiting; the system takes what fits.
    std::size_t want = queue.size();
    int chunk = want > (std::size_t{1} << 30) ? 1 << 30 : static_cast<int>(want);
    int sent = socketSend(socket, queue.bytes.data() + queue.head, chunk, error);
    if (sent < 0) {
      if (*error == SOCKET_ERROR_WOULD_BLOCK) {
        *error = 0;
        compact(queue);
        return FLUSH_WAITING;
      }
      return FLUSH_FAILED;
    }
    queue.head += static_cast<std::size_t>(sent);
    if (sent < chunk) {
      compact(queue);
      return FLUSH_WAITING;
    }
  }
  compact(queue);
  return FLUSH_DONE;
}

}  // namespace corvo
