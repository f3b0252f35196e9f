/*
 * Shows the open and save dialogs for games and transcripts, and keeps the folder of the last
 * choice in a small text file between calls. Both public functions only build a request and hand
 * it to choose, which reads that folder, runs the dialog and, after a choice, writes the new
 * folder back. A cancelled dialog leaves the remembered folder as it was.
 */
#include "files/file_choice.h"

#include <cstdio>
#include <string>

#include "files/saved_game.h"
#include "platform/file_dialog.h"

namespace corvo {

namespace {
// The folder of the file last chosen, one line; missing until the first choice.
std::string rememberedFolder() {
  std::string folder;
  if (std::FILE* f = std::fopen(DIALOG_FOLDER_FILE, "r")) {
    char line[FILE_PATH_CHARS + 2];
    if (std::fgets(line, sizeof line, f)) folder = line;
    std::fclose(f);
  }
  while (!folder.empty() && (folder.back() == '\n' || folder.back() == '\r')) folder.pop_back();
  return folder;
}

void rememberFolderOf(const char* path) {
  const std::string chosen = path;
  const std::size_t slash = chosen.find_last_of('/');
  if (slash == std::string::npos) return;
  // A slash at index 0 is kept: "/a.cv3" gives "/", while "/home/a.cv3" gives "/home".
  const std::string folder = chosen.substr(0, slash == 0 ? 1 : slash) + "\n";
  writeFileAtomically(DIALOG_FOLDER_FILE, folder.data(), folder.size());
}

bool choose(FileDialogRequest request, char* path) {
  const std::string folder = rememberedFolder();
  // startFolder points into the local string, which must outlive the dialog call.
  request.startFolder = folder.empty() ? nullptr : folder.c_str();
  request.allFiles = !request.save;
  if (!chooseFile(request, path, FILE_PATH_CHARS)) return false;
  rememberFolderOf(path);
  return true;
}
}  // namespace

bool chooseGameFile(Window owner, bool save, char* path) {
  return choose(FileDialogRequest{owner, save, "Corvalith Othello (*.cv3)", "*.cv3", "*.cv3"}, path);
}

bool chooseTranscriptFile(Window owner, bool save, char* path) {
  return choose(FileDialogRequest{owner, save, "Text Transcript", "*.txt", "*.txt"}, path);
}

}  // namespace corvo
