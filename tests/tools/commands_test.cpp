#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/corvo_run.h"
#include "tests/tools/tools_fixture.h"

namespace {
const char* const FOUR_OPENINGS = "f5d6c3d3c4f4f6f3e6e7d7c5" "f5f6e6f4e3c5c4e7b5e2f3d3" "f5d6c5f4e3f6d3f3g5g4e6g6"
                                  "f5f4e3f6d3e6d6c5c4e7f7d7";
const char* const TRAINING_FILES[] = {"newposB.cvp", "newposMB.cvp", "newposME.cvp", "newposE.cvp"};

std::vector<std::uint8_t> concatenated(const std::vector<std::string>& names) {
  std::vector<std::uint8_t> all;
  for (const std::string& n : names) {
    const std::vector<std::uint8_t> b = fileBytes(n);
    all.insert(all.end(), b.begin(), b.end());
  }
  return all;
}

// A small sampled tournament in folder s1, its endgame and late midgame positions as label input.
class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    writeBytes("outBoards.txt", std::vector<std::uint8_t>(FOUR_OPENINGS, FOUR_OPENINGS + 96));
    ASSERT_EQ(::mkdir("s1", 0755), 0);
    const CorvoRun t = runCorvo("tourney --pairs 4 --level 4 --jobs 1 --seed 9 --sample s1 --output t1.txt");
    ASSERT_EQ(t.status, 0) << t.err;
    writeBytes("in.cvp", concatenated({"s1/newposE.cvp", "s1/newposME.cvp"}));
    ASSERT_GT(sizeOfFile("in.cvp"), 19 * 10);
  }
  ScratchFolder scratch;
};
}  // namespace

// Pairs played by several worker processes give the same tournament file and the same multiset of
// sampled records as one job.
TEST_F(Commands, ParallelTourneyEqualsOneJob) {
  ASSERT_EQ(::mkdir("s3", 0755), 0);
  const CorvoRun t = runCorvo("tourney --pairs 4 --level 4 --jobs 3 --seed 9 --sample s3 --output t3.txt");
  ASSERT_EQ(t.status, 0) << t.err;
  EXPECT_NE(t.out.find("Total Pairs: 4 "), std::string::npos);
  EXPECT_EQ(fileBytes("t3.txt"), fileBytes("t1.txt"));
  for (const char* f : TRAINING_FILES)
    EXPECT_EQ(sortedRecords(fileBytes(std::string("s3/") + f), 19), sortedRecords(fileBytes(std::string("s1/") + f), 19)) << f;
  // Without --sample nothing is sampled.
  EXPECT_EQ(runCorvo("tourney --pairs 1 --level 1 --jobs 1 --seed 9 --output t0.txt").status, 0);
  EXPECT_EQ(sizeOfFile("newposE.cvp"), -1);
}

// Labelling with several jobs, in shards or resumed gives the multiset of records one job gives.
TEST_F(Commands, LabelJobsShardsAndResume) {
  // Solved from 12 empties, to keep the test short.
  ASSERT_EQ(runCorvo("label in.cvp one.cvp --jobs 1 --exact-from 12").status, 0);
  const std::vector<std::string> one = sortedRecords(fileBytes("one.cvp"), 38);
  ASSERT_EQ(one.size() * 19, static_cast<std::size_t>(sizeOfFile("in.cvp")));
  ASSERT_EQ(runCorvo("label in.cvp many.cvp --jobs 3 --exact-from 12").status, 0);
  EXPECT_EQ(sortedRecords(fileBytes("many.cvp"), 38), one);
  ASSERT_EQ(runCorvo("label in.cvp shards.cvp --jobs 2 --shard 1/3 --exact-from 12").status, 0);
  ASSERT_EQ(runCorvo("label in.cvp shards.cvp --jobs 1 --shard 3/3 --exact-from 12").status, 0);
  ASSERT_EQ(runCorvo("label in.cvp shards.cvp --jobs 2 --shard 2/3 --exact-from 12").status, 0);
  EXPECT_EQ(sortedRecords(fileBytes("shards.cvp"), 38), one);
  // Half the output and a torn record: --resume labels the rest and cuts the torn bytes.
  std::vector<std::uint8_t> half = fileBytes("one.cvp");
  half.resize(half.size() / 38 / 2 * 38 + 11);
  writeBytes("resumed.cvp", half);
  const CorvoRun r = runCorvo("label in.cvp resumed.cvp --jobs 2 --resume --exact-from 12");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(sortedRecords(fileBytes("resumed.cvp"), 38), one);
  EXPECT_EQ(sizeOfFile("resumed.cvp") % 38, 0);
  // A second resume has nothing left to do.
  ASSERT_EQ(runCorvo("label in.cvp resumed.cvp --resume --exact-from 12").status, 0);
  EXPECT_EQ(sortedRecords(fileBytes("resumed.cvp"), 38), one);
}

