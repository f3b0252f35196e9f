#pragma once
// Helpers shared by the book tests: a fresh book in a temporary folder, captured status texts, a
// clock the tests step, and games typed as move text.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/search/book.h"
#include "game/rules.h"
#include "platform/clock.h"
#include "platform/status_channel.h"
#include "tests/support/test_book.h"

using namespace corvo;

namespace booktest {

inline std::vector<std::string>& statusLines() {
  static std::vector<std::string> lines;
  return lines;
}
inline void captureStatus(const char* text) { statusLines().emplace_back(text); }

inline std::int64_t& fakeNow() {
  static std::int64_t now = 1;
  return now;
}
inline std::int64_t fakeClockNow() { return fakeNow(); }
inline void fakeClockSleep(int millis) { fakeNow() += millis; }
inline const ClockSource FAKE_CLOCK{fakeClockNow, fakeClockSleep};

// "f5d6c3" played from the start; fails the test when a move is not legal.
inline MoveList gameOf(const std::string& text, GameBoard* finalBoard = nullptr) {
  MoveList list;
  clearMoveList(list);
  GameBoard board = startBoard();
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    int square = squareFromText(text.c_str() + i);
    EXPECT_GE(square, 0) << text;
    EXPECT_EQ(playMove(square % 8, square / 8, board, &list), 1) << text << " at " << i / 2 + 1;
  }
  if (finalBoard) *finalBoard = board;
  return list;
}

inline std::string squareText(int x, int y) { return {static_cast<char>('a' + x), static_cast<char>('1' + y)}; }

class BookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("corvo-book-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "bookn3.cvp").string();
    statusLines().clear();
    setStatusSink(captureStatus);
    setClockSource(&FAKE_CLOCK);
    bookUnderTest().openingsMode = OPENINGS_BY_LEVEL;
    // An empty file gives an empty book that writes back into this folder.
    writeEmpty();
    testBook().load(path_.c_str());
  }
  void TearDown() override {
    setStatusSink(nullptr);
    setClockSource(nullptr);
    std::filesystem::remove_all(dir_);
  }
  void writeEmpty() {
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  std::filesystem::path dir_;
  std::string path_;
};

}  // namespace booktest
