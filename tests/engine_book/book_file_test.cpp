#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

#include "book_test_support.h"
#include "platform/message_report.h"
#include "tests/support/test_book.h"

using namespace corvo;

using namespace booktest;

namespace {
std::string boxText, boxCaption;
void captureBox(const char* text, const char* caption) {
  boxText = text;
  boxCaption = caption;
}

std::string movesOf(const BookRecord& r) { return std::string(reinterpret_cast<const char*>(r.bytes + 3), r.moveBytes()); }

void putRecord(int value, const std::string& moves) {
  BookRecord& r = testBook().records[testBook().bookSize++];
  std::memset(&r, 0, sizeof r);
  r.bytes[0] = static_cast<std::uint8_t>(value + 50);
  r.bytes[1] = '-';
  r.bytes[2] = static_cast<std::uint8_t>(102 + moves.size());
  std::memcpy(r.bytes + 3, moves.data(), moves.size());
  r.bytes[3 + moves.size()] = '\n';
}

// Records that share long beginnings, as a real book does, plus repeats and prefixes of each other.
std::vector<std::pair<int, std::string>> randomBook(std::mt19937& rng, int count) {
  std::vector<std::pair<int, std::string>> book;
  std::uniform_int_distribution<int> byte(65, 128), value(-2, 7), len(1, BOOK_MAX_MOVE_BYTES);
  for (int i = 0; i < count; ++i) {
    std::string moves;
    if (!book.empty() && rng() % 3) {
      moves = book[rng() % book.size()].second;
      moves.resize(std::min<std::size_t>(moves.size(), rng() % (moves.size() + 1)));
    }
    std::size_t n = static_cast<std::size_t>(len(rng));
    while (moves.size() < n) moves.push_back(static_cast<char>(byte(rng)));
    if (moves.empty()) moves.push_back(static_cast<char>(byte(rng)));
    book.emplace_back(value(rng), moves);
  }
  return book;
}
}  // namespace

// Writing a book and reading it back gives the same records, sorted by their moves, equal ones in table order.
TEST_F(BookTest, WriteThenReadGivesTheRecordsSorted) {
  std::mt19937 rng(7);
  for (int round = 0; round < 5; ++round) {
    auto book = randomBook(rng, round == 0 ? 1 : 400 * round);
    testBook().bookSize = 0;
    for (auto& [v, m] : book) putRecord(v, m);
    ASSERT_TRUE(testBook().write(path_.c_str()));
    std::stable_sort(book.begin(), book.end(), [](auto& a, auto& b) { return a.second < b.second; });
    // A shorter text sorts first when it is the other's beginning, as with its '\n' ending.
    ASSERT_EQ(testBook().load(path_.c_str()), static_cast<int>(book.size()));
    for (std::size_t i = 0; i < book.size(); ++i) {
      const BookRecord& r = testBook().records[i];
      ASSERT_EQ(r.value(), book[i].first) << i;
      ASSERT_EQ(movesOf(r), book[i].second) << i;
      ASSERT_EQ(r.bytes[1], '-');
      ASSERT_EQ(r.bytes[3 + r.moveBytes()], '\n');
      ASSERT_EQ(r.bytes[4 + r.moveBytes()], 0);
    }
  }
}

// The shared-prefix coding: the value only when it changes, then the moves after the common beginning.
TEST_F(BookTest, FileUsesSharedPrefixCoding) {
  testBook().bookSize = 0;
  putRecord(1, "\x50\x51\x52");
  putRecord(1, "\x50\x51");
  putRecord(0, "\x50\x51\x53");
  ASSERT_TRUE(testBook().write(path_.c_str()));
  std::FILE* f = std::fopen(path_.c_str(), "rb");
  std::uint8_t bytes[64];
  std::size_t n = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  const std::vector<std::uint8_t> expected = {134, '3', 0x50, 0x51, 135, 0x52, 135, '2', 0x53};
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + n), expected);
}

// Whatever a book file holds, the loader stays inside its buffers and keeps only sound records.
TEST_F(BookTest, DamagedFilesNeverOverrunAndKeepOnlySoundRecords) {
  std::mt19937 rng(11);
  auto book = randomBook(rng, 300);
  testBook().bookSize = 0;
  for (auto& [v, m] : book) putRecord(v, m);
  ASSERT_TRUE(testBook().write(path_.c_str()));
  std::FILE* f = std::fopen(path_.c_str(), "rb");
  std::vector<std::uint8_t> good(1 << 16);
  good.resize(std::fread(good.data(), 1, good.size(), f));
  std::fclose(f);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<std::uint8_t> bytes = good;
    if (trial % 3 == 0) bytes.resize(rng() % bytes.size());
    if (trial % 3 == 1) {
      for (int i = 0; i < 20; ++i) bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
    }
    if (trial % 3 == 2) {
      bytes.resize(rng() % 2000);
      for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    }
    f = std::fopen(path_.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    int read = testBook().load(path_.c_str());
    ASSERT_GE(read, 0);
    ASSERT_LE(read, BOOK_CAPACITY);
    for (int i = 0; i < testBook().bookSize; ++i) {
      const BookRecord& r = testBook().records[i];
      ASSERT_GE(r.moveBytes(), 1);
      ASSERT_LE(r.moveBytes(), BOOK_MAX_MOVE_BYTES);
      ASSERT_TRUE(r.bytes[0] >= '0' && r.bytes[0] <= '9');
      for (int j = 0; j < r.moveBytes(); ++j) ASSERT_TRUE(isBookMoveByte(r.bytes[3 + j]));
    }
  }
}

// A book larger than the table stops at 15000 records.
TEST_F(BookTest, LoadStopsAtCapacity) {
  std::FILE* f = std::fopen(path_.c_str(), "wb");
  for (int i = 0; i < BOOK_CAPACITY + 50; ++i) {
    std::fputc(134, f);
    if (i == 0) std::fputc('2', f);
    std::fputc(65 + i % 64, f);
    std::fputc(65 + i / 64 % 64, f);
  }
  std::fclose(f);
  EXPECT_EQ(testBook().load(path_.c_str()), BOOK_CAPACITY);
}

// A missing book shows the start-up message box (naming bookn2 as it always has) and leaves the book
// empty; only the four first moves are known then.
TEST_F(BookTest, MissingFileShowsMessageAndEmptyBook) {
  setMessageBoxSink(captureBox);
  EXPECT_EQ(testBook().load((dir_ / "absent.cvp").string().c_str()), -1);
  setMessageBoxSink(nullptr);
  EXPECT_EQ(boxText, "Can't find file 'bookn2.cvp', Corvo may not play properly");
  EXPECT_EQ(boxCaption, "Error");
  EXPECT_EQ(testBook().bookSize, 0);
  BookProbe probe;
  EXPECT_EQ(probeBook(gameOf("f5"), WHITE, 0, probe), BOOK_NO_MOVE);
  EXPECT_EQ(probe.count, 0);
  EXPECT_EQ(probeBook(gameOf(""), BLACK, 0, probe), 0);
  EXPECT_EQ(probe.count, 4);
}
