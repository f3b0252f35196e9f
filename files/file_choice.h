#pragma once
// The File menu's two dialogs: saved games and text transcripts. The working directory is restored
// afterwards (the platform layer sees to it), so the data files keep being found. The dialogs open in
// the folder of the file last chosen, remembered across runs in DIALOG_FOLDER_FILE beside the settings
// (the user's documents folder before the first choice); open dialogs also offer "All files", and a
// name saved without an extension gets the filter's.
#include "platform/window.h"

namespace corvo {

constexpr int FILE_PATH_CHARS = 260;
constexpr const char* DIALOG_FOLDER_FILE = "dialogfolder.txt";

// True when the user chose a file; its path is in path (FILE_PATH_CHARS bytes).
bool chooseGameFile(Window owner, bool save, char* path);
bool chooseTranscriptFile(Window owner, bool save, char* path);

}  // namespace corvo
