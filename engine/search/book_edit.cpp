// The developer keys that add and remove book positions, and the current game's forms of the book
// operations.
#include <cstdio>
#include <cstring>
#include <thread>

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

// A probe on the thinking thread holds the table for microseconds; an edit waits for it.
void acquireBook() {
  while (openingBook.busy.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
}
void releaseBook() { openingBook.busy.store(false, std::memory_order_release); }

void say(const char* text) { writeStatus(text, 0); }

// Writes the edited book back; when that fails the file is as it was, so the table is read back from
// it and the edit is undone, and the user is told. True when written.
bool saveEdit() {
  if (writeBook()) return true;
  char path[BOOK_PATH_CHARS];
  std::snprintf(path, sizeof path, "%s", openingBook.path[0] ? openingBook.path : BOOK_FILE_NAME);
  loadBook(path);
  char text[BOOK_PATH_CHARS + 64];
  std::snprintf(text, sizeof text, "Cannot write the book %s: the change is not made.", path);
  say(text);
  return false;
}
}  // namespace

int addBookPosition(const MoveList& moves, int c) {
  // The record holds moves 2 … k, so a reply needs at least two moves played.
  const int k = moves.currentIndex();
  if (k >= 40) {
    say("Can't add positions in the ending stage.");
    return 0;
  }
  if (k < 2) {
    say("Can't add positions before the second move.");
    return 0;
  }
  if (c < '0' || c > '9') return 0;
  std::uint8_t key[BOOK_RECORD_BYTES];
  buildKey(moves, key);
  for (int i = 1; i < k; ++i) {
    if (!isBookMoveByte(key[i])) return 0;  // moves the book cannot name
  }
  char text[96];
  acquireBook();
  if (openingBook.bookSize >= BOOK_CAPACITY - 1) {
    releaseBook();
    say("The opening book has reached the defined Max Size, position cannot be added.");
    return 0;
  }
  // An existing record takes the new value.
  for (int i = 0; i < openingBook.bookSize; ++i) {
    BookRecord& r = openingBook.records[i];
    if (std::memcmp(r.bytes + 2, key, static_cast<std::size_t>(k))) continue;
    std::snprintf(text, sizeof text, " Position %d was %d, now %d", i + 1, r.value(), c - 50);
    r.bytes[0] = static_cast<std::uint8_t>(c);
    const bool saved = saveEdit();
    releaseBook();
    if (saved) say(text);
    return saved ? 1 : 0;
  }
  // Otherwise a new record at the end: value, '-', the key and a line end.
  BookRecord& r = openingBook.records[openingBook.bookSize];
  std::memset(&r, 0, sizeof r);
  r.bytes[0] = static_cast<std::uint8_t>(c);
  r.bytes[1] = '-';
  std::memcpy(r.bytes + 2, key, static_cast<std::size_t>(k));
  r.bytes[k + 2] = '\n';
  ++openingBook.bookSize;
  std::snprintf(text, sizeof text, " # %d added at %d", openingBook.bookSize, c - 50);
  const bool saved = saveEdit();
  releaseBook();
  if (saved) say(text);
  return saved ? 1 : 0;
}

int removeBookPosition(const MoveList& moves) {
  const int k = moves.currentIndex();
  if (k >= 40) return 0;
  if (k < 2) {
    say("Position not Found.");
    return 0;
  }
  // Every record of the position goes, also a duplicate right behind a removed one; the index
  // shown is the one the record had before this key was pressed.
  std::uint8_t key[BOOK_RECORD_BYTES];
  buildKey(moves, key);
  char text[64];
  int removed = 0;
  int shownIndex[8];  // the first few removals are reported once the file is written
  acquireBook();
  for (int i = 0; i < openingBook.bookSize;) {
    BookRecord* records = openingBook.records;
    if (std::memcmp(records[i].bytes + 2, key, static_cast<std::size_t>(k))) {
      ++i;
      continue;
    }
    std::memmove(records + i, records + i + 1,
                 static_cast<std::size_t>(openingBook.bookSize - i - 1) * sizeof(BookRecord));
    --openingBook.bookSize;
    std::memset(records + openingBook.bookSize, 0, sizeof(BookRecord));
    if (removed < 8) shownIndex[removed] = i + removed + 1;
    ++removed;
  }
  const bool saved = removed && saveEdit();
  releaseBook();
  if (!removed) say("Position not Found.");
  for (int r = 0; saved && r < removed && r < 8; ++r) {
    std::snprintf(text, sizeof text, " Position %d removed.", shownIndex[r]);
    say(text);
  }
  return saved ? 1 : 0;
}

}  // namespace corvo
