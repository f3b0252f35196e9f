// Reading a position typed on the command line.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "game/lcg_random.h"
#include "game/position_text.h"

using namespace corvo;

namespace {
const std::string PUBLISHED = "--XXXXX--OOOXX-O-OOOXXOX-OXOXOXXOXXXOXXX--XOXOXX-XXXOOO--OOOOO--";

std::string withFirst(char c) {
  std::string text = PUBLISHED;
  text[0] = c;
  return text;
}
}  // namespace

// The published one-line form and the bare 64 squares are read, side from the 66th character, in
// either case.
TEST(PositionText, ReadsBothForms) {
  struct Case {
    std::string text;
    int side;
  } cases[] = {{PUBLISHED + " X", BLACK}, {PUBLISHED + " O", WHITE}, {PUBLISHED, BLACK},
               {PUBLISHED + " ", BLACK},  {PUBLISHED + " O\n", WHITE}, {"  " + PUBLISHED + "\tO", WHITE},
               {PUBLISHED + " x", BLACK}, {PUBLISHED + " o  ", WHITE}};
  for (const Case& c : cases) {
    GameBoard board;
    ASSERT_TRUE(parsePositionText(c.text.c_str(), board)) << c.text;
    EXPECT_EQ(board.side, c.side) << c.text;
    EXPECT_EQ(board.squares[0], EMPTY);
    EXPECT_EQ(board.squares[2], BLACK);   // c1
    EXPECT_EQ(board.squares[9], WHITE);   // b2
    EXPECT_EQ(board.squares[63], EMPTY);  // h8
  }
  GameBoard dots;
  ASSERT_TRUE(parsePositionText(std::string(64, '.').c_str(), dots));
  for (std::uint8_t v : dots.squares) EXPECT_EQ(v, EMPTY);
}

// Lower-case squares read as the upper-case ones.
TEST(PositionText, CaseDoesNotMatter) {
  std::string lower = PUBLISHED + " o";
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  GameBoard upper, fromLower;
  ASSERT_TRUE(parsePositionText((PUBLISHED + " O").c_str(), upper));
  ASSERT_TRUE(parsePositionText(lower.c_str(), fromLower));
  EXPECT_EQ(std::memcmp(&upper, &fromLower, sizeof upper), 0);
}

// Anything else is refused and leaves the board as it was: short or long texts, other characters,
// a side without a blank before it, a side other than X or O, text after the side.
TEST(PositionText, RefusesMalformedText) {
  const std::string cases[] = {"",
                               PUBLISHED.substr(0, 63),
                               PUBLISHED + "X",
                               PUBLISHED + " B",
                               PUBLISHED + " XO",
                               PUBLISHED + " X X",
                               PUBLISHED + PUBLISHED,
                               withFirst('*'),
                               withFirst('B'),
                               PUBLISHED + " X;",
                               PUBLISHED + " O junk"};
  for (const std::string& text : cases) {
    GameBoard board = startBoard();
    EXPECT_FALSE(parsePositionText(text.c_str(), board)) << text;
    EXPECT_TRUE(isStartBoard(board)) << text;
  }
  GameBoard board = startBoard();
  EXPECT_FALSE(parsePositionText(nullptr, board));
}

// The length bounds the read: a buffer without a terminator is never read past its end.
TEST(PositionText, ReadsNoFurtherThanTheLength) {
  const std::string text = PUBLISHED + " O";
  GameBoard board;
  ASSERT_TRUE(parsePositionText(text.data(), 64, board));
  EXPECT_EQ(board.side, BLACK);
  EXPECT_FALSE(parsePositionText(text.data(), 63, board));
  ASSERT_TRUE(parsePositionText(text.data(), text.size(), board));
  EXPECT_EQ(board.side, WHITE);
}

// Random texts of the form's own characters, in buffers of exactly their length, are read without
// touching a byte beyond them, and whatever is accepted has a 64-square form.
TEST(PositionText, RandomTextsStayInsideTheirBuffer) {
  const char alphabet[] = "XO-. \t\nxo*";
  std::uint32_t state = 99;
  const auto next = [&state] { return lcgNext(state); };
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::size_t length = static_cast<std::size_t>(next() % 72);
    std::unique_ptr<char[]> text(new char[length ? length : 1]);
    const bool nearlyValid = round % 2 == 0;  // mostly board characters, so that some texts pass
    for (std::size_t i = 0; i < length; ++i) text[i] = alphabet[nearlyValid && i < 64 ? next() % 3 : next() % 10];
    GameBoard board = startBoard();
    if (parsePositionText(text.get(), length, board)) {
      ++accepted;
      EXPECT_GE(length, 64u);
      EXPECT_TRUE(board.side == WHITE || board.side == BLACK);
    } else {
      EXPECT_TRUE(isStartBoard(board));
    }
  }
  EXPECT_GT(accepted, 0);
}
