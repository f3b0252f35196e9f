// Opening names: a fixed table read once at start-up.
#include "engine/search/opening_names.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/search/book.h"
#include "game/move_list.h"

namespace corvo {

namespace {
// Parses a fixed-column text file into one static table, which lookups read through a const
// reference. loadOpeningNames must run first: until then the count is zero and findOpening matches
// nothing.
OpeningNames loadedNames;
}  // namespace
const OpeningNames& openingNames = loadedNames;

int loadOpeningNames(const char* path) {
  // Cleared before the open, so a failed load also drops the earlier entries; pointers from
  // openingName point into this table.
  std::memset(&loadedNames, 0, sizeof loadedNames);
  std::FILE* file = std::fopen(path, "r");
  if (!file) return -1;
  int c = std::fgetc(file);
  while (c != EOF && loadedNames.count < OPENING_CAPACITY) {
    char* moves = loadedNames.moveText[loadedNames.count];
    char* name = loadedNames.names[loadedNames.count];
    // Space padding marks where a short line's moves end; findOpening relies on it.
    std::memset(moves, ' ', OPENING_MOVE_CHARS);
    int column = 0, kept = 0;
    for (; c != EOF && c != '\n'; c = std::fgetc(file), ++column) {
      if (c == '\r') continue;
      if (column < OPENING_MOVE_CHARS) moves[column] = static_cast<char>(c);
      else if (kept < OPENING_NAME_CHARS) name[kept++] = static_cast<char>(c);
    }
    name[kept] = 0;
    ++loadedNames.count;
    // Reading ahead here lets a final newline end the loop without adding an empty entry.
    if (c == '\n') c = std::fgetc(file);
  }
  std::fclose(file);
  return loadedNames.count;
}

int findOpening(const MoveList& moves, int n) {
  // An entry holds at most 20 moves; the pair after the n-th must still lie within its text.
  if (n < 1 || 2 * n >= OPENING_MOVE_CHARS) return NO_OPENING;
  NormalizedGame game;
  normalizeGame(moves, game);
  for (int e = 0; e < openingNames.count; ++e) {
    const char* text = openingNames.moveText[e];
    bool match = true;
    for (int i = 0; i < n && match; ++i) {
      const char* pair = text + 2 * i;
      match = pair[0] != ' ' && !std::memcmp(pair, game.move(i + 1), 2);
    }
    // Rejects longer lines: for n = 3, text[6] must be blank.
    if (match && text[2 * n] == ' ') return e;
  }
  return NO_OPENING;
}

const char* openingName(int index) {
  // NO_OPENING (500) exceeds the capacity of 105, so it fails this range test.
  if (index < 0 || index >= openingNames.count) return "";
  return openingNames.names[index];
}

}  // namespace corvo
