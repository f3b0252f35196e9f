#pragma once
// The open and save dialogs. The working directory is remembered before the dialog and restored after
// it, so the data files keep being found where the program started.
#include "platform/window.h"

namespace corvo {

struct FileDialogRequest {
  Window owner;
  bool save;
  const char* filterName;     // "Corvalith Othello (*.cv3)"
  const char* filterPattern;  // "*.cv3"
  const char* initialName;    // "*.cv3"
  const char* startFolder = nullptr;  // where the dialog opens; nullptr: the user's documents folder
  bool allFiles = false;              // also offer "All files" (open dialogs)
};

// True when the user chose a file; its path goes to path. A path longer than capacity - 1 counts as
// no choice, since a cut path would name another file. A name typed into a save dialog without an
// extension gets the filter's ("*.cv3" adds ".cv3"), so that the open dialog's filter lists it.
bool chooseFile(const FileDialogRequest& request, char* path, int capacity);

}  // namespace corvo
