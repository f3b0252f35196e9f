// The opening book's table, its file and the probe the search driver makes.
#include "engine/search/book.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "game/lcg_random.h"
#include "game/rules.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/message_report.h"

namespace corvo {

int openingsModeAfterProbe(int mode) {
  return mode == OPENINGS_MEDIUM_RANDOMNESS || mode == OPENINGS_OFF_AFTER_FOUR ? mode : OPENINGS_BY_LEVEL;
}

namespace {
constexpr int FIRST_LENGTH_BYTE = 132;

void seedBookRandom() { seedThreadRandom(static_cast<std::uint32_t>(monotonicMs())); }
int bookRandom() { return threadRandom(); }


// Moves of a record as text, from byte 3 up to its '\n'.
int compareMoves(const BookRecord& a, const BookRecord& b) {
  int na = a.moveBytes(), nb = b.moveBytes();
  int n = std::min(na, nb);
  int c = std::memcmp(a.bytes + 3, b.bytes + 3, static_cast<std::size_t>(n));
  if (c) return c;
  // The shorter text ends first with '\n', below every move byte.
  return na - nb;
}

bool storeImage(OpeningBook& book, const std::uint8_t* image) {
  int n = image[2] - 102;
  if (n < 1 || n > BOOK_MAX_MOVE_BYTES) return false;
  if (image[0] < '0' || image[0] > '9') return false;
  for (int i = 0; i < n; ++i) {
    if (!isBookMoveByte(image[3 + i])) return false;
  }
  std::memcpy(book.records[book.bookSize].bytes, image, BOOK_RECORD_BYTES);
  ++book.bookSize;
  return true;
}
}  // namespace

int OpeningBook::load(const char* file) {
  std::unique_lock<std::shared_mutex> hold(guard);
  return read(file);
}

int OpeningBook::read(const char* name) {
  std::snprintf(path, sizeof path, "%s", name ? name : BOOK_FILE_NAME);
  bookSize = 0;
  std::memset(records, 0, sizeof records);
  std::FILE* file = std::fopen(path, "rb");
  if (!file) {
    showMessageBox("Can't find file 'bookn2.cvp', Corvo may not play properly", "Error");
    seedBookRandom();
    return -1;
  }
  // One record image persists from record to record: what a record does not repeat is the
  // beginning it shares with the one before. Anything that does not form a sound record is dropped.
  std::uint8_t image[BOOK_RECORD_BYTES] = {};
  std::uint8_t body[BOOK_RECORD_BYTES];
  int c = std::fgetc(file);
  while (c != EOF && c < FIRST_LENGTH_BYTE) c = std::fgetc(file);
  while (c != EOF && bookSize < BOOK_CAPACITY) {
    const int n = c - FIRST_LENGTH_BYTE;
    int length = 0;
    bool overlong = false;
    for (c = std::fgetc(file); c != EOF && c < FIRST_LENGTH_BYTE; c = std::fgetc(file)) {
      if (length < BOOK_RECORD_BYTES) body[length++] = static_cast<std::uint8_t>(c);
      else overlong = true;
    }
    int digit = -1, s = length, from = 0;
    if (length > 0 && body[0] >= '0' && body[0] <= '9') {
      digit = body[0];
      from = 1;
      --s;
    }
    if (overlong || n < 1 || n > BOOK_MAX_MOVE_BYTES || s > n) continue;
    std::uint8_t next[BOOK_RECORD_BYTES];
    std::memcpy(next, image, sizeof next);
    next[2] = static_cast<std::uint8_t>(102 + n);
    if (digit >= 0) next[0] = static_cast<std::uint8_t>(digit);
    std::memcpy(next + 3 + n - s, body + from, static_cast<std::size_t>(s));
    next[1] = '-';
    next[3 + n] = '\n';
    next[4 + n] = 0;
    if (storeImage(*this, next)) std::memcpy(image, next, sizeof image);
  }
  std::fclose(file);
  seedBookRandom();
  return bookSize;
}

bool OpeningBook::write(const char* file) const {
  // Sorted by moves, equal texts in table order.
  const int size = bookSize;
  std::vector<int> order(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) order[static_cast<std::size_t>(i)] = i;
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return compareMoves(records[a], records[b]) < 0; });
  // The whole book is coded first and written through a temporary file: a failed write keeps the
  // previous book whole.
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(size) * 4);
  const BookRecord* previous = nullptr;
  for (int i = 0; i < size; ++i) {
    const BookRecord& r = records[order[static_cast<std::size_t>(i)]];
    const int n = r.moveBytes();
    int e = 0;
    if (previous) {
      const int limit = std::min(n, previous->moveBytes());
      while (e < limit && r.bytes[3 + e] == previous->bytes[3 + e]) ++e;
    }
    bytes.push_back(static_cast<std::uint8_t>(FIRST_LENGTH_BYTE + n));
    if (!previous || previous->bytes[0] != r.bytes[0]) bytes.push_back(r.bytes[0]);
    bytes.insert(bytes.end(), r.bytes + 3 + e, r.bytes + 3 + n);
    previous = &r;
  }
  return writeFileAtomically(file, bytes.data(), bytes.size());
}

