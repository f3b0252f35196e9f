#pragma once
// Work that may block for long (a host name lookup) off the window thread, with its end reported the
// way sockets report: the job runs on a thread of its own and a socket becomes readable when it has
// ended. The thread touches nothing of the window layer, so a job still running when the program
// ends, or one abandoned, does no harm.
#include "platform/socket.h"

namespace corvo {

// Runs job(argument) on a new thread. Register the returned socket for SOCKET_EVENT_READ and close
// it once the job's end is reported; closing it before abandons the job (it runs on unheard).
// NO_SOCKET when no thread could be started: the job did not run.
Socket startSocketJob(void (*job)(void*), void* argument);

}  // namespace corvo
