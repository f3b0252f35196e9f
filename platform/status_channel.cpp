#include "platform/status_channel.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace corvo {

namespace {
void printSink(const char* text) {
  std::fputs(text, stdout);
  std::size_t n = std::strlen(text);
  if (n == 0 || text[n - 1] != '\n') std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::atomic<StatusSink> statusSink{printSink};
std::atomic<bool> deferredAtOnce{false};

// The deferred buffer is written by the thinking thread and read by the window's timer; a short lock
// keeps a half-copied text from ever being shown. Reports are rare, so nobody waits long.
std::mutex deferredLock;
char deferredText[DEFERRED_STATUS_CHARS + 1];
std::atomic<bool> deferredWaiting{false};
std::atomic<unsigned> textsWritten{0};
}  // namespace

void setStatusSink(StatusSink sink) { statusSink.store(sink ? sink : printSink); }

void setDeferredShownAtOnce(bool atOnce) { deferredAtOnce.store(atOnce); }

void writeStatus(const char* text, bool deferred) {
  if (!text) text = "";
  ++textsWritten;
  if (!deferred || deferredAtOnce.load()) {
    statusSink.load()(text);
    return;
  }
  std::lock_guard<std::mutex> hold(deferredLock);
  std::size_t n = std::strlen(text);
  if (n > DEFERRED_STATUS_CHARS) n = DEFERRED_STATUS_CHARS;
  std::memcpy(deferredText, text, n);
  deferredText[n] = 0;
  deferredWaiting.store(true, std::memory_order_release);
}

unsigned statusTextsWritten() { return textsWritten.load(); }

bool deferredStatusWaiting() { return deferredWaiting.load(std::memory_order_acquire); }

bool takeDeferredStatus(char* out, int capacity) {
  if (!deferredWaiting.load(std::memory_order_acquire) || capacity <= 0) return false;
  std::lock_guard<std::mutex> hold(deferredLock);
  std::size_t n = std::strlen(deferredText);
  if (n > static_cast<std::size_t>(capacity - 1)) n = static_cast<std::size_t>(capacity - 1);
  std::memcpy(out, deferredText, n);
  out[n] = 0;
  deferredWaiting.store(false, std::memory_order_release);
  return true;
}

}  // namespace corvo
