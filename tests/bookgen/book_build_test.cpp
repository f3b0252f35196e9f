// The recipe end to end on a small set of games, and the shipped book: both load, sorted, and corvo
// best plays from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "bookgen_test_support.h"
#include "engine/search/book.h"
#include "tests/support/corvo_run.h"
#include "tools/bookgen/book_line.h"
#include "tests/support/test_book.h"

using namespace corvo;

namespace {
// The records as loaded are in sorted order, every line and reply legal, the values those the builder writes.
void expectSoundBook(const std::string& path, int expectedRecords) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int lengthBytes =
      static_cast<int>(std::count_if(bytes.begin(), bytes.end(), [](char c) { return static_cast<std::uint8_t>(c) >= 132; }));
  ASSERT_EQ(testBook().load(path.c_str()), lengthBytes);
  if (expectedRecords >= 0) {
    EXPECT_EQ(testBook().bookSize, expectedRecords);
  }
  EXPECT_GT(testBook().bookSize, 0);
  EXPECT_LE(testBook().bookSize, BOOK_CAPACITY);
  for (int i = 0; i < testBook().bookSize; ++i) {
    const BookRecord& r = testBook().records[i];
    const int n = r.moveBytes();
    if (i > 0) {
      const BookRecord& p = testBook().records[i - 1];
      EXPECT_LT(std::memcmp(p.bytes + 3, r.bytes + 3, static_cast<std::size_t>(std::min(n, p.moveBytes()) + 1)), 0)
          << "record " << i;
    }
    const std::string key(reinterpret_cast<const char*>(r.bytes + 3), static_cast<std::size_t>(n - 1));
    GameBoard board;
    ASSERT_TRUE(replayBookLine(key, board)) << bookLineText(key);
    int x, y;
    decodeBookMove(r.bytes[2 + n], x, y);
    EXPECT_TRUE(isLegalMove(x, y, board, board.side)) << bookLineText(key);
    const int v = r.value();
    EXPECT_TRUE(board.side == WHITE ? (v == 1 || v == 2) : (v == -1 || v == -2)) << bookLineText(key) << " " << v;
  }
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

class BookBuild : public bookgentest::InTempFolder {};
}  // namespace

TEST_F(BookBuild, TheRecipeBuildsAResumableBookFromAFewGamesThatCorvoBestPlaysFrom) {
  const std::string wthor = bookgentest::SOURCE_DIR + "/tests/data/wthor";
  const std::string build = "book build --wthor " + quoted(wthor) + " --work " + quoted(path("work")) + " --out " +
                            quoted(path("bookn3.cvp")) + " --depth 2 --jobs 2 --min-games 3";
  CorvoRun run = runCorvo(build);
  ASSERT_EQ(run.status, 0) << run.err;
  int records = -1;
  ASSERT_EQ(std::sscanf(run.out.c_str(), "%d records written", &records), 1) << run.out;
  expectSoundBook(path("bookn3.cvp"), records);

  // A second run finds every search in the work folder.
  run = runCorvo(build);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("0 searches to run"), std::string::npos) << run.err;

  // The most common first reply of these games is in the book: corvo best plays from it.
  run = runCorvo("best --moves f5 --level 12");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("(book)"), std::string::npos) << run.out;

  run = runCorvo("book check " + quoted(path("bookn3.cvp")) + " --work " + quoted(path("work")) + " --depth 3 --jobs 2");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("within 2 discs of the best move"), std::string::npos) << run.out;

  // The build verified every reply at depth 4 with the check's own searches: the check there finds them all.
  run = runCorvo("book check " + quoted(path("bookn3.cvp")) + " --work " + quoted(path("work")) + " --depth 4 --jobs 2");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find(" 0 searches to run"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("(100.0 %)"), std::string::npos) << run.out;
}

TEST_F(BookBuild, TheShippedBookLoadsSortedAndAnswersAKnownOpening) {
  const std::string shipped = bookgentest::SOURCE_DIR + "/data/bookn3.cvp";
  expectSoundBook(shipped, -1);
  std::filesystem::copy_file(shipped, path("bookn3.cvp"));
  // f5 d6 c3 d3 c4 (the tiger) is among the most played lines of all.
  const CorvoRun run = runCorvo("best --moves f5d6c3d3c4 --level 12");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("(book)"), std::string::npos) << run.out;
  EXPECT_EQ(run.err.find("Can't find file"), std::string::npos) << run.err;
}
