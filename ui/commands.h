#pragma once
// The command handler of the menu bar: dispatch and enabling read the action table (ui/menu_table.h).
#include "platform/window.h"

namespace corvo {

// Runs the command; owner is the parent of its dialogs and the clipboard's owner. Unknown numbers do
// nothing.
void handleCommand(int command, Window owner);

// True when some row of the command table takes the number.
bool isKnownCommand(int command);

// The two enabling states of the menus.
void menusForLocalPlay();
void menusForNetPlay();

// Sets every check mark that reflects a setting (start-up, after the settings are read).
void checkMenusFromSettings();

// The time-limit item of the limit in force is the one checked (a net game sets its own limit).
void showTimeLimitInForce();

// Clears first..last and checks the chosen item.
void checkOnly(int first, int last, int chosen);

// The status text of commands whose work is not part of this build.
constexpr const char* NOT_AVAILABLE_TEXT = "Not available yet.";

}  // namespace corvo
