/*
 * Shortens runs and restores them. Both directions track the last two literal bytes in the same
 * way, so they agree on where a count follows without any marker.
 */
#include "engine/eval/archive_run_length.h"

#include "engine/eval/archive_buffers.h"

namespace corvo {

int decodeRunLength(const std::uint8_t* in, int length, std::uint8_t* out, int capacity) {
  int last = 0, beforeLast = 1;
  int n = 0;
  int i = 0;
  while (i < length) {
    const int byte = in[i++];
    if (n >= capacity) return ARCHIVE_STAGE_FAILED;
    out[n++] = static_cast<std::uint8_t>(byte);
    // A run whose third byte ends the input is accepted as having no further copies.
    if (byte == last && byte == beforeLast && i < length) {
      int count = in[i++];
      while (count == 255) {
        // Room is checked for the whole batch before any of it is written.
        if (capacity - n < 255) return ARCHIVE_STAGE_FAILED;
        for (int k = 0; k < 255; ++k) out[n++] = static_cast<std::uint8_t>(byte);
        // A chain cut off by the end of the input adds nothing more.
        count = i < length ? in[i++] : 0;
      }
      if (capacity - n < count) return ARCHIVE_STAGE_FAILED;
      for (int k = 0; k < count; ++k) out[n++] = static_cast<std::uint8_t>(byte);
    }
    beforeLast = last;
    last = byte;
  }
  return n;
}

int encodeRunLength(const std::uint8_t* in, int length, std::uint8_t* out, int capacity) {
  int last = 0, beforeLast = 1;
  int n = 0;
  int i = 0;
  while (i < length) {
    const int byte = in[i++];
    if (n >= capacity) return ARCHIVE_STAGE_FAILED;
    out[n++] = static_cast<std::uint8_t>(byte);
    if (byte == last && byte == beforeLast) {
      // The reader takes a count here whenever input remains, so one is always written.
      int count = 0;
      while (i < length && in[i] == byte) ++i, ++count;
      // For 300 sevens, three go out as literals and count is 297, written as 255, 42. A count of
      // exactly 255 becomes 255, 0, because the reader goes on reading counts after a 255.
      for (; count >= 255; count -= 255) {
        if (n >= capacity) return ARCHIVE_STAGE_FAILED;
        out[n++] = 255;
      }
      if (n >= capacity) return ARCHIVE_STAGE_FAILED;
      out[n++] = static_cast<std::uint8_t>(count);
    }
    beforeLast = last;
    last = byte;
  }
  return n;
}

}  // namespace corvo
