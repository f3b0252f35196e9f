// Searches spread over worker processes land in the checkpoint, and a second run searches only what
// is missing from it.
#include <gtest/gtest.h>

#include <fstream>

#include "bookgen_test_support.h"
#include "engine/board/line_tables.h"
#include "engine/search/transposition_table.h"
#include "tools/bookgen/book_line.h"
#include "tools/bookgen/search_farm.h"

using namespace corvo;

namespace {
// Counts lines over all files in the folder, because the results may be spread over several of
// them. A last line without a line break counts too, since getline still returns it.
int checkpointLines(const std::filesystem::path& folder) {
  int lines = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) ++lines;
  }
  return lines;
}

// The move text serves both as the game to replay and as the task's name, which is how a
// checkpoint line is matched to its task. The board is the position after the last move of the
// text.
std::vector<SearchTask> tasksOf(const std::vector<std::string>& lines, int depth) {
  std::vector<SearchTask> tasks;
  for (const std::string& text : lines) {
    MoveList moves = bookgentest::gameOf(text);
    GameBoard board = replayMoveList(startBoard(), moves, moves.currentIndex());
    tasks.push_back(SearchTask{text, board, depth});
  }
  return tasks;
}

class SearchFarm : public bookgentest::InTempFolder {
 protected:
  void SetUp() override {
    // The base class comes first: it creates the temporary folder that path() points into.
    InTempFolder::SetUp();
    initBoardTables();  // zero weights until some are loaded: enough to search
    // The engine is one static object shared by all tests of the program, so its table is set up
    // again for each of them.
    bookgentest::farmEngine().table.sizeIndex = 0;
    bookgentest::farmEngine().table.allocate();
  }
};
}  // namespace

TEST_F(SearchFarm, ResumesFromItsCheckpointAndIgnoresOtherWeightsAndUnfinishedLines) {
  const std::vector<std::string> lines = {"c4", "c4c3", "c4e3", "c4c5", "c4c3d3", "c4e3f6", "c4e3f4", "c4c3d3c5"};
  FarmOptions farm{path("work"), "w1", 3, 0};
  std::vector<PositionValue> first;
  std::string error;
  ASSERT_TRUE(searchAll(bookgentest::farmEngine(), tasksOf(lines, 3), farm, first, error)) << error;
  ASSERT_EQ(first.size(), lines.size());
  // One line per task: no position was searched twice.
  EXPECT_EQ(checkpointLines(path("work")), static_cast<int>(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto tasks = tasksOf(lines, 3);
    // A move is a square index with the column in the remainder by 8, so 19 is column 3, row 2,
    // which is d3.
    EXPECT_TRUE(isLegalMove(first[i].move % 8, first[i].move / 8, tasks[i].board, tasks[i].board.side)) << lines[i];
  }

  // A worker stopped in the middle of a line leaves it unfinished: that line does not count.
  { std::ofstream(path("work/values-7.txt")) << "w1 3 c4c3d3e3 12 "; }
  std::vector<std::string> more = lines;
  // This is the very position of the unfinished line, so it has to be searched afresh.
  more.push_back("c4c3d3e3");
  std::vector<PositionValue> second;
  ASSERT_TRUE(searchAll(bookgentest::farmEngine(), tasksOf(more, 3), farm, second, error)) << error;
  // The 8 finished lines, the fragment and the new result make 10. This count is what proves the
  // reuse, since a repeated search could well return equal values.
  EXPECT_EQ(checkpointLines(path("work")), static_cast<int>(lines.size()) + 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(second[i].value, first[i].value);
    EXPECT_EQ(second[i].move, first[i].move);
  }

  // Other weights: everything is searched again.
  farm.stamp = "w2";
  ASSERT_TRUE(searchAll(bookgentest::farmEngine(), tasksOf(lines, 3), farm, second, error)) << error;
  // Results of the old stamp stay in the folder and are merely passed over: 10 lines from before
  // and 8 new ones make 18.
  EXPECT_EQ(checkpointLines(path("work")), 2 * static_cast<int>(lines.size()) + 2);
}

TEST_F(SearchFarm, AFolderThatCannotBeMadeIsAnError) {
  { std::ofstream(path("file")) << "x"; }
  // "file" is a regular file, so no folder can be created beneath it.
  FarmOptions farm{path("file/work"), "w1", 2, 0};
  std::vector<PositionValue> out;
  std::string error;
  EXPECT_FALSE(searchAll(bookgentest::farmEngine(), tasksOf({"c4"}, 2), farm, out, error));
  // The message has to name the folder, so the user can tell which path failed.
  EXPECT_NE(error.find("file/work"), std::string::npos);
}
