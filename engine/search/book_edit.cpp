// The developer keys' edits of a book: a reply added or revalued, a position's replies removed.
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/search/book.h"
#include "game/move_list.h"
#include "platform/status_channel.h"

namespace corvo {

namespace {
// Bytes 2 … k + 1 of the record for the game's last move: length, the moves 2 … k - 1 and the reply.
void buildKey(const MoveList& moves, std::uint8_t* key) {
  NormalizedGame game;
  normalizeGame(moves, game);
  const int k = game.moveCount();
  key[0] = static_cast<std::uint8_t>(101 + k);
  for (int i = 2; i <= k; ++i) {
    const char* t = game.move(i);
    key[i - 1] = t[0] ? bookMoveByte(t[0] - 'a', t[1] - '1') : 0;
  }
}

void say(const char* text) { writeStatus(text, 0); }

}  // namespace

// Writes the edited book back; when that fails the file is as it was, so the table is read back from
// it and the edit is undone, and the user is told. True when written. The caller holds the guard.
bool OpeningBook::saveEdit() {
  if (write()) return true;
  char file[BOOK_PATH_CHARS];
  std::snprintf(file, sizeof file, "%s", path[0] ? path : BOOK_FILE_NAME);
  read(file);
  char text[BOOK_PATH_CHARS + 64];
  std::snprintf(text, sizeof text, "Cannot write the book %s: the change is not made.", file);
  say(text);
  return false;
}

bool OpeningBook::addPosition(const MoveList& moves, int c) {
  // The record holds moves 2 … k, so a reply needs at least two moves played.
  const int k = moves.currentIndex();
  if (k >= 40) {
    say("Can't add positions in the ending stage.");
    return false;
  }
  if (k < 2) {
    say("Can't add positions before the second move.");
    return false;
  }
  if (c < '0' || c > '9') return false;
  std::uint8_t key[BOOK_RECORD_BYTES];
  buildKey(moves, key);
  for (int i = 1; i < k; ++i) {
    if (!isBookMoveByte(key[i])) return false;  // moves the book cannot name
  }
  char text[96];
  std::unique_lock<std::shared_mutex> hold(guard);
  if (bookSize >= BOOK_CAPACITY - 1) {
    hold.unlock();
    say("The opening book has reached the defined Max Size, position cannot be added.");
    return false;
  }
  // An existing record takes the new value.
  for (int i = 0; i < bookSize; ++i) {
    BookRecord& r = records[i];
    if (std::memcmp(r.bytes + 2, key, static_cast<std::size_t>(k))) continue;
    std::snprintf(text, sizeof text, " Position %d was %d, now %d", i + 1, r.value(), c - 50);
    r.bytes[0] = static_cast<std::uint8_t>(c);
    const bool saved = saveEdit();
    hold.unlock();
    if (saved) say(text);
    return saved;
  }
  // Otherwise a new record at the end: value, '-', the key and a line end.
  BookRecord& r = records[bookSize];
  std::memset(&r, 0, sizeof r);
  r.bytes[0] = static_cast<std::uint8_t>(c);
  r.bytes[1] = '-';
  std::memcpy(r.bytes + 2, key, static_cast<std::size_t>(k));
  r.bytes[k + 2] = '\n';
  ++bookSize;
  std::snprintf(text, sizeof text, " # %d added at %d", bookSize, c - 50);
  const bool saved = saveEdit();
  hold.unlock();
  if (saved) say(text);
  return saved;
}

bool OpeningBook::removePosition(const MoveList& moves) {
  const int k = moves.currentIndex();
  if (k >= 40) return false;
  if (k < 2) {
    say("Position not Found.");
    return false;
  }
  // Every record of the position goes, also a duplicate right behind a removed one; the index
  // shown is the one the record had before this key was pressed.
  std::uint8_t key[BOOK_RECORD_BYTES];
  buildKey(moves, key);
  char text[64];
  int removed = 0;
  int shownIndex[8];  // the first few removals are reported once the file is written
  std::unique_lock<std::shared_mutex> hold(guard);
  for (int i = 0; i < bookSize;) {
    if (std::memcmp(records[i].bytes + 2, key, static_cast<std::size_t>(k))) {
      ++i;
      continue;
    }
    std::memmove(records + i, records + i + 1,
                 static_cast<std::size_t>(bookSize - i - 1) * sizeof(BookRecord));
    --bookSize;
    std::memset(records + bookSize, 0, sizeof(BookRecord));
    if (removed < 8) shownIndex[removed] = i + removed + 1;
    ++removed;
  }
  const bool saved = removed && saveEdit();
  hold.unlock();
  if (!removed) say("Position not Found.");
  for (int r = 0; saved && r < removed && r < 8; ++r) {
    std::snprintf(text, sizeof text, " Position %d removed.", shownIndex[r]);
    say(text);
  }
  return saved;
}

}  // namespace corvo
