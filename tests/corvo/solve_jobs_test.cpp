// corvo solve --jobs: worker processes solve the positions, the report is the one-process report.
#include <fstream>
#include <sstream>

#include "tests/corvo/corvo_fixture.h"

namespace {

class SolveJobs : public CorvoFolder {};

// Every line without what the clock decides: the seconds column, the speed and time lines.
std::vector<std::string> withoutTimes(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Speed:", 0) == 0 || line.rfind("Time:", 0) == 0) continue;
    std::istringstream words(line);
    std::string w, kept;
    std::vector<std::string> all;
    while (words >> w) all.push_back(w);
    const std::size_t timed = all.size() >= 6 ? all.size() - 1 : all.size();
    for (std::size_t i = 0; i < timed; ++i) kept += all[i] + " ";
    if (all.size() > 0 && all[0] == "total") kept = "total " + all[1];  // nodes only
    lines.push_back(kept);
  }
  return lines;
}

// With three jobs (more positions than jobs, and jobs that finish out of order) the lines come in file
// order with the same moves, scores and node counts as one process on one thread gives (each worker
// solves on one thread); --verbose texts come along.
TEST_F(SolveJobs, SameReportAsOneProcess) {
  std::ifstream problems(std::string(CORVO_SOURCE_DIR) + "/tests/data/problems/fforum-1-19.obf");
  std::string text, line;
  for (int i = 0; i < 7 && std::getline(problems, line); ++i) text += line + "\n";
  write("p.txt", text);
  const CorvoRun one = runCorvo("solve p.txt --verbose --threads 1");
  const CorvoRun three = runCorvo("solve p.txt --verbose --jobs 3");
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(three.status, 0) << three.err;
  EXPECT_EQ(withoutTimes(three.out), withoutTimes(one.out));
  EXPECT_NE(three.out.find("Final Eval"), std::string::npos);
}

}  // namespace
