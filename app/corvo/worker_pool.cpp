/*
 * Spreads fixed-size tasks over child processes that execute this same program, and supplies the
 * loop those children run. Each child has two pipes: the parent writes tasks into one and polls
 * the other, and each batch of whole results frees room for new tasks. Closing a child's input is
 * the normal way to end it; the end of its output tells the parent that it is gone. Callers run
 * catchInterrupts before runWorkers, so that a write to a dead child returns an error instead of
 * raising a fatal SIGPIPE.
 */
#include "app/corvo/worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/corvo/engine_session.h"
#include "game/current_game.h"

std::atomic<int> interrupted{0};

namespace {
// The second task waits in the pipe, so a worker can go on without waiting for the parent.
constexpr int OUTSTANDING = 2;  // tasks a worker holds: the one it works on and the next

// Does nothing but set flags, because a signal can arrive in the middle of an allocation or a
// print.
void onInterrupt(int) {
  interrupted.store(1);
  currentGame.stopRequested.store(1);
}

// −1 marks a worker that did not start or a pipe end already closed. outstanding counts tasks
// written but not yet answered, and pending holds the bytes of a result still incomplete.
struct Worker {
  pid_t pid = -1;
  int toChild = -1;
  int fromChild = -1;
  int outstanding = 0;
  std::vector<std::uint8_t> pending;
};

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool startWorker(Worker& w, const std::vector<std::string>& args) {
  int in[2], out[2];
  // Close-on-exec keeps later workers from inheriting the parent's ends of these pipes; a stray
  // copy of a write end would hide the end of input from its worker. dup2 clears the flag on the
  // child's standard streams.
  if (::pipe2(in, O_CLOEXEC) != 0) return false;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]), ::close(in[1]);
    return false;
  }
  std::vector<char*> argv;
  std::string self = "corvo";
  argv.push_back(self.data());
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The argument array is complete before the fork, so the child needs no allocation. The parent
  // then closes the child's ends, without which fromChild would never report its end.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::execv("/proc/self/exe", argv.data());
    // Skips exit handlers and stdio buffers copied from the parent.
    std::_Exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  if (pid < 0) {
    ::close(in[1]), ::close(out[0]);
    return false;
  }
  w.pid = pid;
  w.toChild = in[1];
  w.fromChild = out[0];
  return true;
}

void closeInput(Worker& w) {
  if (w.toChild >= 0) ::close(w.toChild);
  w.toChild = -1;
}

// Tops the worker up with tasks; closes its input when none are left and it holds none.
void feed(Worker& w, const WorkerTasks& t, bool& exhausted, bool stopping) {
  std::vector<std::uint8_t> task(static_cast<std::size_t>(t.taskBytes));
  while (!stopping && !exhausted && w.toChild >= 0 && w.outstanding < OUTSTANDING) {
    if (!t.next(t.context, task.data())) {
      exhausted = true;
      break;
    }
    if (!writeAll(w.toChild, task.data(), task.size())) {
      closeInput(w);
      return;
    }
    ++w.outstanding;
  }
  if ((exhausted || stopping) && w.outstanding == 0) closeInput(w);
}

// Reads what the worker sent and delivers whole results; false at its end.
bool drain(Worker& w, const WorkerTasks& t) {
  std::uint8_t buffer[65536];
  const ssize_t n = ::read(w.fromChild, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) return false;
  w.pending.insert(w.pending.end(), buffer, buffer + n);
  std::size_t used = 0;
  const auto size = static_cast<std::size_t>(t.resultBytes);
  // With 24-byte results and 60 bytes pending, two are delivered and 12 bytes wait for the next
  // read.
  while (w.pending.size() - used >= size) {
    t.done(t.context, w.pending.data() + used);
    used += size;
    --w.outstanding;
  }
  w.pending.erase(w.pending.begin(), w.pending.begin() + static_cast<std::ptrdiff_t>(used));
  return true;
}
}  // namespace

void catchInterrupts() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

int availableCores() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
  const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

WorkerOutcome runWorkers(int jobs, const std::vector<std::string>& args, const WorkerTasks& t) {
  std::vector<Worker> workers(static_cast<std::size_t>(jobs));
  bool failed = false, exhausted = false;
  // The call stands left of ||, so every worker is tried even after a failure; those that did
  // start then get no task, only a closed input.
  for (Worker& w : workers) failed = !startWorker(w, args) || failed;
  int open = 0;
  for (Worker& w : workers) open += w.pid > 0;
  bool stopping = failed;
  for (Worker& w : workers) feed(w, t, exhausted, stopping);
  while (open > 0) {
    if (interrupted.load() && !stopping) {
      stopping = true;
      for (Worker& w : workers) {
        closeInput(w);
        // The pid test matters: kill with −1 would signal every process it may reach. Ended
        // workers are not reaped until after the loop, so their pids cannot have been reused.
        if (w.pid > 0) ::kill(w.pid, SIGTERM);
      }
    }
    std::vector<pollfd> fds;
    std::vector<Worker*> owners;
    for (Worker& w : workers) {
      if (w.fromChild < 0) continue;
      fds.push_back({w.fromChild, POLLIN, 0});
      owners.push_back(&w);
    }
    // The timeout also bounds the delay when a signal lands just before poll.
    const int ready = ::poll(fds.data(), fds.size(), 250);
    if (t.tick) t.tick(t.context);
    if (ready <= 0) continue;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      Worker& w = *owners[i];
      if (drain(w, t)) {
        feed(w, t, exhausted, stopping);
        continue;
      }
      // The worker ended: on purpose once its input closed and it answered everything, else it failed.
      if (w.outstanding > 0 && !stopping) {
        failed = stopping = true;
        for (Worker& other : workers) closeInput(other);
      }
      ::close(w.fromChild);
      w.fromChild = -1;
      closeInput(w);
      --open;
    }
  }
  // Exit codes count only without an interrupt, since SIGTERM itself ends workers abnormally.
  for (Worker& w : workers) {
    int status = 0;
    if (w.pid > 0 && ::waitpid(w.pid, &status, 0) == w.pid && !interrupted.load())
      failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  }
  if (failed) return WORKERS_FAILED;
  return interrupted.load() ? WORKERS_INTERRUPTED : WORKERS_DONE;
}

int serveTasks(int taskBytes, int resultBytes, bool (*work)(const std::uint8_t*, std::uint8_t*)) {
  std::vector<std::uint8_t> task(static_cast<std::size_t>(taskBytes)), result(static_cast<std::size_t>(resultBytes));
  while (std::fread(task.data(), 1, task.size(), stdin) == task.size()) {
    if (!work(task.data(), result.data())) return 1;
    // Output to a pipe is fully buffered; without the flush the parent could wait for a result
    // that never leaves this process.
    if (std::fwrite(result.data(), 1, result.size(), stdout) != result.size() || std::fflush(stdout) != 0) return 1;
  }
  return 0;
}

void startWorkerEngine(int tableSizeIndex) {
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && quiet >= 0) ::dup2(quiet, STDERR_FILENO);
  startEngineSession(tableSizeIndex);
  // Flushed before the real stream returns, so no buffered start-up text slips through.
  std::fflush(stderr);
  if (saved >= 0) ::dup2(saved, STDERR_FILENO), ::close(saved);
  if (quiet >= 0) ::close(quiet);
}

