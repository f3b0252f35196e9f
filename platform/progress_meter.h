#pragma once
// Progress of a long job on standard error. The standard line (done/total, rate and time left) is
// redrawn in place on a terminal and written as a plain line every few seconds otherwise (logs of
// batch jobs); a job with a line of its own writes it as a plain line every so many seconds.
#include <chrono>
#include <functional>
#include <string>

namespace corvo {

class ProgressMeter {
 public:
  // The line of a job with its own: done of total after seconds (last: the final line).
  using Text = std::function<std::string(long done, long total, double seconds, bool last)>;

  // "WHAT: done/total UNIT (p%), r/s, time left", the last line "… in time".
  ProgressMeter(const char* what, long total, const char* unit);
  // text as a plain line, at most every everySeconds.
  ProgressMeter(long total, double everySeconds, Text text);

  // Shows done when it is time to.
  void update(long done);
  // Shows done now.
  void show(long done);
  // The last line, always shown.
  void finish(long done);

 private:
  void show(long done, bool last);
  std::string standardLine(long done, double elapsed, bool last) const;
  std::string what_;
  std::string unit_;
  long total_;
  bool redraw_;      // redrawn in place: the standard line on a terminal
  double every_;     // seconds between lines
  Text text_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point shown_;
};

}  // namespace corvo
