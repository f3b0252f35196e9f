// The training recipe runs end to end on two small WTHOR files: positions, exact labels (kept
// compressed; a few at 19-22 empties by the engine's solver), the fit, the archive, which the
// engine's loader then reads whole.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/eval/archive_container.h"
#include "engine/eval/stage_weights.h"
#include "engine/eval/weights_archive.h"
#include "tools/training/training_set.h"

using namespace corvo;

namespace {
namespace fs = std::filesystem;

class Recipe : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v xz >/dev/null 2>&1") != 0) GTEST_SKIP() << "xz is not installed";
    folder_ = fs::temp_directory_path() / ("corvo-recipe-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "wthor");
    for (const char* name : {"WTH_1978.wtb", "WTH_1981.wtb"})
      fs::copy_file(fs::path(CORVO_SOURCE_DIR) / "tests/data/wthor" / name, folder_ / "wthor" / name);
  }
  void TearDown() override {
    if (!folder_.empty()) fs::remove_all(folder_);
  }
  // withOut false leaves the archive where the script puts it by default.
  int train(const std::string& extra, bool withOut = true) {
    const std::string f = folder_.string();
    const std::string out = withOut ? "--out '" + f + "/Pattern.cvw' " : "";
    const std::string line = "bash '" + std::string(CORVO_SOURCE_DIR) + "/scripts/train' --corvo '" +
                             std::string(CORVO_BINARY_DIR) + "/app/corvo/corvo' --wthor '" + f + "/wthor' --work '" +
                             f + "/work' --labels '" + f + "/labels' " + out + "--max-empties 8 " +
                             "--deep-labels 4 --passes 3 --threads 2 --holdout-from 1980 " + extra + " >'" + f + "/log.txt' 2>&1";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path folder_;
};

TEST_F(Recipe, RebuildsALoadableArchive) {
  ASSERT_EQ(train(""), 0) << "see " << (folder_ / "log.txt");
  ASSERT_TRUE(fs::exists(folder_ / "labels/solved.lab.xz"));
  ASSERT_TRUE(fs::exists(folder_ / "labels/deep.lab.xz"));  // the labels at 19-22 empties, kept apart
  auto buffer = std::make_unique<std::uint8_t[]>(WEIGHTS_BUFFER_BYTES);
  std::size_t length = 0;
  const std::string archive = (folder_ / "Pattern.cvw").string();
  ASSERT_EQ(readArchiveFile(archive.c_str(), buffer.get(), WEIGHTS_BUFFER_BYTES, &length, nullptr), ARCHIVE_FOUND);
  EXPECT_EQ(length, WEIGHTS_FILE_BYTES);

  // A second run starts from the kept labels and the checkpoint: nothing is left to solve.
  fs::remove(folder_ / "work/solved.lab");
  ASSERT_EQ(train(""), 0);
  std::FILE* log = std::fopen((folder_ / "log.txt").c_str(), "r");
  ASSERT_NE(log, nullptr);
  char line[256];
  bool nothingToSolve = false;
  while (std::fgets(line, sizeof line, log)) nothingToSolve = nothingToSolve || std::string(line).find("0 positions to solve") == 0;
  std::fclose(log);
  EXPECT_TRUE(nothingToSolve);
}

// Search labels, latest stage first: the second round searches with weights fitted on the first, the
// fit that uses them writes its weights to the work folder (not over the shipped ones), and a second
// run searches nothing again.
TEST_F(Recipe, SearchLabelsRoundByRoundAndResumed) {
  const std::string rounds = "--search-labels on --search-rounds '1:32-38:3 0:39-60:3'";
  const fs::path shipped = fs::path(CORVO_SOURCE_DIR) / "data/Pattern.cvw";
  const auto shippedTime = fs::last_write_time(shipped);
  ASSERT_EQ(train(rounds, false), 0) << "see " << (folder_ / "log.txt");
  EXPECT_EQ(fs::last_write_time(shipped), shippedTime);
  EXPECT_TRUE(fs::exists(folder_ / "work/round0.cvw"));  // the weights the second round searched with
  EXPECT_TRUE(fs::exists(folder_ / "work/searched.cvw"));
  EXPECT_FALSE(fs::exists(folder_ / "work/fit.ckpt"));
  std::vector<SolvedLabel> first[2];
  std::string error;
  for (int r = 0; r < 2; ++r) {
    const std::string lab = (folder_ / ("work/searched" + std::to_string(r) + ".lab")).string();
    ASSERT_TRUE(readSolvedLabels(lab, first[r], error)) << error;
    EXPECT_EQ(first[r].size(), 3u);
    for (const SolvedLabel& s : first[r]) EXPECT_LE(std::abs(s.score), 64);
  }

  const auto roundWeights = fs::last_write_time(folder_ / "work/round0.cvw");
  ASSERT_EQ(train(rounds, false), 0) << "see " << (folder_ / "log.txt");
  EXPECT_EQ(fs::last_write_time(folder_ / "work/round0.cvw"), roundWeights);
  for (int r = 0; r < 2; ++r) {
    std::vector<SolvedLabel> again;
    ASSERT_TRUE(readSolvedLabels((folder_ / ("work/searched" + std::to_string(r) + ".lab")).string(), again, error));
    EXPECT_EQ(again.size(), first[r].size());  // nothing searched twice
  }
}

// A positions file whose header promises more records than it holds is refused, not allocated for.
TEST(TrainingPositions, ATruncatedFileIsRefused) {
  const fs::path file = fs::temp_directory_path() / ("corvo-positions-" + std::to_string(::getpid()) + ".pos");
  std::vector<TrainingPosition> positions(3);
  positions[1].label = 12;
  std::string error;
  ASSERT_TRUE(writeTrainingPositions(file.string(), positions, error)) << error;
  std::vector<TrainingPosition> back;
  ASSERT_TRUE(readTrainingPositions(file.string(), back, error)) << error;
  EXPECT_EQ(back.size(), 3u);
  EXPECT_EQ(back[1].label, 12);
  // One byte less leaves the third record incomplete while the header still says three.
  fs::resize_file(file, fs::file_size(file) - 1);
  EXPECT_FALSE(readTrainingPositions(file.string(), back, error));
  {  // a count far beyond the file
    std::FILE* f = std::fopen(file.c_str(), "r+b");
    // The count at byte 8 becomes 2 to the 40th, about 1.1 trillion records; r+b keeps the rest of
    // the file, which wb would empty.
    const std::uint64_t huge = 1ull << 40;
    std::fseek(f, 8, SEEK_SET);
    std::fwrite(&huge, 8, 1, f);
    std::fclose(f);
  }
  EXPECT_FALSE(readTrainingPositions(file.string(), back, error));
  fs::remove(file);
}

// A run killed while appending leaves part of a record at the end of the solved labels: the reader
// drops it, and the next append starts on a record boundary, so every label after it reads back as
// written instead of out of step.
TEST(SolvedLabels, AnAppendAfterATornRecordKeepsEveryLaterRecordWhole) {
  const fs::path file = fs::temp_directory_path() / ("corvo-solved-" + std::to_string(::getpid()) + ".lab");
  fs::remove(file);
  auto label = [](int i) { return SolvedLabel{{1ull << i, 2ull << i}, static_cast<std::int8_t>(i - 30)}; };
  std::vector<SolvedLabel> first, second;
  for (int i = 0; i < 3; ++i) first.push_back(label(i));
  for (int i = 10; i < 14; ++i) second.push_back(label(i));
  std::string error;
  ASSERT_TRUE(appendSolvedLabels(file.string(), first, error)) << error;
  for (std::uintmax_t torn : {1, 9, 16}) {
    fs::resize_file(file, 2 * SOLVED_LABEL_BYTES + torn);
    std::vector<SolvedLabel> back;
    ASSERT_TRUE(readSolvedLabels(file.string(), back, error)) << error;
    EXPECT_EQ(back.size(), 2u);
    ASSERT_TRUE(appendSolvedLabels(file.string(), second, error)) << error;
    back.clear();
    ASSERT_TRUE(readSolvedLabels(file.string(), back, error)) << error;
    ASSERT_EQ(back.size(), 6u) << torn << " torn bytes";
    for (std::size_t i = 0; i < back.size(); ++i) {
      const SolvedLabel expected = i < 2 ? first[i] : second[i - 2];
      EXPECT_EQ(back[i].board.mover, expected.board.mover) << i;
      EXPECT_EQ(back[i].board.other, expected.board.other) << i;
      EXPECT_EQ(back[i].score, expected.score) << i;
    }
  }
  fs::remove(file);
}

}  // namespace
