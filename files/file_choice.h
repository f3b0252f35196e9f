#pragma once
// The File menu's two dialogs: saved games and text transcripts. The working directory is restored
// afterwards (the platform layer sees to it), so the data files keep being found.
#include "platform/window.h"

constexpr int FILE_PATH_CHARS = 260;

// 1 when the user chose a file; its path is in path (FILE_PATH_CHARS bytes).
int chooseGameFile(Window owner, bool save, char* path);
int chooseTranscriptFile(Window owner, bool save, char* path);
