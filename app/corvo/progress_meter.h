#pragma once
// Progress of a long command on standard error: done/total, rate and time left, redrawn in place on a
// terminal, a plain line every few seconds otherwise (logs of batch jobs).
#include <chrono>
#include <cstdio>
#include <string>

class ProgressMeter {
 public:
  ProgressMeter(const char* what, long total, const char* unit);
  // Shows done when it is time to.
  void update(long done);
  // The last line, always shown.
  void finish(long done);

 private:
  void show(long done, bool last);
  std::string what_;
  std::string unit_;
  long total_;
  bool terminal_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point shown_;
};
