// Reassembly: frames split over reads, several in one read, broken lengths, and a real socket's close.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "net/frame_receiver.h"
#include "tests/net/raw_peer.h"

using namespace corvo;

namespace {
struct Fed {
  std::vector<std::string> frames;
  bool bad = false;
};

// What the read handler does with one read of `chunk`: one receive (at most what fits), then frames
// taken off while more are pending. Bytes that did not fit come with the next read.
void feed(NetReceiveState& state, std::string& chunk, Fed& out) {
  std::uint8_t work[NET_BUFFER_BYTES];
  int p = state.count;
  std::memcpy(work, state.pending, static_cast<std::size_t>(p));
  std::size_t fits = std::min<std::size_t>(chunk.size(), static_cast<std::size_t>(NET_FRAME_MAX - p));
  std::memcpy(work + p, chunk.data(), fits);
  chunk.erase(0, fits);
  int length = 0;
  int got = takeFrame(state, work, p + static_cast<int>(fits), &length);
  for (;;) {
    if (got == RECEIVE_BAD_FRAME) {
      out.bad = true;
      return;
    }
    if (got != RECEIVE_ONE && got != RECEIVE_MORE) return;
    out.frames.emplace_back(reinterpret_cast<char*>(work), static_cast<std::size_t>(length));
    if (got == RECEIVE_ONE) return;
    std::memcpy(work, state.pending, static_cast<std::size_t>(state.count));
    got = takeFrame(state, work, state.count, &length);
  }
}
}  // namespace

// Any way of cutting a stream of frames into reads gives back the same frames in the same order.
TEST(FrameReceiver, AnySplitGivesTheFramesInOrder) {
  std::mt19937 random(11);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<std::string> sent;
    std::string stream;
    int count = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) {
      int kind = static_cast<int>(random() % 4);
      std::string f = kind == 0   ? net_test::valueFrameBytes(MSG_JOIN_TABLE, static_cast<int>(random() % 256))
                      : kind == 1 ? net_test::frameBytes(MSG_CHAT, "")
                      : kind == 2 ? net_test::frameBytes(MSG_CHAT, std::string(random() % 3195, 'q'))
                                  : net_test::frameBytes(MSG_MOVE, net_test::movePayload(1, 5, 19));
      sent.push_back(f);
      stream += f;
    }
    NetReceiveState state;
    Fed out;
    std::size_t at = 0;
    while (at < stream.size()) {
      std::size_t n = std::min<std::size_t>(stream.size() - at, 1 + random() % (trial % 3 == 0 ? 3 : 4000));
      std::string chunk = stream.substr(at, n);
      at += n;
      while (!chunk.empty()) feed(state, chunk, out);
    }
    ASSERT_FALSE(out.bad);
    ASSERT_EQ(out.frames, sent) << "trial " << trial;
    EXPECT_EQ(state.count, 0);
  }
}

TEST(FrameReceiver, OneByteIsKeptPending) {
  NetReceiveState state;
  std::uint8_t work[NET_BUFFER_BYTES] = {0x85};
  int length = 0;
  EXPECT_EQ(takeFrame(state, work, 1, &length), RECEIVE_NONE);
  EXPECT_EQ(state.count, 1);
  EXPECT_EQ(state.pending[0], 0x85);
}

// A length below 4 or above 3198 cannot be taken apart: the stream is refused, not waited on.
TEST(FrameReceiver, BrokenLengthsAreRefused) {
  for (int length : {0, 1, 2, 3, 3199, 3200, 65535}) {
    NetReceiveState state;
    std::uint8_t work[NET_BUFFER_BYTES] = {static_cast<std::uint8_t>((length % 256) ^ 0x80),
                                           static_cast<std::uint8_t>((length / 256) ^ 0x80), 2, 0};
    int got = 0;
    EXPECT_EQ(takeFrame(state, work, 4, &got), RECEIVE_BAD_FRAME) << length;
    EXPECT_EQ(state.count, 0);
  }
}

// Over a socket: a frame completed by a later read, then the peer's close reported as -1 with the
// pending bytes left as they were.
TEST(FrameReceiver, SocketReadsAndClose) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  std::string frame = net_test::frameBytes(MSG_CHAT, "hello");
  NetReceiveState state;
  std::uint8_t work[NET_BUFFER_BYTES];
  int length = 0;
  ASSERT_EQ(write(pair[1], frame.data(), 3), 3);
  EXPECT_EQ(receiveFrame(pair[0], state, true, work, &length), RECEIVE_NONE);
  EXPECT_EQ(state.count, 3);
  std::string rest = frame.substr(3) + frame + frame.substr(0, 2);
  ASSERT_EQ(write(pair[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
  EXPECT_EQ(receiveFrame(pair[0], state, true, work, &length), RECEIVE_MORE);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(work), length), frame);
  EXPECT_EQ(receiveFrame(pair[0], state, false, work, &length), RECEIVE_MORE);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(work), length), frame);
  EXPECT_EQ(receiveFrame(pair[0], state, false, work, &length), RECEIVE_NONE);
  EXPECT_EQ(state.count, 2);
  close(pair[1]);
  EXPECT_EQ(receiveFrame(pair[0], state, true, work, &length), RECEIVE_CLOSED);
  EXPECT_EQ(state.count, 2);
  close(pair[0]);
}
