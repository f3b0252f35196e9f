#pragma once
// The game record: byte 0 the current move index (signed), byte 1 reserved, moves as MoveText from byte 2,
// a 0 byte after the last stored move. Moves after the current index are the "forward" part.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game/game_board.h"

namespace corvo {

constexpr int MOVE_LIST_BYTES = 180;
constexpr int MAX_GAME_MOVES = 60;
constexpr int GAME_LINE_BYTES = 2 * MAX_GAME_MOVES;  // a whole game as move text

struct MoveList {
  std::uint8_t bytes[MOVE_LIST_BYTES];

  int currentIndex() const { return static_cast<std::int8_t>(bytes[0]); }
  void setCurrentIndex(int n) { bytes[0] = static_cast<std::uint8_t>(static_cast<std::int8_t>(n)); }
  // Entry k (1-based) as text; entry k lives at bytes 2k, 2k+1.
  const char* entry(int k) const { return reinterpret_cast<const char*>(bytes + 2 * k); }
  char* entry(int k) { return reinterpret_cast<char*>(bytes + 2 * k); }
  void setEntry(int k, const MoveText& move) {
    bytes[2 * k] = static_cast<std::uint8_t>(move.text[0]);
    bytes[2 * k + 1] = static_cast<std::uint8_t>(move.text[1]);
  }
  // The record ends after n stored moves (entry n + 1 begins with 0). The bytes beyond stay as they
  // are: saved files and the clipboard copy carry them.
  void endAfter(int n) { bytes[2 * (n + 1)] = 0; }
  // Index 0 and no stored moves, the bytes beyond left alone as above.
  void startEmpty() {
    setCurrentIndex(0);
    endAfter(0);
  }
  int reserved() const { return bytes[1]; }
  void setReserved(int v) { bytes[1] = static_cast<std::uint8_t>(v); }
  // Entries 1 … from a line of move texts (byteCount bytes, at most MOVE_LIST_BYTES - 2); nothing else
  // changes, so the caller ends the record where it needs to.
  void setEntries(const void* text, int byteCount) { std::memcpy(bytes + 2, text, static_cast<std::size_t>(byteCount)); }
  // Zeroes the index, the reserved byte and every entry that starts below byte byteCount.
  void clearFront(int byteCount) { std::memset(bytes, 0, static_cast<std::size_t>(byteCount)); }
  // The whole record as a peer sent it: byteCount bytes (below MOVE_LIST_BYTES) from image, then two 0
  // bytes where they fit, so the text ends there whatever the peer sent; the bytes beyond stay.
  void setImage(const void* image, int byteCount) {
    std::memcpy(bytes, image, static_cast<std::size_t>(byteCount));
    bytes[byteCount] = 0;
    if (byteCount + 1 < MOVE_LIST_BYTES) bytes[byteCount + 1] = 0;
  }
};
static_assert(sizeof(MoveList) == MOVE_LIST_BYTES);

void clearMoveList(MoveList& list);

// The first k in 0…63 whose entry (byte 2 + 2k) is 0; -1 if none is.
int moveListLength(const MoveList& list);

// Drops the last stored move and sets the current index to the new length (network take-back).
void removeLastMove(MoveList& list);

// Appends a move text at index n+1 and terminates the list there (cuts off forward moves).
void recordMove(MoveList& list, int square);

}  // namespace corvo
