/*
 * Turns typed text into a GameBoard in one pass: leading blanks, 64 squares, then an optional side
 * and trailing blanks. The result is built in a local board and copied out only once the whole
 * text is accepted, so a refusal leaves the caller's board as it was.
 */
#include "game/position_text.h"

#include <cstring>

namespace corvo {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

bool parsePositionText(const char* text, std::size_t length, GameBoard& board) {
  if (!text) return false;
  const std::size_t end = strnlen(text, length);
  std::size_t i = 0;
  while (i < end && isBlank(text[i])) ++i;
  GameBoard read;
  for (int s = 0; s < 64; ++s, ++i) {
    if (i >= end) return false;
    switch (text[i]) {
      case 'X':
      case 'x': read.squares[s] = BLACK; break;
      case 'O':
      case 'o': read.squares[s] = WHITE; break;
      case '-':
      case '.': read.squares[s] = EMPTY; break;
      default: return false;
    }
  }
  read.side = BLACK;
  std::size_t blanks = 0;
  while (i < end && isBlank(text[i])) ++i, ++blanks;
  if (i < end) {
    // the side character needs a blank before it, as in the 66-character form
    const char side = text[i] == 'x' ? 'X' : text[i] == 'o' ? 'O' : text[i];
    // An extra square typed straight after the 64th arrives here with blanks == 0 and is refused,
    // not taken for the side to move.
    if (blanks == 0 || (side != 'X' && side != 'O')) return false;
    read.side = side == 'O' ? WHITE : BLACK;
    ++i;
    while (i < end && isBlank(text[i])) ++i;
    if (i < end) return false;
  }
  board = read;
  return true;
}

bool parsePositionText(const char* text, GameBoard& board) {
  return text && parsePositionText(text, std::strlen(text), board);
}

}  // namespace corvo
