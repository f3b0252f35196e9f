/*
 * Builds and takes apart the frames of net play. The build functions lay length, type, payload and
 * final 0 into a caller's buffer, and textFrame and valueFrame wrap them in a NetFrame.
 * framePayload only points into the received frame, so the frame must outlive it. Clock fields fit
 * into text payloads because none of their bytes is 0.
 */
#include "net/net_frame.h"

#include <algorithm>
#include <cstring>

namespace corvo {

std::string_view NetPayload::text() const {
  if (!bytes || length <= 0) return std::string_view("", 0);  // never a null pointer for the copies
  const void* zero = std::memchr(bytes, 0, static_cast<std::size_t>(length));
  int n = zero ? static_cast<int>(static_cast<const std::uint8_t*>(zero) - bytes) : length;
  return {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n)};
}

// Undoes putLength: a length of 300 travels as 0xAC, 0x81 and is read back as 1 * 256 + 44.
int decodeFrameLength(std::uint8_t byte0, std::uint8_t byte1) { return (byte1 ^ 0x80) * 256 + (byte0 ^ 0x80); }

namespace {
void putLength(std::uint8_t* out, int length) {
  out[0] = static_cast<std::uint8_t>((length % 256) ^ 0x80);
  out[1] = static_cast<std::uint8_t>((length / 256) ^ 0x80);
}
}  // namespace

int buildTextFrame(std::uint8_t* out, int type, std::string_view text) {
  // At most 3194 bytes of text fit beside the 4 bytes of overhead.
  std::size_t n = std::min<std::size_t>(text.size(), NET_FRAME_MAX - NET_FRAME_MIN);
  if (const void* zero = n ? std::memchr(text.data(), 0, n) : nullptr) n = static_cast<const char*>(zero) - text.data();
  int length = static_cast<int>(n) + NET_FRAME_MIN;
  putLength(out, length);
  out[2] = static_cast<std::uint8_t>(type);
  if (n) std::memcpy(out + 3, text.data(), n);
  out[length - 1] = 0;
  return length;
}

int buildValueFrame(std::uint8_t* out, int type, int value) {
  putLength(out, 5);
  out[2] = static_cast<std::uint8_t>(type);
  out[3] = static_cast<std::uint8_t>(value);
  out[4] = 0;
  return 5;
}

int frameType(const std::uint8_t* frame) { return frame[2]; }

NetPayload framePayload(const std::uint8_t* frame, int length) { return NetPayload{frame + 3, length - NET_FRAME_MIN}; }

void encodeClockField(int seconds, std::uint8_t* out) {
  int t = std::clamp(seconds, 0, CLOCK_FIELD_MAX);
  out[0] = static_cast<std::uint8_t>(t % 120 + 1);
  out[1] = static_cast<std::uint8_t>(t / 120 % 120 + 1);
  out[2] = static_cast<std::uint8_t>(t / 14400 + 1);
}

// 14521 is 1 + 120 + 14400, the 1 added to each digit: 3725 seconds travel as 6, 32, 1 and give 6
// + 3840 + 14400 - 14521 = 3725. Three missing bytes, read as 0, give a negative result.
int decodeClockField(int d0, int d1, int d2) { return d0 + 120 * d1 + 14400 * d2 - 14521; }

NetFrame textFrame(int type, std::string_view text) {
  NetFrame frame;
  frame.length = buildTextFrame(frame.bytes, type, text);
  return frame;
}

NetFrame valueFrame(int type, int value) {
  NetFrame frame;
  frame.length = buildValueFrame(frame.bytes, type, value);
  return frame;
}

}  // namespace corvo
