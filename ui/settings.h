#pragma once
// The user's lasting settings, stored in "defaults.dat" in the working directory. The record is the
// file's image with the built-in values beside the fields; readSettings/writeSettings move it between
// the file and the places that use each value (game control, board view, engine tables).
//
// defaults.dat, little-endian:
//   0 level u8 | 1 time limit minutes u8 | 2 show moves u8 | 3 search info u8 | 4 animation speed u8
//   5 table size index i32 | 9 openings mode i32 | 13 brain i32 | 17 pause tenths i32
//   21 pause only on pass i32 | 25 n i32 | 29 server address (n bytes) | 29+n m i32 | 33+n name (m bytes)
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/search/book.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "ui/window_state.h"

namespace corvo {

constexpr int SERVER_ADDRESS_CHARS = 67;
constexpr int DEFAULT_NAME_CHARS = 219;
constexpr const char* SETTINGS_FILE = "defaults.dat";

struct Settings {
  int level = DEFAULT_LEVEL;
  int timeLimitMinutes = DEFAULT_TIME_LIMIT_MINUTES;
  int showMoves = DEFAULT_SHOW_MOVES;
  int searchInfo = 0;
  int animationSpeed = DEFAULT_ANIMATION_SPEED;
  int tableSizeIndex = TABLE_SIZE_INDEX_DEFAULT;  // 32 MB
  int openingsMode = OPENINGS_BY_LEVEL;
  int brain = DEFAULT_BRAIN;
  int pauseTenths = DEFAULT_PAUSE_TENTHS;
  int pauseOnlyOnPass = DEFAULT_PAUSE_ONLY_ON_PASS;
  char defaultServerAddress[SERVER_ADDRESS_CHARS + 1] = {};
  char defaultName[DEFAULT_NAME_CHARS + 1] = {};
};

// decodeSettings results.
constexpr int SETTINGS_READ = 1;
// Some fields were out of their range (a length beyond its buffer, an unknown level, ...): those kept
// their built-in values, and so did every field after a bad length, whose place is then unknown.
constexpr int SETTINGS_REJECTED_FIELDS = 2;

std::vector<std::uint8_t> encodeSettings(const Settings& settings);

// Fields beyond the end of a short file keep the values settings holds on entry.
int decodeSettings(const std::uint8_t* bytes, std::size_t size, Settings& settings);

// 0 when the file does not open (settings unchanged), else decodeSettings's result.
int readSettingsFile(const char* path, Settings& settings);
// False when the file cannot be created.
bool writeSettingsFile(const char* path, const Settings& settings);

// True for the levels of the level menu: 1, 2, 3, 4, 6, 8, 10, 12, 16, 18.
bool isMenuLevel(int level);

}  // namespace corvo
