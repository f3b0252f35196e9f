#pragma once
// The settings between "defaults.dat" and the places that use them.
#include "ui/settings.h"

namespace corvo {

// Start-up: the server address is emptied, then the file's values (or the built-in ones) go to game
// control, the board view and the engine; the human player takes the default name. A file with values
// outside their ranges keeps the built-in values for those and says so on standard error.
void readSettings(const char* path = SETTINGS_FILE);
// The current values to the file, through a temporary file. False when it cannot be, which the
// status box (and standard error, for the exit) reports while the old file stays as it was.
bool writeSettings(const char* path = SETTINGS_FILE);

// The record as the program holds it now.
Settings currentSettings();
// Sets every setting from the record (what readSettings does after reading).
void applySettings(const Settings& settings);

// A net game brings its own time limit: the user's own is kept aside while it is in force (the
// settings store the user's own), and comes back when net mode ends.
void keepOwnTimeLimit();
void restoreOwnTimeLimit();

// Whether the search writes its progress to the status box.
bool searchInfoShown();
void setSearchInfoShown(bool shown);

// The network layer's addresses: the one to connect to and the stored default.
const char* serverAddress();
// The connect dialog's edit: at most 49 characters are kept.
void setServerAddress(const char* address);
constexpr int SERVER_ADDRESS_EDIT_CHARS = 49;
const char* defaultServerAddress();
void setDefaultServerAddress(const char* address);

}  // namespace corvo
