#pragma once
// Names of known opening lines ("openings.txt"), matched against the game in its normalized form.
#include "game/move_list.h"

namespace corvo {

constexpr int OPENING_CAPACITY = 105;
constexpr int OPENING_MOVE_CHARS = 41;  // up to 20 moves as text, padded with spaces
constexpr int OPENING_NAME_CHARS = 49;
constexpr int NO_OPENING = 500;
constexpr const char* OPENING_NAMES_FILE = "openings.txt";

struct OpeningNames {
  char moveText[OPENING_CAPACITY][OPENING_MOVE_CHARS];
  char names[OPENING_CAPACITY][OPENING_NAME_CHARS + 1];
  int count;
};
extern const OpeningNames& openingNames;  // what loadOpeningNames read last

// Reads up to 105 lines: 41 characters of moves (normalized, from "c4"), then the name. A missing
// file leaves no names. Returns the number of entries read, -1 when the file is missing.
int loadOpeningNames(const char* path = OPENING_NAMES_FILE);

// The first entry of exactly n moves that the game's first n moves follow; NO_OPENING when none.
int findOpening(const MoveList& moves, int n);

// The entry's name; "" for NO_OPENING or any index without an entry.
const char* openingName(int index);

}  // namespace corvo
