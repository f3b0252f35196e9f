#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "book_test_support.h"
#include "tests/support/test_book.h"

using namespace booktest;

// Adding stores the last move as the reply and writes the book; adding again changes the value;
// removing takes the position out; each edit says so in the status box.
TEST_F(BookTest, AddChangeRemoveWithTheirTexts) {
  EXPECT_TRUE(testBook().addPosition(gameOf("f5d6"), '3'));
  EXPECT_TRUE(testBook().addPosition(gameOf("f5f6"), '2'));
  EXPECT_TRUE(testBook().addPosition(gameOf("f5d6"), '4'));
  EXPECT_TRUE(testBook().removePosition(gameOf("f5d6")));
  EXPECT_FALSE(testBook().removePosition(gameOf("f5d6")));
  EXPECT_EQ(statusLines(), (std::vector<std::string>{" # 1 added at 1", " # 2 added at 0", " Position 1 was 1, now 2",
                                                     " Position 1 removed.", "Position not Found."}));
  // The file on disk follows every edit.
  ASSERT_EQ(testBook().load(path_.c_str()), 1);
  BookProbe p;
  ASSERT_EQ(probeBook(gameOf("f5"), WHITE, 0, p), 0);
  EXPECT_EQ(squareText(p.column, p.row), "f6");
}

// The refusals: the ending stage, a full book, and a game of fewer than two moves (which has no reply to store).
TEST_F(BookTest, RefusedEdits) {
  std::string long40;
  GameBoard board = startBoard();
  while (long40.size() < 80) {
    int s = 0;
    while (!isLegalMove(s % 8, s / 8, board, board.side)) ++s;
    playMove(s % 8, s / 8, board, nullptr);
    long40 += squareText(s % 8, s / 8);
  }
  MoveList game40 = gameOf(long40);
  ASSERT_EQ(game40.currentIndex(), 40);
  EXPECT_FALSE(testBook().addPosition(game40, '2'));
  EXPECT_FALSE(testBook().removePosition(game40));
  EXPECT_FALSE(testBook().addPosition(gameOf("f5"), '2'));
  EXPECT_FALSE(testBook().addPosition(gameOf(""), '2'));
  EXPECT_FALSE(testBook().removePosition(gameOf("f5")));
  testBook().bookSize = BOOK_CAPACITY - 1;
  EXPECT_FALSE(testBook().addPosition(gameOf("f5d6"), '2'));
  testBook().bookSize = 0;
  EXPECT_EQ(statusLines(), (std::vector<std::string>{
                               "Can't add positions in the ending stage.",
                               "Can't add positions before the second move.",
                               "Can't add positions before the second move.",
                               "Position not Found.",
                               "The opening book has reached the defined Max Size, position cannot be added.",
                           }));
}

// Removing takes every record of the position, also a duplicate standing right behind a removed one.
TEST_F(BookTest, RemoveTakesEveryDuplicate) {
  testBook().addPosition(gameOf("f5d6"), '2');
  testBook().records[1] = testBook().records[0];
  testBook().records[2] = testBook().records[0];
  testBook().bookSize = 3;
  testBook().addPosition(gameOf("f5f6"), '2');
  statusLines().clear();
  EXPECT_TRUE(testBook().removePosition(gameOf("f5d6")));
  EXPECT_EQ(testBook().bookSize, 1);
  EXPECT_EQ(statusLines(), (std::vector<std::string>{" Position 1 removed.", " Position 2 removed.", " Position 3 removed."}));
}

// Edits on one thread while another probes: the probe sees the table before or after each edit, never
// half of one, and answers a stored reply or no book move.
TEST_F(BookTest, EditsAndProbesOnTwoThreadsStayApart) {
  std::atomic<bool> done{false};
  std::atomic<int> bad{0}, probes{0};
  const MoveList position = gameOf("f5d6");
  std::thread prober([&] {
    while (!done.load()) {
      BookProbe p;
      if (probeBook(position, BLACK, 1, p) != BOOK_NO_MOVE) {
        std::string reply = squareText(p.column, p.row);
        if (reply != "c3" && reply != "c5") bad.fetch_add(1);
      }
      probes.fetch_add(1);
    }
  });
  for (int round = 0; round < 30; ++round) {
    testBook().addPosition(gameOf("f5d6c3"), '2');
    testBook().addPosition(gameOf("f5d6c5"), '3');
    testBook().removePosition(gameOf("f5d6c5"));
  }
  while (probes.load() < 100) std::this_thread::yield();
  done = true;
  prober.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(testBook().bookSize, 1);
}

// Probes of one book from several searching threads at once, each with its own scratch, all answer:
// only an edit keeps a probe out.
TEST_F(BookTest, ProbesOnSeveralThreadsAllAnswer) {
  ASSERT_TRUE(testBook().addPosition(gameOf("f5d6c3"), '2'));
  ASSERT_TRUE(testBook().addPosition(gameOf("f5d6c5"), '2'));
  const MoveList position = gameOf("f5d6");
  std::atomic<int> missed{0};
  std::vector<std::thread> probers;
  for (int t = 0; t < 4; ++t) {
    probers.emplace_back([&] {
      auto scratch = std::make_unique<BookScratch>();
      for (int i = 0; i < 2000; ++i) {
        int mode = OPENINGS_BY_LEVEL;
        BookProbe p;
        if (testBook().probe(position, BLACK, 1, mode, p, *scratch) == BOOK_NO_MOVE) missed.fetch_add(1);
      }
    });
  }
  for (std::thread& t : probers) t.join();
  EXPECT_EQ(missed.load(), 0);
}

// An edit whose book cannot be written says so instead of its success text, keeps the file as it was
// and undoes itself in the table.
TEST_F(BookTest, FailedWriteIsReportedAndUndone) {
  ASSERT_TRUE(testBook().addPosition(gameOf("f5d6"), '3'));
  std::ifstream before(path_, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
  std::filesystem::create_directory(path_ + ".tmp");  // the temporary file cannot be made
  statusLines().clear();
  EXPECT_FALSE(testBook().addPosition(gameOf("f5f6"), '2'));
  EXPECT_FALSE(testBook().addPosition(gameOf("f5d6"), '4'));
  EXPECT_FALSE(testBook().removePosition(gameOf("f5d6")));
  const std::string failed = "Cannot write the book " + path_ + ": the change is not made.";
  EXPECT_EQ(statusLines(), (std::vector<std::string>{failed, failed, failed}));
  EXPECT_EQ(testBook().bookSize, 1);
  std::ifstream after(path_, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), bytes);
  BookProbe p;
  ASSERT_EQ(probeBook(gameOf("f5"), WHITE, 0, p), 1);  // still valued '3', not '4'
  EXPECT_EQ(squareText(p.column, p.row), "d6");
}
