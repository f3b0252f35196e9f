#pragma once
// The opening book: evaluated replies for positions reached from the standard start. A position is
// named by its move sequence after turning the game so that the first move is c4; each record holds
// that sequence, one reply and a small value (WHITE's point of view, like the search).
#include <cstdint>
#include <shared_mutex>

#include "game/move_list.h"

namespace corvo {

constexpr int BOOK_CAPACITY = 15000;
constexpr int BOOK_RECORD_BYTES = 48;
constexpr int BOOK_MAX_MOVE_BYTES = 42;  // n: moves 2 … n identify the position, the last is the reply
constexpr int BOOK_NO_MOVE = -5;
constexpr int BOOK_PATH_CHARS = 512;
constexpr const char* BOOK_FILE_NAME = "bookn3.cvp";

// Openings modes (a stored setting).
constexpr int OPENINGS_BY_LEVEL = 0;
constexpr int OPENINGS_SMALL_RANDOMNESS = 1;
constexpr int OPENINGS_MEDIUM_RANDOMNESS = 2;
constexpr int OPENINGS_OFF_AFTER_FOUR = 3;

// Book coding of the move at column x, row y: a byte in 65 … 128.
constexpr std::uint8_t bookMoveByte(int x, int y) { return static_cast<std::uint8_t>(128 - (8 * x + y)); }
constexpr bool isBookMoveByte(int b) { return b >= 65 && b <= 128; }
inline void decodeBookMove(std::uint8_t b, int& x, int& y) {
  int m = (b - 65) & 255;
  x = 7 - m / 8;
  y = 7 - m % 8;
}

// Byte 0 moves played (k), move i as MoveText at bytes 2i, 2i+1. The marker is kept beside the moves
// rather than in byte 121, where it would overwrite the row of a 60th move.
struct NormalizedGame {
  std::uint8_t bytes[122];
  std::uint8_t marker;  // '5' when the c3-d3-c5 rule turned the game across the diagonal, else 0

  int moveCount() const { return bytes[0]; }
  const char* move(int i) const { return reinterpret_cast<const char*>(bytes + 2 * i); }
};

// Byte 0 value + 50 ('0' … '9'), byte 1 '-', byte 2 102 + n, bytes 3 … 2 + n move bytes, then '\n', 0.
struct BookRecord {
  std::uint8_t bytes[BOOK_RECORD_BYTES];

  int moveBytes() const { return bytes[2] - 102; }
  int value() const { return bytes[0] - 50; }
};

struct BookProbe {
  int value;
  int column;
  int row;
  int count;  // candidates found; 0 = no book move
};

struct BookCandidate {
  std::int8_t value;
  std::uint8_t x;
  std::uint8_t y;
};

// One probe's working space, kept by whoever probes (a search worker, a session): a probe allocates
// nothing, and two probes of one book at once each draw from their own list.
struct BookScratch {
  BookCandidate candidates[BOOK_CAPACITY + 4];
};

// An opening book as read from its file, records in table order. Whoever plays from a book owns one
// (the window, a corvo session, a tool's run) and names it in its search requests. The developer keys
// edit it on the window thread while a probe may run on a searching thread: a probe that meets an
// edit plays without the book, an edit waits for the probes, which take microseconds.
struct OpeningBook {
  BookRecord records[BOOK_CAPACITY];
  int bookSize = 0;
  char path[BOOK_PATH_CHARS] = {};  // where the edits write back; set by load

  OpeningBook() = default;
  OpeningBook(const OpeningBook&) = delete;
  OpeningBook& operator=(const OpeningBook&) = delete;

  // Reads the book; a missing file is reported by a message box and leaves the book empty. Returns
  // the number of records read, -1 when the file is missing.
  int load(const char* file = BOOK_FILE_NAME);

  // Sorts the records by their moves and writes them with the shared-prefix coding; true when written.
  bool write(const char* file) const;
  bool write() const;  // to the file load read

  // The book move for the position after the played moves: the value, or BOOK_NO_MOVE with count 0.
  // mode is the openings mode (OPENINGS_BY_LEVEL … OPENINGS_OFF_AFTER_FOUR); it becomes the mode
  // the next probe uses (see openingsModeAfterProbe).
  int probe(const MoveList& moves, int side, int moreRandom, int& mode, BookProbe& out, BookScratch& scratch) const;

  // The developer keys: the last move becomes the reply, valued c - 50 (c '0' … '4'); or the records
  // of the last move are removed. The texts go to the status box at once. True when the book changed.
  bool addPosition(const MoveList& moves, int c);
  bool removePosition(const MoveList& moves);

 private:
  int read(const char* file);  // load without taking the guard
  bool saveEdit();
  mutable std::shared_mutex guard;
};

// The mode a probe leaves behind: the small randomness lasts one probe, and a mode the book does not
// know falls back to the level's choice.
int openingsModeAfterProbe(int mode);

// Turns the game's played moves (byte 0 of moves) by the symmetry that makes the first move c4 and
// applies the f5/f6 exchange and the c3-d3-c5 rule.
void normalizeGame(const MoveList& moves, NormalizedGame& out);

}  // namespace corvo
