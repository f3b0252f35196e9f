#pragma once
// Runs a shell command and keeps what it printed, for the tests that check installed files and packages.
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct Shell {
  int status;          // exit status, -1 when it did not exit normally
  std::string output;  // standard output and error together
};

inline Shell shell(const std::string& command) {
  Shell result{-1, {}};
  if (std::FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return result;
}

inline bool have(const char* tool) { return shell(std::string("command -v ") + tool + " >/dev/null").status == 0; }
