/*
 * Works out the per-user data folder and fills it from the shipped files. seedWorkingFolder takes
 * a destination and an ordered list of sources, the forms in which userWorkingFolder and
 * dataFolderCandidates return them. An empty destination means that no user folder could be
 * determined.
 */
#include "ui/working_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace corvo {

namespace fs = std::filesystem;

#ifndef CORVO_INSTALL_DATA_DIR
#define CORVO_INSTALL_DATA_DIR ""
#endif
#ifndef CORVO_SOURCE_DATA_DIR
#define CORVO_SOURCE_DATA_DIR ""
#endif

std::string userWorkingFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "corvalith3").string();
  const char* home = std::getenv("HOME");
  if (home && home[0]) return (fs::path(home) / ".local" / "share" / "corvalith3").string();
  return {};
}

std::vector<std::string> dataFolderCandidates(const std::string& programPath) {
  std::vector<std::string> folders;
  if (!programPath.empty()) {
    // Two levels up from the program: /usr/bin/corvo leads to /usr/share/corvalith3.
    fs::path bin = fs::path(programPath).parent_path();
    folders.push_back((bin.parent_path() / "share" / "corvalith3").string());
  }
  if (CORVO_INSTALL_DATA_DIR[0]) folders.emplace_back(CORVO_INSTALL_DATA_DIR);
  if (CORVO_SOURCE_DATA_DIR[0]) folders.emplace_back(CORVO_SOURCE_DATA_DIR);
  return folders;
}

int seedWorkingFolder(const std::string& folder, const std::vector<std::string>& dataFolders) {
  std::error_code error;
  fs::create_directories(folder, error);
  // Judged by the result and not by the error of create_directories, so a folder that already
  // exists is accepted.
  if (!fs::is_directory(folder, error)) return -1;
  for (const std::string& source : dataFolders) {
    if (!fs::is_directory(source, error)) continue;
    int copied = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(source, error)) {
      if (!entry.is_regular_file(error)) continue;
      fs::path target = fs::path(folder) / entry.path().filename();
      if (fs::exists(target, error)) continue;
      // A file that cannot be copied is passed over and not counted; the loop goes on with the
      // others.
      if (!fs::copy_file(entry.path(), target, fs::copy_options::skip_existing, error)) continue;
      // Installed files are often read-only; the program rewrites some of them (the opening book).
      fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
      ++copied;
    }
    // The first existing source ends the search even when nothing was copied from it, so one call
    // does not mix files from two data folders.
    return copied;
  }
  return 0;
}

}  // namespace corvo
