#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "book_test_support.h"

using namespace booktest;

// Adding stores the last move as the reply and writes the book; adding again changes the value;
// removing takes the position out; each edit says so in the status box.
TEST_F(BookTest, AddChangeRemoveWithTheirTexts) {
  EXPECT_EQ(addBookPosition(gameOf("f5d6"), '3'), 1);
  EXPECT_EQ(addBookPosition(gameOf("f5f6"), '2'), 1);
  EXPECT_EQ(addBookPosition(gameOf("f5d6"), '4'), 1);
  EXPECT_EQ(removeBookPosition(gameOf("f5d6")), 1);
  EXPECT_EQ(removeBookPosition(gameOf("f5d6")), 0);
  EXPECT_EQ(statusLines(), (std::vector<std::string>{" # 1 added at 1", " # 2 added at 0", " Position 1 was 1, now 2",
                                                     " Position 1 removed.", "Position not Found."}));
  // The file on disk follows every edit.
  ASSERT_EQ(loadBook(path_.c_str()), 1);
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
  EXPECT_EQ(addBookPosition(game40, '2'), 0);
  EXPECT_EQ(removeBookPosition(game40), 0);
  EXPECT_EQ(addBookPosition(gameOf("f5"), '2'), 0);
  EXPECT_EQ(addBookPosition(gameOf(""), '2'), 0);
  EXPECT_EQ(removeBookPosition(gameOf("f5")), 0);
  openingBook.bookSize = BOOK_CAPACITY - 1;
  EXPECT_EQ(addBookPosition(gameOf("f5d6"), '2'), 0);
  openingBook.bookSize = 0;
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
  addBookPosition(gameOf("f5d6"), '2');
  openingBook.records[1] = openingBook.records[0];
  openingBook.records[2] = openingBook.records[0];
  openingBook.bookSize = 3;
  addBookPosition(gameOf("f5f6"), '2');
  statusLines().clear();
  EXPECT_EQ(removeBookPosition(gameOf("f5d6")), 1);
  EXPECT_EQ(openingBook.bookSize, 1);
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
    addBookPosition(gameOf("f5d6c3"), '2');
    addBookPosition(gameOf("f5d6c5"), '3');
    removeBookPosition(gameOf("f5d6c5"));
  }
  while (probes.load() < 100) std::this_thread::yield();
  done = true;
  prober.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(openingBook.bookSize, 1);
}

// An edit whose book cannot be written says so instead of its success text, keeps the file as it was
// and undoes itself in the table.
TEST_F(BookTest, FailedWriteIsReportedAndUndone) {
  ASSERT_EQ(addBookPosition(gameOf("f5d6"), '3'), 1);
  std::ifstream before(path_, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
  std::filesystem::create_directory(path_ + ".tmp");  // the temporary file cannot be made
  statusLines().clear();
  EXPECT_EQ(addBookPosition(gameOf("f5f6"), '2'), 0);
  EXPECT_EQ(addBookPosition(gameOf("f5d6"), '4'), 0);
  EXPECT_EQ(removeBookPosition(gameOf("f5d6")), 0);
  const std::string failed = "Cannot write the book " + path_ + ": the change is not made.";
  EXPECT_EQ(statusLines(), (std::vector<std::string>{failed, failed, failed}));
  EXPECT_EQ(openingBook.bookSize, 1);
  std::ifstream after(path_, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), bytes);
  BookProbe p;
  ASSERT_EQ(probeBook(gameOf("f5"), WHITE, 0, p), 1);  // still valued '3', not '4'
  EXPECT_EQ(squareText(p.column, p.row), "d6");
}
