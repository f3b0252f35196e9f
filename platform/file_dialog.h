#pragma once
// The open and save dialogs. The working directory is remembered before the dialog and restored after
// it, so the data files keep being found where the program started.
#include "platform/window.h"

struct FileDialogRequest {
  Window owner;
  bool save;
  const char* filterName;     // "Corvalith Othello (*.cv3)"
  const char* filterPattern;  // "*.cv3"
  const char* initialName;    // "*.cv3"
};

// True when the user chose a file; its path goes to path. A path longer than capacity - 1 counts as
// no choice, since a cut path would name another file.
bool chooseFile(const FileDialogRequest& request, char* path, int capacity);
