#pragma once
// The one action table: every command the window knows, with its menu text, its handler and when it
// is enabled, in the order of the menu bar "CorvoMenu". A title row opens a menu and the item rows
// after it are its items; message rows are commands that no item carries (they arrive only as
// command messages). The menu bar, the command dispatch and the menu enabling all read these rows.
#include "ui/command_handlers.h"

namespace corvo {

enum class MenuRow { Title, Item, Separator, Message };

// The enabling states of the menus: an item of a local-only row is grayed in network play, one of a
// network-only row in local play; the other rows are never grayed.
enum class EnabledWhen { Always, LocalPlay, NetPlay };

struct MenuEntry {
  MenuRow kind;
  const char* text;  // "&" marks the access key; empty for message rows
  int command;
  CommandHandler run;  // nullptr: the number is reserved and does nothing
  EnabledWhen enabled;
};

const MenuEntry* menuTable();
int menuTableSize();

// The first item or message row carrying the command, nullptr when none does.
const MenuEntry* findAction(int command);

// The item text of a command, nullptr when no item carries it.
const char* menuText(int command);

}  // namespace corvo
