#include "files/file_choice.h"

#include "platform/file_dialog.h"

int chooseGameFile(Window owner, bool save, char* path) {
  FileDialogRequest request{owner, save, "Corvalith Othello (*.cv3)", "*.cv3", "*.cv3"};
  return chooseFile(request, path, FILE_PATH_CHARS) ? 1 : 0;
}

int chooseTranscriptFile(Window owner, bool save, char* path) {
  FileDialogRequest request{owner, save, "Text Transcript", "*.txt", "*.txt"};
  return chooseFile(request, path, FILE_PATH_CHARS) ? 1 : 0;
}
