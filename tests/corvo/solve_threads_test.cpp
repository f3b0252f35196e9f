// corvo solve --threads (or its old name --processes): each position solved on several threads sharing
// the table gives the scores of the solve on one thread, whether alone or in --jobs workers.
#include <fstream>
#include <sstream>

#include "tests/corvo/corvo_fixture.h"

namespace {

class SolveThreads : public CorvoFolder {};

// Number, empties and score of every position row (the move may be another of the same score, the
// nodes and seconds differ).
std::vector<std::string> scores(const std::string& out) {
  std::vector<std::string> rows;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string number, empties, move, score;
    if (!(words >> number >> empties >> move >> score) || number == "#" || number == "total") continue;
    rows.push_back(number + " " + empties + " " + score);
  }
  return rows;
}

TEST_F(SolveThreads, SameScoresAsOneThread) {
  std::ifstream problems(std::string(CORVO_SOURCE_DIR) + "/tests/data/problems/fforum-20-39.obf");
  std::string text, line;
  for (int i = 0; i < 6 && std::getline(problems, line); ++i) text += line + "\n";  // 6 to 19 empties
  write("p.txt", text);
  const CorvoRun one = runCorvo("solve p.txt --threads 1");
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(scores(one.out).size(), 6u) << one.out;
  for (const char* options : {"--threads 3", "--processes 3", "--threads 2 --jobs 2", ""}) {
    const CorvoRun shared = runCorvo(std::string("solve p.txt ") + options);
    ASSERT_EQ(shared.status, 0) << options << ": " << shared.err;
    EXPECT_EQ(scores(shared.out), scores(one.out)) << options;
  }
}

TEST_F(SolveThreads, RefusesCountsOutOfRangeAndBothNames) {
  write("p.txt", "XXXOXXXXOXXXXXXXOOXXXXXXOOOXXXXXOOOXXOO-OOOOO---OOOOOOO-OOOOOOO- X\n");
  for (const char* option : {"--threads", "--processes"}) {
    for (const char* count : {"0", "257"}) {
      const std::string given = std::string(option) + " " + count;
      EXPECT_TRUE(refusedWith(runCorvo("solve p.txt " + given), "solve", {option, "1 to 256"})) << given;
      EXPECT_TRUE(refusedWith(runCorvo("best " + given), "best", {option, "1 to 256"})) << given;
    }
  }
  EXPECT_TRUE(refusedWith(runCorvo("solve p.txt --threads 2 --processes 2"), "solve",
                          {"--threads, --processes", "not both"}));
}

}  // namespace
