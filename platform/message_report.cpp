/*
 * Passes message box texts to one replaceable sink, standard error by default.
 */
#include "platform/message_report.h"

#include <atomic>
#include <cstdio>

namespace corvo {

namespace {
void stderrSink(const char* text, const char* caption) { std::fprintf(stderr, "%s: %s\n", caption, text); }
// Never null, so showMessageBox calls it unchecked; atomic, so threads may swap it.
std::atomic<MessageBoxSink> messageSink{stderrSink};
}  // namespace

void setMessageBoxSink(MessageBoxSink sink) { messageSink.store(sink ? sink : stderrSink); }

void showMessageBox(const char* text, const char* caption) {
  messageSink.load()(text ? text : "", caption ? caption : "");
}

}  // namespace corvo
