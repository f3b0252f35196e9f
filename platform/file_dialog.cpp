#include "platform/file_dialog.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/window_system.h"

namespace corvo {

namespace {
// The extension of a "*.ext" pattern, with its dot; empty for any other pattern.
std::string patternExtension(const char* pattern) {
  if (!pattern || pattern[0] != '*' || pattern[1] != '.' || !pattern[2] || std::strpbrk(pattern + 2, "*?;. "))
    return "";
  return pattern + 1;
}

void addMissingExtension(const FileDialogRequest& request, std::string& chosen) {
  const std::string extension = patternExtension(request.filterPattern);
  const std::size_t slash = chosen.find_last_of('/');
  const std::string name = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
  if (!extension.empty() && !name.empty() && name.find('.') == std::string::npos) chosen += extension;
}
}  // namespace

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
  if (ok && request.save) addMissingExtension(request, chosen);
  // A path cut short would name another file: refuse it instead.
  if (!ok || chosen.empty() || chosen.size() > static_cast<std::size_t>(capacity - 1)) return false;
  std::size_t n = chosen.size();
  std::memcpy(path, chosen.data(), n);
  path[n] = 0;
  return true;
}

}  // namespace corvo
