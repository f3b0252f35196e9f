/*
 * Writes progress lines to standard error, timed by the steady clock. update drops calls that come
 * before the interval has passed, while show and finish write at once; they all end in the private
 * show, which restarts the interval and takes the line from the job's own text function or from
 * standardLine.
 */
#include "platform/progress_meter.h"

#include <unistd.h>

#include <cstdio>

namespace corvo {

namespace {
constexpr double TERMINAL_EVERY_S = 0.25;
constexpr double LOG_EVERY_S = 5.0;

std::string duration(double seconds) {
  char text[32];
  // Rounded before the unit is chosen, so 59.6 gives "1m00s" and not "60s"; 3725 gives "1h02m".
  const long s = static_cast<long>(seconds + 0.5);
  if (s >= 3600) std::snprintf(text, sizeof text, "%ldh%02ldm", s / 3600, s / 60 % 60);
  else if (s >= 60) std::snprintf(text, sizeof text, "%ldm%02lds", s / 60, s % 60);
  else std::snprintf(text, sizeof text, "%lds", s);
  return text;
}
}  // namespace

// shown_ starts at start_, so the first update also waits a full interval.
ProgressMeter::ProgressMeter(const char* what, long total, const char* unit)
    : what_(what), unit_(unit), total_(total), redraw_(::isatty(STDERR_FILENO) == 1),
      every_(redraw_ ? TERMINAL_EVERY_S : LOG_EVERY_S), start_(std::chrono::steady_clock::now()), shown_(start_) {}

ProgressMeter::ProgressMeter(long total, double everySeconds, Text text)
    : total_(total), redraw_(false), every_(everySeconds), text_(std::move(text)),
      start_(std::chrono::steady_clock::now()), shown_(start_) {}

void ProgressMeter::update(long done) {
  const auto now = std::chrono::steady_clock::now();
  const double since = std::chrono::duration<double>(now - shown_).count();
  if (since < every_) return;
  show(done, false);
}

void ProgressMeter::show(long done) { show(done, false); }

void ProgressMeter::finish(long done) { show(done, true); }

std::string ProgressMeter::standardLine(long done, double elapsed, bool last) const {
  const double rate = elapsed > 0 ? done / elapsed : 0.0;
  char text[256];
  // A total of 0 counts as complete, which avoids the division. For 50 of 200 after 10 s the line
  // has 25.0%, 5.00/s and "30s left".
  const double percent = total_ > 0 ? 100.0 * done / total_ : 100.0;
  std::string tail;
  if (last) tail = "in " + duration(elapsed);
  else if (rate > 0 && total_ > done) tail = duration((total_ - done) / rate) + " left";
  std::snprintf(text, sizeof text, "%s: %ld/%ld %s (%.1f%%), %.2f/s, %s", what_.c_str(), done, total_, unit_.c_str(),
                percent, rate, tail.c_str());
  return text;
}

void ProgressMeter::show(long done, bool last) {
  const auto now = std::chrono::steady_clock::now();
  shown_ = now;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  const std::string line = text_ ? text_(done, total_, elapsed, last) : standardLine(done, elapsed, last);
  // \r goes back to the line's start and \033[K erases what a longer earlier line left behind;
  // only the last line moves on.
  if (redraw_) std::fprintf(stderr, "\r%s\033[K%s", line.c_str(), last ? "\n" : "");
  else std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace corvo
