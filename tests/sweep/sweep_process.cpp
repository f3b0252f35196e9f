/*
 * Starts a program in a child process, waits for it under a time bound and collects its exit and
 * its output. The output goes to two files in the folder, read once the child has ended, so a
 * child that prints a lot cannot block on a full pipe. Runs sharing a folder reuse those files and
 * must therefore follow one another.
 */
#include "tests/sweep/sweep_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

std::string readFileBytes(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "";
  std::string out;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  std::fclose(f);
  return out;
}

bool writeFileBytes(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that the file is closed even after a short write; it can also report an
  // error that shows up when buffered bytes are flushed.
  return std::fclose(f) == 0 && ok;
}

SweepRun runInFolder(const std::vector<std::string>& argv, const std::string& folder, int timeoutMs) {
  const std::string outPath = folder + "/.sweep-out", errPath = folder + "/.sweep-err";
  SweepRun run;
  const pid_t child = fork();
  if (child < 0) return run;
  if (child == 0) {
    // _exit leaves the child without running the parent's exit handlers or flushing its copied
    // stdio buffers. Status 127 then shows up in runFault as a fault.
    if (chdir(folder.c_str()) != 0) _exit(127);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0) _exit(127);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  // Polls every 2 ms, counting the pauses rather than reading a clock. With a bound of 10, the
  // kill comes on the sixth pass.
  for (int waited = 0;; waited += 2) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    // The flag keeps the kill to one; the loop then goes on until waitpid has collected the child.
    if (waited >= timeoutMs && !run.timedOut) {
      run.timedOut = true;
      kill(child, SIGKILL);
    }
    const timespec pause{0, 2000000};
    nanosleep(&pause, nullptr);
  }
  // After a signal, status keeps its initial -1 and signal is set instead.
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.out = readFileBytes(outPath);
  run.err = readFileBytes(errPath);
  return run;
}
