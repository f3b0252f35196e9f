#pragma once
// The program reads and writes its data files ("defaults.dat", "bookn3.cvp", ...) in the working
// directory. For a desktop program that is a per-user folder, seeded from the installed data files.
#include <string>
#include <vector>

namespace corvo {

// $XDG_DATA_HOME/corvalith3, or ~/.local/share/corvalith3 when XDG_DATA_HOME is unset or not absolute
// (relative values are to be ignored). Empty when neither that nor HOME is known.
std::string userWorkingFolder();

// The folders that may hold the shipped data files, most specific first: next to the program
// (<prefix>/share/corvalith3 beside <prefix>/bin), the configured install folder, the source tree.
std::vector<std::string> dataFolderCandidates(const std::string& programPath);

// Creates folder (with its parents) and copies every regular file of the first existing data folder
// that the working folder does not have yet; files the user already has are never replaced.
// Returns the number of files copied, or -1 when the folder cannot be created.
int seedWorkingFolder(const std::string& folder, const std::vector<std::string>& dataFolders);

}  // namespace corvo
