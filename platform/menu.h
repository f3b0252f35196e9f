#pragma once
// The menu bar, built from one table. A MENU_POPUP row opens a menu (on the bar at the outermost
// level, a submenu inside another), MENU_END closes the innermost open one. Texts mark the access key
// with "&". A command number may stand in several places; checking or enabling it touches them all.
#include "platform/window.h"

namespace corvo {

enum MenuRowKind : int { MENU_ITEM, MENU_SEPARATOR, MENU_POPUP, MENU_END };

enum : int {
  MENU_CHECKED = 1,
  MENU_GRAYED = 2,
};

struct MenuItem {
  MenuRowKind kind;
  const char* text;  // nullptr for separators and ends
  int command;       // 0 for popups, separators and ends
  int flags;         // MENU_CHECKED, MENU_GRAYED: the initial state
};

// Returns false when the command is not in the window's menu.
bool checkMenuItem(Window window, int command, bool checked);
bool enableMenuItem(Window window, int command, bool enabled);
bool isMenuItemChecked(Window window, int command);
bool isMenuItemEnabled(Window window, int command);
bool hasMenuItem(Window window, int command);
// The text as the table gives it ("&" included); nullptr when absent.
const char* menuItemText(Window window, int command);

// The user chose an item: MSG_COMMAND with the number, if the item exists and is enabled.
// Backends call this; tests call it through the headless backend.
bool chooseMenuItem(Window window, int command);

}  // namespace corvo
