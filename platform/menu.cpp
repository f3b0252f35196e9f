/*
 * Reads and changes the menu rows kept in a window's record, finding them by command number. A
 * change goes to each row with the number and is then reported to the window system, while queries
 * and a user's choice go by the first such row. An unknown window or command gives false or
 * nullptr.
 */
#include "platform/menu.h"

#include "platform/dialog.h"
#include "platform/window_system.h"

namespace corvo {

namespace {
// Applies change to every item carrying the command; false when there is none.
template <typename Change>
bool forEachItem(Window window, int command, Change change) {
  WindowRecord* record = windowRecord(window);
  // Popups, separators and ends carry command 0, so 0 never counts as a match.
  if (!record || command == 0) return false;
  bool found = false;
  for (MenuRecord& item : record->menu) {
    if (item.kind == MENU_ITEM && item.command == command) {
      change(item);
      found = true;
    }
  }
  return found;
}

const MenuRecord* firstItem(Window window, int command) {
  WindowRecord* record = windowRecord(window);
  if (!record || command == 0) return nullptr;
  for (const MenuRecord& item : record->menu) {
    if (item.kind == MENU_ITEM && item.command == command) return &item;
  }
  return nullptr;
}
}  // namespace

bool checkMenuItem(Window window, int command, bool checked) {
  bool found = forEachItem(window, command, [checked](MenuRecord& item) { item.checked = checked; });
  // The backend is told once, after the last matching row has changed; with no backend installed
  // only the record changes.
  if (found && windowSystem()) windowSystem()->menuChanged(window, command);
  return found;
}

bool enableMenuItem(Window window, int command, bool enabled) {
  bool found = forEachItem(window, command, [enabled](MenuRecord& item) { item.enabled = enabled; });
  if (found && windowSystem()) windowSystem()->menuChanged(window, command);
  return found;
}

bool isMenuItemChecked(Window window, int command) {
  const MenuRecord* item = firstItem(window, command);
  return item && item->checked;
}

bool isMenuItemEnabled(Window window, int command) {
  const MenuRecord* item = firstItem(window, command);
  return item && item->enabled;
}

bool hasMenuItem(Window window, int command) { return firstItem(window, command) != nullptr; }

const char* menuItemText(Window window, int command) {
  const MenuRecord* item = firstItem(window, command);
  return item ? item->text.c_str() : nullptr;
}

bool chooseMenuItem(Window window, int command) {
  const MenuRecord* item = firstItem(window, command);
  // The first matching row's enabled flag decides, and a refused choice sends no message.
  if (!item || !item->enabled || !acceptsUserInput(window)) return false;
  sendMessage(window, MSG_COMMAND, command, command);
  return true;
}

}  // namespace corvo
