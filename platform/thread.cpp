/*
 * Starts a function on a detached std::thread and turns a failed start into false.
 */
#include "platform/thread.h"

#include <system_error>
#include <thread>

namespace corvo {

bool startDetachedThread(void (*entry)(void*), void* argument) {
  try {
    std::thread(entry, argument).detach();
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

}  // namespace corvo
