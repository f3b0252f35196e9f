#include "game/move_list.h"

#include <cstring>

namespace corvo {

void clearMoveList(MoveList& list) { std::memset(list.bytes, 0, sizeof list.bytes); }

int moveListLength(const MoveList& list) {
  for (int k = 0; k < 64; ++k) {
    int at = 2 + 2 * k;
    if (at >= MOVE_LIST_BYTES) break;
    if (list.bytes[at] == 0) return k;
  }
  return -1;
}

void removeLastMove(MoveList& list) {
  int length = moveListLength(list);
  if (length <= 0) return;
  list.setCurrentIndex(length - 1);
  list.endAfter(length - 1);
}

void recordMove(MoveList& list, int square) {
  // With index 7 of 10 stored moves, n is 8 and the end mark lands on byte 18, dropping moves 9
  // and 10.
  int n = list.currentIndex() + 1;
  // A full record (60 moves) has nowhere to put another entry; the board still changes.
  if (n < 1 || n > MAX_GAME_MOVES) return;
  list.setCurrentIndex(n);
  list.setEntry(n, textOfSquare(square));
  list.endAfter(n);
}

}  // namespace corvo
