#pragma once

namespace corvo {
// The single channel for user-visible messages. Immediate texts go to the status box at once (window
// thread only); other threads use the deferred form, which the window's timer picks up on its next tick.
// Without a window the immediate texts go to standard output.
constexpr int DEFERRED_STATUS_CHARS = 4192;

using StatusSink = void (*)(const char* text);

// nullptr restores the default (standard output).
void setStatusSink(StatusSink sink);

// Without deferred: show now; otherwise keep at most DEFERRED_STATUS_CHARS characters for the next tick
// (a text not yet shown is replaced).
void writeStatus(const char* text, bool deferred);

bool deferredStatusWaiting();

// How many texts have been written so far, immediate or deferred: a caller that put a text up can
// tell whether another has come since.
unsigned statusTextsWritten();

// The window thread's side: copies the waiting text into out (cut to capacity - 1) and clears the
// waiting flag. Returns false when nothing was waiting.
bool takeDeferredStatus(char* out, int capacity);

// When no window is there to pick deferred texts up (the command line), show them at once instead.
void setDeferredShownAtOnce(bool atOnce);

}  // namespace corvo
