#pragma once

namespace corvo {
// A detached worker thread. Returns false when the system could not start it.
bool startDetachedThread(void (*entry)(void*), void* argument);

}  // namespace corvo
