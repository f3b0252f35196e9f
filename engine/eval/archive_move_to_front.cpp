/*
 * Both directions start from the same table and make the same move after each byte, which keeps
 * them in step without storing the table. The bytes 5, 5, 0 become 5, 0, 1.
 */
#include "engine/eval/archive_move_to_front.h"

#include <cstring>

#include "engine/eval/archive_buffers.h"

namespace corvo {

namespace {
void identity(std::uint8_t* table) {
  for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i);
}

void moveToFront(std::uint8_t* table, int k) {
  const std::uint8_t value = table[k];
  // The ranges overlap, hence memmove; k = 0 moves nothing.
  std::memmove(table + 1, table, static_cast<std::size_t>(k));
  table[0] = value;
}
}  // namespace

int decodeMoveToFront(const std::uint8_t* in, int length, std::uint8_t* out, int capacity) {
  if (length < 0 || length > capacity) return ARCHIVE_STAGE_FAILED;
  std::uint8_t table[256];
  identity(table);
  for (int i = 0; i < length; ++i) {
    const int k = in[i];
    out[i] = table[k];
    moveToFront(table, k);
  }
  return length;
}

int encodeMoveToFront(const std::uint8_t* in, int length, std::uint8_t* out, int capacity) {
  if (length < 0 || length > capacity) return ARCHIVE_STAGE_FAILED;
  std::uint8_t table[256];
  identity(table);
  for (int i = 0; i < length; ++i) {
    // The table stays a permutation of all 256 values, so the search ends by k = 255.
    int k = 0;
    while (table[k] != in[i]) ++k;
    out[i] = static_cast<std::uint8_t>(k);
    moveToFront(table, k);
  }
  return length;
}

}  // namespace corvo
