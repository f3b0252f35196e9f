#pragma once
// corvo nboard as an analysis board runs it: a child process in a fresh folder, driven line by line
// through pipes.
#include <functional>
#include <string>
#include <vector>

class NboardProcess {
 public:
  // prepare may put files into the engine's folder before it starts.
  explicit NboardProcess(const std::function<void(const std::string& folder)>& prepare = {});
  ~NboardProcess();
  void send(const std::string& line);
  void sendPartial(const std::string& text);  // without a line feed
  // The next line of the engine's output; false at the end of output, or after a minute without a
  // line (a hang shows as a failure, not as a stuck test).
  bool readLine(std::string& line);
  // Lines up to and including the first that starts with prefix (empty when it never comes).
  std::vector<std::string> readUntil(const std::string& prefix);
  void closeInput();
  // Exit status once the process has ended, -1 when it did not exit normally.
  int wait();

 private:
  int pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string pending_;
  std::string folder_;
};
