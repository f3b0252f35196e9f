/*
 * Turns squares of a played game into the frame in which it opens c4, and move lists into keys of
 * one byte per move after the first. bookLineOf builds the key and records the symmetry in
 * BookLine; the frame functions apply that symmetry to squares and boards, while replayBookLine
 * and bookLineText lead from a key back to a board or text.
 */
#include "tools/bookgen/book_line.h"

#include <utility>

#include "engine/search/book.h"
#include "game/rules.h"

namespace corvo {

namespace {
int squareOf(int x, int y) { return x + 8 * y; }

// The symmetry of the first move: each is its own inverse, and each commutes with the diagonal turn.
int turnByFirstMove(char first, int square) {
  const int x = square % 8, y = square / 8;
  // With d3, x = 3 and y = 2, so swapping them gives squareOf(2, 3) = 26, which is c4; e6 (44) and
  // f5 (37) land on 26 in the same way.
  switch (first) {
    case 'd': return squareOf(y, x);
    case 'e': return squareOf(7 - y, 7 - x);
    case 'f': return squareOf(7 - x, 7 - y);
    default: return square;
  }
}

int transpose(int square) { return squareOf(square / 8, square % 8); }
}  // namespace

bool bookLineOf(const MoveList& moves, BookLine& out) {
  const int k = moves.currentIndex();
  // The key takes k - 1 bytes and writeBookEntries adds one for the reply, so k itself must fit
  // the limit.
  if (k < 1 || k > BOOK_MAX_MOVE_BYTES) return false;
  NormalizedGame game;
  normalizeGame(moves, game);
  if (!game.move(1)[0]) return false;
  out.key.clear();
  for (int i = 2; i <= k; ++i) {
    const char* t = game.move(i);
    if (!t[0]) return false;
    out.key.push_back(static_cast<char>(bookMoveByte(t[0] - 'a', t[1] - '1')));
  }
  out.ply = k;
  out.first = moves.entry(1)[0];
  out.marker = game.marker == '5';
  return true;
}

int toBookFrame(const BookLine& line, int square) {
  const int s = turnByFirstMove(line.first, square);
  return line.marker ? transpose(s) : s;
}

std::uint8_t bookMoveByteOf(const BookLine& line, int square) {
  const int s = toBookFrame(line, square);
  return bookMoveByte(s % 8, s / 8);
}

bool replayBookLine(const std::string& key, GameBoard& board) {
  board = startBoard();
  if (!playMove(2, 3, board, nullptr)) return false;
  for (char c : key) {
    int x, y;
    decodeBookMove(static_cast<std::uint8_t>(c), x, y);
    if (!playMove(x, y, board, nullptr)) return false;
  }
  return true;
}

std::string bookLineText(const std::string& key) {
  std::string text = "c4";
  for (char c : key) {
    int x, y;
    decodeBookMove(static_cast<std::uint8_t>(c), x, y);
    text += static_cast<char>('a' + x);
    text += static_cast<char>('1' + y);
  }
  return text;
}

GameBoard boardInBookFrame(const BookLine& line, const GameBoard& board) {
  GameBoard out = board;
  // The turn is one-to-one, so each target square is written once; the copy above supplies the
  // side to move, which no turn changes.
  for (int s = 0; s < 64; ++s) out.squares[toBookFrame(line, s)] = board.squares[s];
  return out;
}

}  // namespace corvo
