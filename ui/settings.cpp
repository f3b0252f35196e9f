/*
 * Converts the Settings record to and from its byte image and moves that image to and from disk.
 * encodeSettings and decodeSettings walk the same fields in the same order with no tags between
 * them, so a change in one needs the same change in the other. Decoding checks each value before
 * storing it, and a field that fails or is absent keeps what the record held on entry.
 */
#include "ui/settings.h"

#include <cstdio>
#include <cstring>

#include "platform/atomic_file.h"

namespace corvo {

namespace {
void putU8(std::vector<std::uint8_t>& out, int v) { out.push_back(static_cast<std::uint8_t>(v)); }
// Writes the low byte first whatever the machine's byte order: 300 becomes 2C 01 00 00. The
// unsigned copy keeps the shifts well defined for negative values.
void putI32(std::vector<std::uint8_t>& out, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}
// Stores a length and then the characters without a terminating zero. The length is capped at
// capacity, which matches the longest text decodeSettings accepts.
void putText(std::vector<std::uint8_t>& out, const char* text, int capacity) {
  int n = static_cast<int>(strnlen(text, static_cast<std::size_t>(capacity)));
  putI32(out, n);
  out.insert(out.end(), text, text + n);
}

// Reads forward through the file image; every read checks the remaining size first.
struct Reader {
  // The bytes are borrowed and must outlive the Reader. As at never passes size, size - at cannot
  // wrap around; a failed read leaves at where it was.
  const std::uint8_t* bytes;
  std::size_t size;
  std::size_t at = 0;
  bool u8(int& v) {
    if (size - at < 1) return false;
    v = bytes[at++];
    return true;
  }
  bool i32(std::int32_t& v) {
    if (size - at < 4) return false;
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    at += 4;
    v = static_cast<std::int32_t>(u);
    return true;
  }
};

bool inRange(int v, int low, int high) { return v >= low && v <= high; }
}  // namespace

bool isMenuLevel(int level) {
  for (int l : {1, 2, 3, 4, 6, 8, 10, 12, 16, 18})
    if (l == level) return true;
  return false;
}

// Five single bytes and five 32-bit values make a fixed part of 25 bytes; the two texts come last
// because their lengths vary.
std::vector<std::uint8_t> encodeSettings(const Settings& s) {
  std::vector<std::uint8_t> out;
  putU8(out, s.level);
  putU8(out, s.timeLimitMinutes);
  putU8(out, s.showMoves);
  putU8(out, s.searchInfo);
  putU8(out, s.animationSpeed);
  putI32(out, s.tableSizeIndex);
  putI32(out, s.openingsMode);
  putI32(out, s.brain);
  putI32(out, s.pauseTenths);
  putI32(out, s.pauseOnlyOnPass);
  putText(out, s.defaultServerAddress, SERVER_ADDRESS_CHARS);
  putText(out, s.defaultName, DEFAULT_NAME_CHARS);
  return out;
}

int decodeSettings(const std::uint8_t* bytes, std::size_t size, Settings& s) {
  Reader in{bytes, size};
  bool rejected = false;
  // A value outside its set would put the program into a state no menu can show (a level with no
  // end-game depth, a speed with no animation item): keep the built-in one instead.
  auto take = [&](int v, bool ok, int& field) {
    if (ok)
      field = v;
    else
      rejected = true;
  };
  int v = 0;
  std::int32_t w = 0;
  if (!in.u8(v)) return SETTINGS_READ;
  take(v, isMenuLevel(v), s.level);
  if (!in.u8(v)) return SETTINGS_READ;
  take(v, v == 0 || v == 1 || v == 2 || v == 3 || v == 5 || v == 10 || v == 15 || v == 30, s.timeLimitMinutes);
  if (!in.u8(v)) return SETTINGS_READ;
  take(v, inRange(v, 0, 1), s.showMoves);
  if (!in.u8(v)) return SETTINGS_READ;
  take(v, inRange(v, 0, 1), s.searchInfo);
  if (!in.u8(v)) return SETTINGS_READ;
  take(v, inRange(v, 0, 2), s.animationSpeed);
  if (!in.i32(w)) return SETTINGS_READ;
  take(w, inRange(w, 0, 5), s.tableSizeIndex);
  if (!in.i32(w)) return SETTINGS_READ;
  take(w, inRange(w, 0, 3), s.openingsMode);
  if (!in.i32(w)) return SETTINGS_READ;
  take(w, inRange(w, 0, 2), s.brain);
  if (!in.i32(w)) return SETTINGS_READ;
  // Only a negative pause is refused; there is no upper limit here.
  take(w, w >= 0, s.pauseTenths);
  if (!in.i32(w)) return SETTINGS_READ;
  take(w, inRange(w, 0, 1), s.pauseOnlyOnPass);

  auto text = [&](char* field, int capacity) -> int {  // 1 read, 0 file ended, -1 bad length
    std::int32_t n = 0;
    if (!in.i32(n)) return 0;
    if (n < 0 || n > capacity) return -1;
    std::size_t have = in.size - in.at;
    // A text cut off by the end of the file is kept as far as it goes: with a length of 20 and 12
    // bytes left, 12 are copied and 0 is returned, so the name after it is not looked for.
    std::size_t take = static_cast<std::size_t>(n) < have ? static_cast<std::size_t>(n) : have;
    // Clears one byte more than capacity, so the text ends in a zero even when it fills all its
    // characters. The field must therefore hold capacity + 1 bytes.
    std::memset(field, 0, static_cast<std::size_t>(capacity) + 1);
    std::memcpy(field, in.bytes + in.at, take);
    in.at += take;
    return take == static_cast<std::size_t>(n) ? 1 : 0;
  };
  int r = text(s.defaultServerAddress, SERVER_ADDRESS_CHARS);
  if (r == -1) return SETTINGS_REJECTED_FIELDS;
  if (r == 1 && text(s.defaultName, DEFAULT_NAME_CHARS) == -1) return SETTINGS_REJECTED_FIELDS;
  return rejected ? SETTINGS_REJECTED_FIELDS : SETTINGS_READ;
}

int readSettingsFile(const char* path, Settings& settings) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return 0;
  // The largest valid file is 33 + 67 + 219 bytes; anything past that is not ours to read.
  std::uint8_t buffer[512];
  // A short count needs no check here, since decodeSettings stops at the end of whatever was read.
  std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
  std::fclose(f);
  return decodeSettings(buffer, n, settings);
}

bool writeSettingsFile(const char* path, const Settings& settings) {
  // through a temporary file: a failed or interrupted write keeps the previous settings
  std::vector<std::uint8_t> bytes = encodeSettings(settings);
  return writeFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace corvo
