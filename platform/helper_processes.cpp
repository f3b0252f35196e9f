#include "platform/helper_processes.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace corvo {

namespace {
pid_t helpers[MAX_HELPER_PROCESSES];
int helperCount = 0;

[[noreturn]] void becomeHelper(pid_t parent, int index, void (*body)(int)) {
  // SIGKILL: a helper only feeds its parent, so there is nothing to finish when the parent is gone
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(0);
  // the signals stay as the parent has them: Ctrl-C ends the helpers as it ends the parent, and a
  // parent that ignores it keeps its helpers too
  body(index);
  // _exit: the parent's stdio buffers and exit handlers are the parent's business
  ::_exit(0);
}
}  // namespace

int startHelpers(int count, void (*body)(int index)) {
  const pid_t parent = ::getpid();
  int started = 0;
  while (started < count && helperCount < MAX_HELPER_PROCESSES) {
    const pid_t pid = ::fork();
    if (pid < 0) break;
    if (pid == 0) becomeHelper(parent, started + 1, body);
    helpers[helperCount++] = pid;
    ++started;
  }
  return started;
}

void stopHelpers() {
  for (int i = 0; i < helperCount; ++i) ::kill(helpers[i], SIGKILL);
  for (int i = 0; i < helperCount; ++i) {
    while (::waitpid(helpers[i], nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  helperCount = 0;
}

int runningHelpers() { return helperCount; }

int helperProcessId(int i) { return i >= 0 && i < helperCount ? helpers[i] : -1; }

}  // namespace corvo
