// Frames and field encodings: the byte layouts peers rely on, and encoder against decoder.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "net/net_frame.h"
#include "tests/net/raw_peer.h"
#include "tests/net/server_fixture.h"

using namespace corvo;

using net_test::frameBytes;
using net_test::valueFrameBytes;

namespace {
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}
}  // namespace

// The length bytes carry L with both top bits inverted; the signed reading gives the same number.
TEST(NetFrame, LengthBytesAndTheirSignedReading) {
  struct Case {
    int length;
    int byte0, byte1;
  } cases[] = {{5, 0x85, 0x80}, {10, 0x8A, 0x80}, {300, 0xAC, 0x81}, {4, 0x84, 0x80}, {3198, 0xFE, 0x8C}};
  for (const Case& c : cases) {
    std::string text(static_cast<std::size_t>(c.length - 4), 'x');
    std::string frame = frameBytes(MSG_CHAT, text);
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(c.length));
    EXPECT_EQ(static_cast<std::uint8_t>(frame[0]), c.byte0) << c.length;
    EXPECT_EQ(static_cast<std::uint8_t>(frame[1]), c.byte1) << c.length;
    EXPECT_EQ(decodeFrameLength(c.byte0, c.byte1), c.length);
    int s0 = static_cast<std::int8_t>(c.byte0), s1 = static_cast<std::int8_t>(c.byte1);
    EXPECT_EQ(s1 * 256 + s0 + 32896, c.length);
  }
}

// The frames the protocol gives as examples, byte for byte.
TEST(NetFrame, KnownFrames) {
  EXPECT_EQ(valueFrameBytes(MSG_JOIN_TABLE, 0), bytes({0x85, 0x80, 0x01, 0x00, 0x00}));
  EXPECT_EQ(frameBytes(MSG_SETUP, "r"), bytes({0x85, 0x80, 0x0A, 0x72, 0x00}));
  EXPECT_EQ(frameBytes(MSG_SETUP, "r\x01"), bytes({0x86, 0x80, 0x0A, 0x72, 0x01, 0x00}));
  EXPECT_EQ(frameBytes(MSG_GAME_RECORD, ""), bytes({0x84, 0x80, 0x0C, 0x00}));
  // d3 by BLACK with 75 seconds used.
  EXPECT_EQ(net_test::movePayload(BLACK, 75, 19), bytes({2, 76, 1, 1, 4, 3}));
}

// A text is cut where the frame would pass the limit, and at a 0 byte.
TEST(NetFrame, TextFramesStayWithinTheLimit) {
  EXPECT_EQ(frameBytes(MSG_CHAT, std::string(5000, 'a')).size(), static_cast<std::size_t>(NET_FRAME_MAX));
  EXPECT_EQ(frameBytes(MSG_CHAT, std::string("ab\0cd", 5)), frameBytes(MSG_CHAT, "ab"));
}

TEST(NetFrame, ClockFieldExamplesAndRoundTrip) {
  std::uint8_t d[3];
  encodeClockField(0, d);
  EXPECT_EQ((std::string{char(d[0]), char(d[1]), char(d[2])}), bytes({1, 1, 1}));
  encodeClockField(3725, d);
  EXPECT_EQ((std::string{char(d[0]), char(d[1]), char(d[2])}), bytes({6, 32, 1}));
  std::mt19937 random(7);
  std::uniform_int_distribution<int> any(0, CLOCK_FIELD_MAX);
  for (int i = 0; i < 20000; ++i) {
    int t = i < 200 ? i * 8641 % (CLOCK_FIELD_MAX + 1) : any(random);
    encodeClockField(t, d);
    ASSERT_TRUE(d[0] && d[1] && d[2]) << t;  // travels inside a text
    ASSERT_EQ(decodeClockField(d[0], d[1], d[2]), t);
  }
  encodeClockField(CLOCK_FIELD_MAX + 100, d);
  EXPECT_EQ(decodeClockField(d[0], d[1], d[2]), CLOCK_FIELD_MAX);
  encodeClockField(-5, d);
  EXPECT_EQ(decodeClockField(d[0], d[1], d[2]), 0);
  EXPECT_LT(decodeClockField(0, 0, 0), 0);  // a short payload decodes as no clock at all
}

// Bytes a frame does not hold read as 0, the terminator's value, and never from beyond it.
TEST(NetFrame, ShortPayloadsReadAsZero) {
  const std::uint8_t frame[] = {0x85, 0x80, MSG_MOVE, 2, 0, 0xFF, 0xFF};
  NetPayload p = framePayload(frame, 5);
  EXPECT_EQ(p.length, 1);
  EXPECT_EQ(p.at(0), 2);
  EXPECT_EQ(p.at(1), 0);
  EXPECT_EQ(p.at(5), 0);
  EXPECT_EQ(p.at(-1), 0);
  EXPECT_EQ(p.text(), "\x02");
}
