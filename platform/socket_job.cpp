#include "platform/socket_job.h"

#include <sys/socket.h>
#include <unistd.h>

#include "platform/thread.h"

namespace corvo {

namespace {
struct JobRun {
  void (*job)(void*);
  void* argument;
  int signal;  // the thread's end of the pair
};

void runJob(void* raw) {
  JobRun* run = static_cast<JobRun*>(raw);
  run->job(run->argument);
  char done = 1;
  // The window may have closed its end already: no signal, and no SIGPIPE either.
  (void)::send(run->signal, &done, 1, MSG_NOSIGNAL);
  ::close(run->signal);
  delete run;
}
}  // namespace

Socket startSocketJob(void (*job)(void*), void* argument) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return NO_SOCKET;
  JobRun* run = new JobRun{job, argument, pair[1]};
  if (!startDetachedThread(runJob, run)) {
    delete run;
    ::close(pair[0]);
    ::close(pair[1]);
    return NO_SOCKET;
  }
  return pair[0];
}

}  // namespace corvo
