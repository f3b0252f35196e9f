#pragma once
// Runs corvo as a child process in a folder, with a time bound, and what it printed.
#include <string>
#include <vector>

struct SweepRun {
  int status = -1;        // exit status; -1 when it did not exit
  int signal = 0;         // the signal that ended it, if any
  bool timedOut = false;  // killed after the bound
  std::string out, err;
};

// program with arguments (argv[0] is the program's path), in folder, killed after timeoutMs.
SweepRun runInFolder(const std::vector<std::string>& argv, const std::string& folder, int timeoutMs);

// Whole files as bytes; "" when missing.
std::string readFileBytes(const std::string& path);
bool writeFileBytes(const std::string& path, const std::string& bytes);
