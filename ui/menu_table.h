#pragma once
// The menu bar "CorvoMenu" as one table: a title row opens a menu, the rows after it are its items.
enum class MenuRow { Title, Item, Separator };

struct MenuEntry {
  MenuRow kind;
  const char* text;  // "&" marks the access key
  int command;
};

const MenuEntry* menuTable();
int menuTableSize();

// The item text of a command, nullptr when no item carries it.
const char* menuText(int command);

// Enabling sets: network-only items are grayed in local play, local-only items in network play.
extern const int NET_ONLY_COMMANDS[6];
extern const int LOCAL_ONLY_COMMANDS[20];