// SIGINT stops labelling with whole records on disk; --resume then completes the same labels.
TEST_F(Commands, InterruptedLabelResumes) {
  std::vector<std::uint8_t> few = fileBytes("in.cvp");
  few.resize(24 * 19);
  writeBytes("few.cvp", few);
  ASSERT_EQ(runCorvo("label few.cvp reference.cvp --jobs 2 --exact-from 15").status, 0);
  for (const char* jobs : {"1", "2"}) {
    const std::string out = std::string("cut") + jobs + ".cvp";
    const std::string corvo = std::string(CORVO_BINARY_DIR) + "/app/corvo/corvo";
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execl(corvo.c_str(), "corvo", "label", "few.cvp", out.c_str(), "--jobs", jobs, "--exact-from", "15",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::usleep(100000);
    ::kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Stopped cleanly, finished first, or (a signal before its handler was in place) ended at start-up.
    if (WIFEXITED(status)) EXPECT_TRUE(WEXITSTATUS(status) == 130 || WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
    else EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_TRUE(sizeOfFile(out) == -1 || sizeOfFile(out) % 38 == 0);  // whole records, if any
    ASSERT_EQ(runCorvo("label few.cvp " + out + " --resume --jobs 2 --exact-from 15").status, 0);
    EXPECT_EQ(sortedRecords(fileBytes(out), 38), sortedRecords(fileBytes("reference.cvp"), 38)) << jobs;
  }
}

// The chain end to end: labelled positions → learn → export → an archive the evaluation reads.
TEST_F(Commands, LearnExportEvaluate) {
  ASSERT_EQ(runCorvo("label in.cvp solved.cvp --jobs 2 --exact-from 12").status, 0);
  const CorvoRun learn = runCorvo("learn solved.cvp --passes 2");
  ASSERT_EQ(learn.status, 0) << learn.err;
  EXPECT_EQ(learn.out.rfind("0: \tAvg Val: 0.000 \tAvg.Err ", 0), 0u) << learn.out;
  EXPECT_NE(learn.out.find("\n1: \tAvg Val: "), std::string::npos);
  EXPECT_EQ(sizeOfFile("gradienE.val"), 878728);
  EXPECT_GT(sizeOfFile("stats.txt"), 0);
  const CorvoRun exported = runCorvo("export gradienE.val newcoeff.dat");
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(sizeOfFile("newcoeff.dat"), 879752);
  ASSERT_EQ(runCorvo("weights pack newcoeff.dat learned.cvw").status, 0);
  const CorvoRun eval = runCorvo(
      "eval --weights learned.cvw --position "
      "'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXOOOOOOOOOOOOOOOOOOOOOOOOOOOOOO---O X'");
  ASSERT_EQ(eval.status, 0) << eval.err;
  EXPECT_NE(eval.out.find("stage record 3"), std::string::npos) << eval.out;
  // Inputs that are not there are errors, not silent successes.
  EXPECT_EQ(runCorvo("learn missing.cvp").status, 2);
  EXPECT_EQ(runCorvo("export missing.val out.dat").status, 2);
  EXPECT_EQ(runCorvo("label missing.cvp out.cvp").status, 2);
  EXPECT_EQ(runCorvo("tourney --pairs 1 --openings missing.txt --output tm.txt --jobs 1").status, 2);
}
