// WTHOR records decode to games that the rules replay to the disc counts the records state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/wthor.h"
#include "game/rules.h"

using namespace corvo;

namespace {
// Runs the WTHOR reader over real and damaged files. One test replays the games of the fixture
// folder through the board rules and compares finished ones with their recorded score; the other
// writes spoiled copies of a fixture into a temporary folder and expects each to be refused.
const std::string FIXTURES = std::string(CORVO_SOURCE_DIR) + "/tests/data/wthor";

std::string tempFolder() {
  // Test name and process id keep runs at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() /
             ("corvo-wthor-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
              std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}
}  // namespace

TEST(Wthor, EveryFixtureGameReplaysLegallyToItsRecordedResult) {
  std::vector<WthorFile> files;
  std::string error;
  ASSERT_TRUE(readWthorFolder(FIXTURES, files, error)) << error;
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].gamesYear, 1978);
  EXPECT_EQ(files[1].gamesYear, 1981);
  EXPECT_EQ(files[0].games.size(), 8u);
  int complete = 0;
  for (const WthorFile& file : files) {
    EXPECT_EQ(file.theoreticalDepth, 24);  // every file of the database says 24
    for (const WthorGame& g : file.games) {
      GameBoard last{};
      int lastSquare = -1;
      int legal = replayWthorGame(g, [&](const GameBoard& b, int square) {
        last = b;
        lastSquare = square;
      });
      ASSERT_EQ(legal, g.moveCount);
      ASSERT_GE(lastSquare, 0);
      // The callback gets the board before its square is played, so the last move is still due
      // here. Square 19 is column 3, row 2.
      playMove(lastSquare % 8, lastSquare / 8, last, nullptr);
      if (!isGameOver(last)) continue;
      ++complete;
      DiscCount count = countDiscs(last);
      // Empty squares at the end go to the winner in the recorded score.
      int empties = 64 - count.black - count.white;
      // With 40 black, 20 white and 4 empty, black scores 44; if white leads, black keeps its own
      // count.
      int black = count.black > count.white ? count.black + empties : count.black;
      if (count.black == count.white) black = 32;
      EXPECT_EQ(black, g.blackDiscs);
    }
  }
  // Unfinished games are skipped above, so this stops the score check from passing on too few
  // games.
  EXPECT_GT(complete, 100);
}

TEST(Wthor, ShortOrForeignFilesAreRefusedWithTheirName) {
  std::string dir = tempFolder();
  std::ifstream in(FIXTURES + "/WTH_1978.wtb", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The last case keeps the full length and changes only the byte at offset 12, to 10.
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"header", bytes.substr(0, 10)},
      {"cut", bytes.substr(0, bytes.size() - 1)},
      {"board10", bytes.substr(0, 12) + std::string(1, '\x0a') + bytes.substr(13)},
  };
  for (const Case& c : cases) {
    std::string path = dir + "/" + c.name + ".wtb";
    std::ofstream(path, std::ios::binary) << c.content;
    WthorFile file;
    std::string error;
    EXPECT_FALSE(readWthorFile(path, file, error)) << c.name;
    EXPECT_NE(error.find(path), std::string::npos) << c.name;
  }
  std::vector<WthorFile> none;
  std::string error;
  EXPECT_FALSE(readWthorFolder(dir + "/missing", none, error));
  std::filesystem::remove_all(dir);
}
