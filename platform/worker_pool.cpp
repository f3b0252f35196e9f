#include "platform/worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace corvo {

std::atomic<int> interrupted{0};

namespace {
// The shell's status for a program that could not be run.
constexpr int EXEC_FAILED_STATUS = 127;
void (*interruptHook)() = nullptr;

void onInterrupt(int) {
  interrupted.store(1);
  if (interruptHook) interruptHook();
}

struct Worker {
  pid_t pid = -1;
  int toChild = -1;
  int fromChild = -1;
  int outstanding = 0;
  std::vector<std::uint8_t> pending;
};

// How the workers come to be: args run this program again, else body runs in a forked copy.
struct WorkerStart {
  const std::vector<std::string>* args;
  const WorkerBody* body;
  pid_t parent;
  struct sigaction brokenPipe;  // SIGPIPE as the caller had it: a forked body gets it back
};

// Whole size bytes written or read, or false at the end of the input (a torn task counts as the end)
// or a closed output.
bool transferAll(int fd, std::uint8_t* bytes, std::size_t size, bool writing) {
  while (size > 0) {
    const ssize_t n = writing ? ::write(fd, bytes, size) : ::read(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
  return transferAll(fd, const_cast<std::uint8_t*>(bytes), size, true);
}
bool readAll(int fd, std::uint8_t* bytes, std::size_t size) { return transferAll(fd, bytes, size, false); }

// In the new worker, before it runs anything of its own.
void becomeWorker(const WorkerStart& start) {
  // A parent that is gone stops its workers too (what they wrote to files so far stays there).
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != start.parent) std::_Exit(5);
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
}

[[noreturn]] void runBody(const WorkerStart& start, int index, int in, int out, const std::vector<Worker>& others) {
  // The other workers' pipes stay open in a forked copy; closed here, each worker sees its own input end.
  for (const Worker& w : others) {
    if (w.toChild >= 0) ::close(w.toChild);
    if (w.fromChild >= 0) ::close(w.fromChild);
  }
  ::sigaction(SIGPIPE, &start.brokenPipe, nullptr);
  ::_exit((*start.body)(index, in, out));
}

[[noreturn]] void execSelf(const std::vector<std::string>& args, int in, int out) {
  std::vector<char*> argv;
  std::string self = "corvo";
  argv.push_back(self.data());
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::dup2(in, STDIN_FILENO);
  ::dup2(out, STDOUT_FILENO);
  ::execv("/proc/self/exe", argv.data());
  std::_Exit(EXEC_FAILED_STATUS);
}

bool startWorker(std::vector<Worker>& workers, int index, const WorkerStart& start) {
  Worker& w = workers[static_cast<std::size_t>(index)];
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return false;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]), ::close(in[1]);
    return false;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    becomeWorker(start);
    ::close(in[1]);
    ::close(out[0]);
    if (start.body) runBody(start, index, in[0], out[1], workers);
    execSelf(*start.args, in[0], out[1]);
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
  stopping = stopping || interrupted.load();  // also a stop that came while the results were read
  std::vector<std::uint8_t> task(static_cast<std::size_t>(t.taskBytes));
  const int held = std::max(1, t.held);
  while (!stopping && !exhausted && w.toChild >= 0 && w.outstanding < held) {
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
  while (w.pending.size() - used >= size) {
    t.done(t.context, w.pending.data() + used);
    used += size;
    --w.outstanding;
  }
  w.pending.erase(w.pending.begin(), w.pending.begin() + static_cast<std::ptrdiff_t>(used));
  return true;
}

WorkerOutcome run(int jobs, const WorkerStart& start, const WorkerTasks& t, std::string* why) {
  std::vector<Worker> workers(static_cast<std::size_t>(std::max(jobs, 0)));
  bool failed = false, exhausted = false;
  std::string failure;
  // The workers' copies of the standard streams start empty: nothing buffered is written twice.
  std::fflush(nullptr);
  for (int i = 0; i < jobs && !failed; ++i) failed = !startWorker(workers, i, start);
  if (failed) failure = "cannot start a worker process";
  int open = 0;
  for (Worker& w : workers) open += w.pid > 0;
  bool stopping = failed;
  for (Worker& w : workers) feed(w, t, exhausted, stopping);
  while (open > 0) {
    if (interrupted.load() && !stopping) {
      stopping = true;
      for (Worker& w : workers) {
        closeInput(w);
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
      // A Ctrl-C reaches the workers too: one that it ended may be seen before the loop saw the stop.
      if (w.outstanding > 0 && !stopping && !interrupted.load()) {
        failed = stopping = true;
        for (Worker& other : workers) closeInput(other);
      }
      ::close(w.fromChild);
      w.fromChild = -1;
      closeInput(w);
      --open;
    }
  }
  for (Worker& w : workers) {
    int status = 0;
    if (w.pid > 0 && ::waitpid(w.pid, &status, 0) == w.pid && !interrupted.load())
      failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  }
  if (failed) {
    if (why) *why = failure.empty() ? "a worker process stopped before its work was done" : failure;
    return WORKERS_FAILED;
  }
  return interrupted.load() ? WORKERS_INTERRUPTED : WORKERS_DONE;
}

// A worker that ends while it is handed a task must not end the parent: writes to it just fail.
WorkerOutcome runIgnoringBrokenPipes(int jobs, WorkerStart start, const WorkerTasks& t, std::string* why) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &start.brokenPipe);
  start.parent = ::getpid();
  const WorkerOutcome outcome = run(jobs, start, t, why);
  ::sigaction(SIGPIPE, &start.brokenPipe, nullptr);
  return outcome;
}
}  // namespace

void catchInterrupts(void (*alsoOnInterrupt)()) {
  interruptHook = alsoOnInterrupt;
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

int defaultJobs() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::max(1, cores - 4);
}

WorkerOutcome runWorkers(int jobs, const std::vector<std::string>& args, const WorkerTasks& tasks, std::string* why) {
  return runIgnoringBrokenPipes(jobs, WorkerStart{&args, nullptr, 0, {}}, tasks, why);
}

WorkerOutcome runWorkers(int jobs, const WorkerBody& body, const WorkerTasks& tasks, std::string* why) {
  return runIgnoringBrokenPipes(jobs, WorkerStart{nullptr, &body, 0, {}}, tasks, why);
}

bool NumberedTasks::handOut(std::uint8_t* task) {
  if (next >= end) return false;
  const std::int32_t number = next++;
  std::memcpy(task, &number, sizeof number);
  return true;
}

int serveTasks(int taskBytes, int resultBytes, const std::function<bool(const std::uint8_t*, std::uint8_t*)>& work,
               int in, int out) {
  std::vector<std::uint8_t> task(static_cast<std::size_t>(taskBytes)), result(static_cast<std::size_t>(resultBytes));
  while (readAll(in, task.data(), task.size())) {
    if (!work(task.data(), result.data())) return 1;
    if (!writeAll(out, result.data(), result.size())) return 1;
  }
  return 0;
}

}  // namespace corvo
