#include "game/position_text.h"

#include <cstring>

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
      case 'X': read.squares[s] = BLACK; break;
      case 'O': read.squares[s] = WHITE; break;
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
    if (blanks == 0 || (text[i] != 'X' && text[i] != 'O')) return false;
    read.side = text[i] == 'O' ? WHITE : BLACK;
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
