#include <cstdio>
#include <filesystem>
#include <string>

#include "book_test_support.h"
#include "engine/search/opening_names.h"
#include "tests/support/temp_folder.h"

using namespace corvo;

using namespace booktest;

namespace {
const std::string SHIPPED = std::string(CORVO_SOURCE_DIR) + "/data/openings.txt";

std::string nameOf(const std::string& moves) {
  MoveList list = gameOf(moves);
  return openingName(findOpening(list, list.currentIndex()));
}
}  // namespace

// The shipped names file loads and names known lines whichever way the board is turned.
TEST(OpeningNames, ShippedFileNamesKnownOpenings) {
  ASSERT_GT(loadOpeningNames(SHIPPED.c_str()), 80);
  EXPECT_EQ(nameOf("f5d6"), "Perpendicular Opening");
  EXPECT_EQ(nameOf("e6f4"), "Perpendicular Opening");
  EXPECT_EQ(nameOf("d3c5"), "Perpendicular Opening");
  EXPECT_EQ(nameOf("f5d6c3d3c4"), "Tiger");
  EXPECT_EQ(nameOf("c4e3f6e6f5"), "Tiger");
  EXPECT_EQ(nameOf("f5d6c3d3c4f4c5b3c2"), "Rose-Bill");
  EXPECT_EQ(nameOf("f5d6c3d3c4f4c5b3c2b4e3e6c6f6a5a4b5a6d7c7"), "20-move opening");
  // A line between two named ones has no name of its own.
  EXPECT_EQ(findOpening(gameOf("f5d6c3d3"), 4), NO_OPENING);
  EXPECT_EQ(openingName(NO_OPENING), std::string());
  // n must be the exact length of the entry.
  EXPECT_EQ(findOpening(gameOf("f5d6c3d3c4"), 4), NO_OPENING);
  EXPECT_EQ(findOpening(gameOf("f5d6c3d3c4"), 21), NO_OPENING);
  EXPECT_EQ(findOpening(gameOf("f5d6c3d3c4"), 0), NO_OPENING);
}

// Every shipped entry is found by its own line (no entry hidden behind another).
TEST(OpeningNames, EveryEntryFindsItself) {
  ASSERT_GT(loadOpeningNames(SHIPPED.c_str()), 0);
  for (int e = 0; e < openingNames.count; ++e) {
    std::string moves(openingNames.moveText[e], OPENING_MOVE_CHARS);
    moves = moves.substr(0, moves.find(' '));
    MoveList list = gameOf(moves);
    EXPECT_EQ(findOpening(list, list.currentIndex()), e) << openingName(e);
  }
}

// Long lines, CR-LF endings, binary bytes and a missing file keep to the fixed slots.
TEST(OpeningNames, OddFilesStayInBounds) {
  TempFolder folder;
  const std::string path = folder.file("openings.txt");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::string first = "c4e3";
  first.resize(OPENING_MOVE_CHARS, ' ');
  std::fputs((first + "Short\r\n").c_str(), f);
  std::fputs((first + std::string(300, 'x') + "\n").c_str(), f);
  std::fputs("c4\n", f);
  for (int i = 0; i < 200; ++i) std::fputc(i * 37 % 256 ? i * 37 % 256 : 1, f);
  for (int i = 0; i < 300; ++i) std::fputs("z\n", f);
  std::fclose(f);
  EXPECT_EQ(loadOpeningNames(path.c_str()), OPENING_CAPACITY);
  EXPECT_STREQ(openingName(0), "Short");
  EXPECT_EQ(std::string(openingName(1)), std::string(OPENING_NAME_CHARS, 'x'));
  EXPECT_EQ(findOpening(gameOf("f5d6"), 2), 0);
  std::filesystem::remove(path);
  EXPECT_EQ(loadOpeningNames(path.c_str()), -1);
  EXPECT_EQ(findOpening(gameOf("f5d6"), 2), NO_OPENING);
}
