/*
 * Runs corvo nboard as a child process in its own temporary folder and talks to it through two
 * pipes. Output collects in pending_ and is handed out one line at a time, so bytes past a line
 * feed wait for the next read. pid_ and toChild_ return to -1 once the child is reaped or its
 * input closed, which lets the destructor follow either call.
 */
#include "tests/corvo/nboard_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace {
// The limit holds for each wait for bytes, so a line that arrives in pieces restarts it.
constexpr int LINE_TIMEOUT_MS = 60000;
}

NboardProcess::NboardProcess(const std::function<void(const std::string& folder)>& prepare) {
  std::string templ = (std::filesystem::temp_directory_path() / "corvo-nboard-XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
  folder_ = templ;
  if (prepare) prepare(folder_);
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) {
    ADD_FAILURE() << "no pipes";
    return;
  }
  // Without this, writing to an engine that has ended would kill the whole test program. Now write
  // returns -1 and sendPartial reports a failure.
  std::signal(SIGPIPE, SIG_IGN);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    // kept, so that a sanitizer report of the engine fails the test that caused it
    const int errors = open((folder_ + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (errors >= 0) dup2(errors, STDERR_FILENO);
    // If the child kept its own copy of the write end, it would never see the end of its input.
    close(in[1]);
    close(out[0]);
    if (chdir(folder_.c_str()) != 0) _exit(127);
    const std::string program = std::string(CORVO_BINARY_DIR) + "/app/corvo/corvo";
    execl(program.c_str(), program.c_str(), "nboard", static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and buffered output copied from
    // the test program.
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  toChild_ = in[1];
  fromChild_ = out[0];
}

NboardProcess::~NboardProcess() {
  closeInput();
  // After wait() pid_ is -1, so no signal goes to a number the system may have reused. Reaping the
  // child first also means stderr.txt is finished before it is read.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (fromChild_ >= 0) close(fromChild_);
  std::string errors;
  if (std::FILE* f = std::fopen((folder_ + "/stderr.txt").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) errors.append(buffer, n);
    std::fclose(f);
  }
  EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void NboardProcess::send(const std::string& line) { sendPartial(line + "\n"); }

void NboardProcess::sendPartial(const std::string& text) {
  ASSERT_EQ(write(toChild_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

bool NboardProcess::readLine(std::string& line) {
  while (true) {
    const std::size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return true;
    }
    pollfd p{fromChild_, POLLIN, 0};
    if (poll(&p, 1, LINE_TIMEOUT_MS) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(fromChild_, buffer, sizeof buffer);
    // 0 is the end of output. A last line without its line feed stays in pending_ and is not
    // returned.
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

std::vector<std::string> NboardProcess::readUntil(const std::string& prefix) {
  std::vector<std::string> lines;
  std::string line;
  while (readLine(line)) {
    lines.push_back(line);
    if (line.rfind(prefix, 0) == 0) return lines;
  }
  ADD_FAILURE() << "no line starting with '" << prefix << "'";
  return {};
}

void NboardProcess::closeInput() {
  if (toChild_ >= 0) close(toChild_);
  // Makes a second call harmless, as the destructor calls this again and the number may by then
  // belong to another file.
  toChild_ = -1;
}

int NboardProcess::wait() {
  int status = 0;
  if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
