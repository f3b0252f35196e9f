#pragma once
// Helpers of the book-building tests: a temporary folder per test that is also the working folder,
// and games typed as move text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/search/book.h"
#include "engine/search/engine.h"
#include "game/rules.h"

using namespace corvo;

namespace bookgentest {

inline const std::string SOURCE_DIR = CORVO_SOURCE_DIR;

// The book's byte for a square typed as "c4".
inline std::uint8_t byteOf(const char* text) {
  const int s = squareFromText(text);
  return bookMoveByte(s % 8, s / 8);
}

// "f5d6c3" played from the start; fails the test when a move is not legal.
inline MoveList gameOf(const std::string& text) {
  MoveList list;
  clearMoveList(list);
  GameBoard board = startBoard();
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const int square = squareFromText(text.c_str() + i);
    EXPECT_GE(square, 0) << text;
    EXPECT_EQ(playMove(square % 8, square / 8, board, &list), 1) << text << " at " << i / 2 + 1;
  }
  return list;
}

class InTempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("corvo-bookgen-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_, previous_;
};

// The engine of the folder's searches.
inline Engine& farmEngine() {
  static Engine engine;
  return engine;
}

}  // namespace bookgentest
