#include "platform/file_dialog.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/window_system.h"

bool chooseFile(const FileDialogRequest& request, char* path, int capacity) {
  if (!path || capacity <= 0) return false;
  path[0] = 0;
  if (!windowSystem()) return false;
  // Browsing must not move the program away from its data files.
  char here[PATH_MAX];
  bool remembered = getcwd(here, sizeof here) != nullptr;
  std::string chosen;
  bool ok = windowSystem()->chooseFile(request, chosen);
  if (remembered && chdir(here) != 0) {
    // Nothing better to do: the folder vanished while the dialog was open.
  }
  // A path cut short would name another file: refuse it instead.
  if (!ok || chosen.empty() || chosen.size() > static_cast<std::size_t>(capacity - 1)) return false;
  std::size_t n = chosen.size();
  std::memcpy(path, chosen.data(), n);
  path[n] = 0;
  return true;
}