bool OpeningBook::write() const { return write(path[0] ? path : BOOK_FILE_NAME); }

namespace {
// The openings mode may ask for more or less randomness than the level; the small randomness lasts
// one probe, and a mode the book does not know falls back to the level's choice.
int randomnessForMode(int moreRandom, int& modeInOut) {
  const int mode = modeInOut;
  modeInOut = openingsModeAfterProbe(mode);
  if (mode == OPENINGS_SMALL_RANDOMNESS) return 0;
  if (mode == OPENINGS_MEDIUM_RANDOMNESS || mode == OPENINGS_OFF_AFTER_FOUR) return 1;
  return moreRandom;
}

// The book's square, in the game turned to open with c4, back on the real board.
void toRealBoard(const MoveList& moves, const NormalizedGame& game, int& x, int& y) {
  switch (moves.entry(1)[0]) {
    case 'f':
      x = 7 - x;
      y = 7 - y;
      break;
    case 'd': std::swap(x, y); break;
    case 'e': {
      int t = x;
      x = 7 - y;
      y = 7 - t;
      break;
    }
    default: break;
  }
  if (game.marker == '5') std::swap(x, y);
}
// The replies the book holds for the game's position: those of the best value for side, or with
// moreRandom every reply that does not lose. Before any move the four first moves are all equal. A
// book file is anyone's bytes: a reply that is not a legal move in the game's position is none.
int collectCandidates(const OpeningBook& book, const MoveList& moves, const NormalizedGame& game, int side,
                      int moreRandom, BookCandidate* list, int& best) {
  const int k = game.moveCount();
  std::uint8_t key[BOOK_MAX_MOVE_BYTES];
  for (int i = 0; i < BOOK_MAX_MOVE_BYTES; ++i) {
    const char* t = game.move(i + 2);
    key[i] = t[0] ? bookMoveByte(t[0] - 'a', t[1] - '1') : 0;
  }
  best = side == WHITE ? -1 : 1;
  if (k == 0) {
    static const BookCandidate firstMoves[4] = {{0, 3, 2}, {0, 2, 3}, {0, 5, 4}, {0, 4, 5}};
    std::memcpy(list, firstMoves, sizeof firstMoves);
    return 4;
  }
  if (k > BOOK_MAX_MOVE_BYTES || !game.move(1)[0]) return 0;
  const GameBoard board = replayMoveList(startBoard(), moves, moves.currentIndex());
  int count = 0;
  for (int i = 0; i < book.bookSize; ++i) {
    const BookRecord& r = book.records[i];
    if (r.bytes[2] != 102 + k || std::memcmp(r.bytes + 3, key, static_cast<std::size_t>(k - 1))) continue;
    const int v = r.value();
    bool candidate;
    if (side == WHITE) candidate = v >= best || (moreRandom && v >= -1);
    else candidate = v <= best || (moreRandom && v <= 1);
    if (!candidate) continue;
    if (side == WHITE ? v > best : v < best) {
      if (!moreRandom) count = 0;
      best = v;
    }
    int x, y;
    decodeBookMove(r.bytes[k + 2], x, y);
    int realX = x, realY = y;
    toRealBoard(moves, game, realX, realY);
    if (!isLegalMove(realX, realY, board, side)) continue;
    list[count++] = BookCandidate{static_cast<std::int8_t>(v), static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)};
  }
  return count;
}

}  // namespace

int OpeningBook::probe(const MoveList& moves, int side, int moreRandom, int& mode, BookProbe& out,
                       BookScratch& scratch) const {
  out = BookProbe{BOOK_NO_MOVE, 0, 0, 0};
  moreRandom = randomnessForMode(moreRandom, mode);
  // An edit in progress owns the table; this move is played without the book.
  std::shared_lock<std::shared_mutex> hold(guard, std::try_to_lock);
  if (!hold.owns_lock()) return BOOK_NO_MOVE;
  seedBookRandom();
  NormalizedGame game;
  normalizeGame(moves, game);
  int best;
  const BookCandidate* list = scratch.candidates;
  const int count = collectCandidates(*this, moves, game, side, moreRandom, scratch.candidates, best);
  if (count == 0) return BOOK_NO_MOVE;
  // Prefer a reply within one of the best value; the last draw stands.
  int r = bookRandom() % count;
  for (int tries = 0; tries < 40 && std::abs(list[r].value - best) > 1; ++tries) r = bookRandom() % count;
  int x = list[r].x, y = list[r].y;
  toRealBoard(moves, game, x, y);
  out = BookProbe{list[r].value, x, y, count};
  return out.value;
}

}  // namespace corvo
