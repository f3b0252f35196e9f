// A connection's send queue: frames reach the peer whole and in order however little the socket
// takes at a time, and the queue refuses what would pass its limit instead of cutting a frame.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>
#include <string>

#include "net/send_queue.h"
#include "tests/net/raw_peer.h"

using namespace corvo;

namespace {
// A stream socket pair whose sending end keeps as little as the system allows.
struct TightPair {
  int fds[2] = {-1, -1};
  TightPair() {
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return;
    int tiny = 1;  // raised to the system's minimum
    setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &tiny, sizeof tiny);
    setsockopt(fds[1], SOL_SOCKET, SO_RCVBUF, &tiny, sizeof tiny);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
  }
  ~TightPair() {
    for (int fd : fds)
      if (fd >= 0) close(fd);
  }
};

std::string chatFrame(int n) { return net_test::frameBytes(MSG_CHAT, "line " + std::to_string(n) + std::string(n % 200, 'x')); }
}  // namespace

// The reader takes one to seven bytes at a time while the writer keeps adding frames: what arrives is
// exactly the frames in the order they were queued.
TEST(SendQueue, OrderSurvivesPartialWrites) {
  TightPair pair;
  ASSERT_GE(pair.fds[0], 0);
  SendQueue queue;
  std::string expected, received;
  std::mt19937 random(7);
  int queued = 0;
  int waits = 0;
  for (int round = 0; round < 2000000 && (queued < 3000 || !queue.empty() || received.size() < expected.size()); ++round) {
    if (queued < 3000 && random() % 3 == 0) {
      std::string f = chatFrame(queued++);
      ASSERT_TRUE(queueFrame(queue, reinterpret_cast<const std::uint8_t*>(f.data()), static_cast<int>(f.size())));
      expected += f;
    }
    int error = 0;
    int result = flushQueue(queue, pair.fds[0], &error);
    ASSERT_NE(result, FLUSH_FAILED) << error;
    if (result == FLUSH_WAITING) ++waits;
    char bytes[8];
    ssize_t n = recv(pair.fds[1], bytes, 1 + random() % 7, 0);
    if (n > 0) received.append(bytes, static_cast<std::size_t>(n));
  }
  EXPECT_GT(waits, 100);  // the socket really did fill, many times
  ASSERT_EQ(received.size(), expected.size());
  EXPECT_TRUE(received == expected);
}

// A frame that would carry the queue past its limit is refused whole; what was queued stays.
TEST(SendQueue, RefusesAFrameThatWouldPassTheLimit) {
  SendQueue queue;
  std::string f = chatFrame(150);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(f.data());
  std::size_t fits = SEND_QUEUE_LIMIT / f.size();
  for (std::size_t i = 0; i < fits; ++i) ASSERT_TRUE(queueFrame(queue, bytes, static_cast<int>(f.size())));
  EXPECT_FALSE(queueFrame(queue, bytes, static_cast<int>(f.size())));
  EXPECT_EQ(queue.size(), fits * f.size());
}

// A connection that failed is reported as such, not as a full socket.
TEST(SendQueue, FailedConnectionIsReported) {
  TightPair pair;
  close(pair.fds[1]);
  pair.fds[1] = -1;
  SendQueue queue;
  std::string f = chatFrame(1);
  ASSERT_TRUE(queueFrame(queue, reinterpret_cast<const std::uint8_t*>(f.data()), static_cast<int>(f.size())));
  int error = 0;
  EXPECT_EQ(flushQueue(queue, pair.fds[0], &error), FLUSH_FAILED);
  EXPECT_NE(error, 0);
}
