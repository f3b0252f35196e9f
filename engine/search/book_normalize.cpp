// Naming a book position by its moves, with the game turned so that it opens with c4.
#include <cstring>

#include "engine/search/book.h"

namespace corvo {

namespace {
bool validText(const char* t) { return t[0] >= 'a' && t[0] <= 'h' && t[1] >= '1' && t[1] <= '8'; }

void putMove(NormalizedGame& out, int i, int x, int y) {
  out.bytes[2 * i] = static_cast<std::uint8_t>('a' + x);
  out.bytes[2 * i + 1] = static_cast<std::uint8_t>('1' + y);
}

bool moveIs(const NormalizedGame& g, int i, const char* text) { return !std::memcmp(g.move(i), text, 2); }
}  // namespace

void normalizeGame(const MoveList& moves, NormalizedGame& out) {
  // Clear; a record from outside may claim any index, so k stays within the 60 moves a game has.
  std::memset(&out, 0, sizeof out);
  int k = moves.currentIndex();
  if (k < 0) k = 0;
  if (k > MAX_GAME_MOVES) k = MAX_GAME_MOVES;
  out.bytes[0] = static_cast<std::uint8_t>(k);
  if (k == 0) return;

  // The symmetry that maps the first move onto c4; a move that is not a square stays empty.
  const char first = moves.entry(1)[0];
  if (first < 'c' || first > 'f') return;
  for (int i = 1; i <= k; ++i) {
    const char* t = moves.entry(i);
    if (!validText(t)) continue;
    int x = t[0] - 'a', y = t[1] - '1';
    switch (first) {
      case 'c': putMove(out, i, x, y); break;
      case 'd': putMove(out, i, y, x); break;
      case 'e': putMove(out, i, 7 - y, 7 - x); break;
      default: putMove(out, i, 7 - x, 7 - y); break;
    }
  }

  // c4 x f5 x f6 and c4 x f6 x f5 reach the same position: keep one order.
  if (moveIs(out, 3, "f5") && moveIs(out, 5, "f6")) {
    std::memcpy(out.bytes + 6, "f6", 2);
    std::memcpy(out.bytes + 10, "f5", 2);
  }

  // After c4 c3 d3 the position is symmetric across the diagonal; c5 becomes e3.
  if (moveIs(out, 2, "c3") && moveIs(out, 3, "d3") && moveIs(out, 4, "c5")) {
    for (int i = 4; i <= k; ++i) {
      if (!out.bytes[2 * i]) continue;
      int x = out.bytes[2 * i] - 'a', y = out.bytes[2 * i + 1] - '1';
      putMove(out, i, y, x);
    }
    out.marker = '5';
  }
}

}  // namespace corvo
