#pragma once
// Runs the built corvo program as a user would, for the tests of its subcommands.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

struct CorvoRun {
  int status;  // exit status, -1 when it did not exit normally
  std::string out;
  std::string err;
};

// arguments are passed through the shell as they stand; the current directory is kept. shellPrefix
// runs before corvo in the same shell ("ulimit -f 0; ").
inline CorvoRun runCorvo(const std::string& arguments, const std::string& shellPrefix = "") {
  static int calls = 0;
  const std::string errFile = std::string(CORVO_BINARY_DIR) + "/corvo-run-" + std::to_string(::getpid()) + "-" +
                              std::to_string(++calls) + ".err";
  const std::string command =
      shellPrefix + std::string(CORVO_BINARY_DIR) + "/app/corvo/corvo " + arguments + " 2>'" + errFile + "'";
  CorvoRun run{-1, {}, {}};
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  if (std::FILE* f = std::fopen(errFile.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, f)) run.err += buffer;
    std::fclose(f);
  }
  std::remove(errFile.c_str());
  return run;
}
