/*
 * Moves settings between the record used by the settings file and the live state in the game, the
 * view, the search and the engine's table. applySettings spreads a record out and currentSettings
 * gathers one back, while readSettings and writeSettings add the file and its error messages.
 * ownTimeLimit sits between them: while it holds a value, that is what gets saved instead of the
 * limit in force.
 */
#include "ui/ui_settings.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "control/game_search.h"
#include "engine/search/book.h"
#include "engine/search/table_settings.h"
#include "game/current_game.h"
#include "game/level_table.h"
#include "platform/status_channel.h"
#include "ui/window_state.h"

namespace corvo {

namespace {
char serverAddressText[SERVER_ADDRESS_CHARS + 1];
char defaultServerAddressText[SERVER_ADDRESS_CHARS + 1];
// The user's own time limit while a net game's limit is in force; -1 when none is.
int ownTimeLimit = -1;

// capacity counts the terminator, so 50 keeps at most 49 characters; it must be at least 1, since
// the subtraction would turn 0 into a huge length. strnlen stops reading there even when the text
// has no terminator, and memmove allows text and out to overlap.
void copyText(char* out, int capacity, const char* text) {
  std::size_t n = strnlen(text, static_cast<std::size_t>(capacity - 1));
  std::memmove(out, text, n);
  out[n] = 0;
}
}  // namespace

bool searchInfoShown() { return gameSearchSettings.searchInfoShown.load() != 0; }
void setSearchInfoShown(bool shown) { gameSearchSettings.searchInfoShown.store(shown ? 1 : 0); }
const char* serverAddress() { return serverAddressText; }
void setServerAddress(const char* address) {
  copyText(serverAddressText, SERVER_ADDRESS_EDIT_CHARS + 1, address);
}
const char* defaultServerAddress() { return defaultServerAddressText; }
void setDefaultServerAddress(const char* address) {
  copyText(defaultServerAddressText, sizeof defaultServerAddressText, address);
}

void keepOwnTimeLimit() {
  // Repeated calls keep the first value: with an own limit of 30 and a net limit of 10 in force, a
  // second call must not store the 10.
  if (ownTimeLimit < 0) ownTimeLimit = currentGame.timeLimitMinutes.load();
}
void restoreOwnTimeLimit() {
  if (ownTimeLimit < 0) return;
  currentGame.timeLimitMinutes.store(static_cast<std::uint8_t>(ownTimeLimit));
  ownTimeLimit = -1;
}

Settings currentSettings() {
  Settings s;
  s.level = currentGame.level.load();
  s.timeLimitMinutes = ownTimeLimit >= 0 ? ownTimeLimit : currentGame.timeLimitMinutes.load();
  s.showMoves = windowState.view.showMoves.load();
  s.searchInfo = searchInfoShown() ? 1 : 0;
  s.animationSpeed = windowState.view.animationSpeed.load();
  s.tableSizeIndex = tableSizeIndex(gameEngine());
  s.openingsMode = gameSearchSettings.openingsMode.load();
  s.brain = currentGame.brain.load();
  s.pauseTenths = currentGame.pauseTenths.load();
  s.pauseOnlyOnPass = currentGame.pauseOnlyOnPass.load() ? 1 : 0;
  copyText(s.defaultServerAddress, sizeof s.defaultServerAddress, defaultServerAddressText);
  copyText(s.defaultName, sizeof s.defaultName, currentGame.defaultName);
  return s;
}

void applySettings(const Settings& s) {
  applyLevel(s.level);
  currentGame.timeLimitMinutes.store(static_cast<std::uint8_t>(s.timeLimitMinutes));
  // A limit kept aside is dropped, or a later restoreOwnTimeLimit would overwrite the value just
  // set.
  ownTimeLimit = -1;
  windowState.view.showMoves.store(s.showMoves);
  setSearchInfoShown(s.searchInfo != 0);
  windowState.view.animationSpeed.store(s.animationSpeed);
  setTableSizeIndex(gameEngine(), s.tableSizeIndex);
  gameSearchSettings.openingsMode = s.openingsMode;
  currentGame.brain.store(s.brain);
  currentGame.pauseTenths.store(s.pauseTenths);
  currentGame.pauseOnlyOnPass.store(s.pauseOnlyOnPass != 0);
  setDefaultServerAddress(s.defaultServerAddress);
  copyText(currentGame.defaultName, DEFAULT_NAME_BYTES, s.defaultName);
  // This copy and the next take the default address and default name as the lines above have just
  // set them, so they must come after those.
  copyText(serverAddressText, sizeof serverAddressText, defaultServerAddressText);
  copyText(currentGame.humanName, NAME_BYTES, currentGame.defaultName);
}

void readSettings(const char* path) {
  serverAddressText[0] = 0;
  Settings s;
  int result = readSettingsFile(path, s);
  // Nothing is applied in this case, and the server address stays empty.
  if (result == 0) return;
  if (result == SETTINGS_REJECTED_FIELDS)
    std::fprintf(stderr, "%s: some values are out of range; the built-in ones are used for them\n", path);
  applySettings(s);
}

bool writeSettings(const char* path) {
  if (writeSettingsFile(path, currentSettings())) return true;
  // the old file is kept whole; the user learns that the new values were not stored
  char text[320];
  std::snprintf(text, sizeof text, "Cannot write the settings file %s: the settings are not saved.", path);
  writeStatus(text, false);
  std::fprintf(stderr, "%s\n", text);
  return false;
}

}  // namespace corvo
