#pragma once
// The frame every net-game message travels in, and the encodings of its fields.
//
// Frame, L = total length including both length bytes and the final 0:
//   0 (L mod 256) ^ 0x80 | 1 (L div 256) ^ 0x80 | 2 type | 3 … L-2 payload | L-1 0
// A text payload carries no 0 byte (numbers inside texts travel as value + 1); a value payload is one
// byte, so a value of 0 still reads correctly although the frame looks like an empty text.
#include <cstdint>
#include <string_view>

namespace corvo {

constexpr int NET_PORT = 14324;
constexpr int NET_BACKLOG = 4;
constexpr int NET_FRAME_MIN = 4;       // an empty text
constexpr int NET_FRAME_MAX = 3198;    // a receiver keeps at most this much unprocessed stream
constexpr int NET_BUFFER_BYTES = 3200;
constexpr int NET_CHAT_CHARS = 239;    // longest line a participant sends
constexpr int NET_NAME_CHARS = 39;
constexpr const char EMPTY_SEAT_NAME[] = "-Empty-";  // the name the server gives an open seat

// Seats and colours: the square values WHITE 1 and BLACK 2, and the spectator.
constexpr int SPECTATOR = 3;
constexpr int NET_TABLES = 6;

enum NetMessageType : int {
  MSG_JOIN_TABLE = 1,
  MSG_CHAT = 2,
  MSG_STATUS = 3,
  MSG_MOVE = 4,
  MSG_NAME = 5,
  MSG_NEW_GAME = 6,
  MSG_DRAW = 7,
  MSG_GAME_OVER = 8,
  MSG_SERVER_GONE = 9,
  MSG_SETUP = 10,
  MSG_TIME_LOSS = 11,
  MSG_GAME_RECORD = 12,
  MSG_START_SETUP = 13,
  MSG_CONTINUE = 14,
  MSG_COLOUR = 15,
  MSG_WHITE_NAME = 17,
  MSG_BLACK_NAME = 18,
  MSG_LEAVE_SEAT = 20,
  MSG_SETTINGS = 21,
  MSG_CLIENT_GONE = 22,
  MSG_TAKEBACK = 23,
};

// Sub-codes of MSG_SETUP (byte 0; the value is byte 1).
enum : int {
  SETUP_COLOUR = 'c',
  SETUP_TIME = 't',
  SETUP_READY = 'r',
  SETUP_QUIT = 'q',
  SETUP_PRACTICE = 'z',
};

// A table's or a participant's game state.
enum NetResult : int {
  RESULT_WHITE_WON = 1,
  RESULT_BLACK_WON = 2,
  RESULT_PLAYING = 3,
  RESULT_DRAW = 4,
};

constexpr int CLOCK_FIELD_MAX = 1727999;  // seconds a ClockField can carry

// The bytes of a received frame between its type and its final 0. A byte the frame does not hold
// reads as 0, as the terminator would: a short payload is never read beyond its end.
struct NetPayload {
  const std::uint8_t* bytes = nullptr;
  int length = 0;

  int at(int i) const { return i >= 0 && i < length ? bytes[i] : 0; }
  int signedAt(int i) const { return static_cast<std::int8_t>(at(i)); }
  // The text up to its first 0 (or the payload's end).
  std::string_view text() const;
};

// One built frame, ready for the wire.
struct NetFrame {
  std::uint8_t bytes[NET_FRAME_MAX];
  int length = 0;
};
NetFrame textFrame(int type, std::string_view text);
NetFrame valueFrame(int type, int value);

// L from the first two bytes.
int decodeFrameLength(std::uint8_t byte0, std::uint8_t byte1);

// Writes a text frame into out (at least NET_FRAME_MAX bytes); the text is cut where the frame would
// grow past NET_FRAME_MAX or at its first 0. Returns L.
int buildTextFrame(std::uint8_t* out, int type, std::string_view text);
// The 5-byte value frame.
int buildValueFrame(std::uint8_t* out, int type, int value);

// Type and payload of a whole frame of length L at frame.
int frameType(const std::uint8_t* frame);
NetPayload framePayload(const std::uint8_t* frame, int length);

// ClockField: t seconds (clamped to 0 … CLOCK_FIELD_MAX) as three bytes (t mod 120) + 1,
// ((t div 120) mod 120) + 1, (t div 14400) + 1.
void encodeClockField(int seconds, std::uint8_t* out);
int decodeClockField(int d0, int d1, int d2);

}  // namespace corvo
