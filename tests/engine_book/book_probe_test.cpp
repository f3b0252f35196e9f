#include <cstring>
#include <map>
#include <set>

#include "book_test_support.h"
#include "tests/support/test_book.h"

using namespace booktest;

namespace {
// Adds the game's last move as the reply to the position before it.
void addLine(const std::string& moves, int value) {
  ASSERT_TRUE(testBook().addPosition(gameOf(moves), '0' + value + 2)) << moves;
}

// The replies a probe picks over many clock seeds, with their counts.
std::map<std::string, int> replies(const std::string& moves, int side, int moreRandom, int probes = 400) {
  std::map<std::string, int> seen;
  for (int i = 0; i < probes; ++i) {
    fakeNow() += 7;
    BookProbe p;
    if (probeBook(gameOf(moves), side, moreRandom, p) == BOOK_NO_MOVE) continue;
    ++seen[squareText(p.column, p.row)];
  }
  return seen;
}

std::set<std::string> keys(const std::map<std::string, int>& m) {
  std::set<std::string> s;
  for (auto& [k, v] : m) s.insert(k);
  return s;
}
}  // namespace

// At the start the book move is one of the four first moves, each of them over many probes.
TEST_F(BookTest, FirstMoveIsAnyOfTheFour) {
  EXPECT_EQ(keys(replies("", BLACK, 0)), (std::set<std::string>{"c4", "d3", "e6", "f5"}));
}

// f5 f6 is c4 c3 turned half round: it finds the c4 c3 records and the reply comes back turned.
TEST_F(BookTest, HalfTurnFindsTheSymmetricLineAndMapsTheReplyBack) {
  addLine("c4c3d3", 1);
  EXPECT_EQ(keys(replies("f5f6", BLACK, 0, 20)), (std::set<std::string>{"e6"}));
  EXPECT_EQ(keys(replies("c4c3", BLACK, 0, 20)), (std::set<std::string>{"d3"}));
  // The other two first moves reach the same position through the diagonals.
  EXPECT_EQ(keys(replies("d3c3", BLACK, 0, 20)), (std::set<std::string>{"c4"}));
  EXPECT_EQ(keys(replies("e6f6", BLACK, 0, 20)), (std::set<std::string>{"f5"}));
}

// In c4 c3 d3 c5 the records of c4 c3 d3 e3 apply, the reply mirrored back across the diagonal.
TEST_F(BookTest, C3D3C5RuleMirrorsTheReply) {
  GameBoard board;
  gameOf("c4c3d3e3", &board);
  int reply = -1;
  for (int s = 0; s < 64 && reply < 0; ++s) {
    if (isLegalMove(s % 8, s / 8, board, board.side)) reply = s;
  }
  ASSERT_GE(reply, 0);
  addLine("c4c3d3e3" + squareText(reply % 8, reply / 8), 0);
  GameBoard mirrored;
  gameOf("c4c3d3c5", &mirrored);
  auto got = keys(replies("c4c3d3c5", mirrored.side, 0, 20));
  ASSERT_EQ(got, (std::set<std::string>{squareText(reply / 8, reply % 8)}));
  EXPECT_TRUE(isLegalMove(reply / 8, reply % 8, mirrored, mirrored.side));
  NormalizedGame g;
  normalizeGame(gameOf("c4c3d3c5"), g);
  EXPECT_EQ(g.marker, '5');
  EXPECT_EQ(std::string(g.move(4), 2), "e3");
}

// c4 x f5 x f6 and c4 x f6 x f5 reach one position and are one book line.
TEST_F(BookTest, F5F6OrderIsOneLine) {
  int found = 0;
  for (int a = 0; a < 64; ++a) {
    for (int b = 0; b < 64; ++b) {
      std::string x = squareText(a % 8, a / 8), y = squareText(b % 8, b / 8);
      GameBoard one = startBoard(), two = startBoard();
      bool legal = true;
      for (const std::string& m : {std::string("c4"), x, std::string("f5"), y, std::string("f6")})
        legal = legal && playMove(m[0] - 'a', m[1] - '1', one, nullptr);
      for (const std::string& m : {std::string("c4"), x, std::string("f6"), y, std::string("f5")})
        legal = legal && playMove(m[0] - 'a', m[1] - '1', two, nullptr);
      if (!legal) continue;
      ++found;
      NormalizedGame g1, g2;
      normalizeGame(gameOf("c4" + x + "f5" + y + "f6"), g1);
      normalizeGame(gameOf("c4" + x + "f6" + y + "f5"), g2);
      EXPECT_EQ(std::memcmp(g1.bytes, g2.bytes, sizeof g1.bytes), 0) << x << y;
      EXPECT_EQ(std::string(g1.move(3), 2), "f6");
    }
  }
  EXPECT_GT(found, 0);
}

// Without extra randomness only the best replies are candidates; with it every reply within the
// side's bound is listed and is played when a draw lands within one of the best value.
TEST_F(BookTest, CandidatesByValueAndRandomness) {
  struct Case {
    const char* position;
    int side;
    std::vector<std::pair<const char*, int>> records;
    int moreRandom;
    std::set<std::string> expected;
  };
  const Case cases[] = {
      {"c4", WHITE, {{"c3", 1}, {"e3", 2}}, 0, {"e3"}},
      {"c4", WHITE, {{"c3", 1}, {"e3", 2}}, 1, {"c3", "e3"}},
      {"c4", WHITE, {{"c3", 1}, {"e3", 2}, {"c5", -1}}, 1, {"c3", "e3"}},  // -1 listed, too far from 2
      {"c4", WHITE, {{"c5", -1}}, 0, {"c5"}},
      {"c4", WHITE, {{"c5", -2}}, 1, {}},
      {"c4e3", BLACK, {{"f6", -1}, {"f4", 0}}, 0, {"f6"}},
      {"c4e3", BLACK, {{"f6", -1}, {"f4", 0}}, 1, {"f6", "f4"}},
      {"c4e3", BLACK, {{"f6", 2}}, 1, {}},
      {"c4e3", BLACK, {{"f6", 1}}, 0, {"f6"}},
  };
  for (const Case& c : cases) {
    testBook().bookSize = 0;
    for (auto& [reply, value] : c.records) addLine(std::string(c.position) + reply, value);
    EXPECT_EQ(keys(replies(c.position, c.side, c.moreRandom)), c.expected) << c.position << " " << c.moreRandom;
  }
}

// The probe returns the chosen reply's value and the number of candidates.
TEST_F(BookTest, ProbeReturnsValueAndCount) {
  addLine("c4c3", 1);
  addLine("c4e3", 1);
  BookProbe p;
  EXPECT_EQ(probeBook(gameOf("c4"), WHITE, 0, p), 1);
  EXPECT_EQ(p.value, 1);
  EXPECT_EQ(p.count, 2);
  EXPECT_EQ(probeBook(gameOf("c4c3c2"), BLACK, 0, p), BOOK_NO_MOVE);
  EXPECT_EQ(p.count, 0);
}

// "Small Randomness always" holds for one probe and falls back to mode 0; modes 2 and 3 always add randomness.
TEST_F(BookTest, OpeningsModesSetTheRandomness) {
  addLine("c4c3", 1);
  addLine("c4e3", 2);
  BookProbe p;
  bookUnderTest().openingsMode = OPENINGS_SMALL_RANDOMNESS;
  probeBook(gameOf("c4"), WHITE, 1, p);
  EXPECT_EQ(p.count, 1);
  EXPECT_EQ(bookUnderTest().openingsMode, OPENINGS_BY_LEVEL);
  for (int mode : {OPENINGS_MEDIUM_RANDOMNESS, OPENINGS_OFF_AFTER_FOUR}) {
    bookUnderTest().openingsMode = mode;
    probeBook(gameOf("c4"), WHITE, 0, p);
    EXPECT_EQ(p.count, 2);
    EXPECT_EQ(bookUnderTest().openingsMode, mode);
  }
  bookUnderTest().openingsMode = 9;
  probeBook(gameOf("c4"), WHITE, 0, p);
  EXPECT_EQ(bookUnderTest().openingsMode, OPENINGS_BY_LEVEL);
}

// Every reply the book gives on the real board is legal there and is a stored reply, whatever the
// symmetry the game was opened with.
TEST_F(BookTest, RepliesAreLegalUnderEverySymmetry) {
  const std::vector<std::string> lines = {"f5d6c3d3c4f4", "f5d6c5f4e3", "f5f4e3f6d3", "f5d6c3d3c4b3"};
  for (const std::string& s : lines) {
    for (std::size_t k = 4; k <= s.size(); k += 2) addLine(s.substr(0, k), 0);
  }
  // The symmetry that maps f5 onto each first move; each is its own inverse.
  auto turn = [](const std::string& m, int f) {
    int x = m[0] - 'a', y = m[1] - '1';
    if (f == 1) return squareText(7 - y, 7 - x);
    if (f == 2) return squareText(7 - x, 7 - y);
    if (f == 3) return squareText(y, x);
    return squareText(x, y);
  };
  const char* firsts[] = {"f5", "d3", "c4", "e6"};
  for (const std::string& line : lines) {
    for (int f = 0; f < 4; ++f) {
      std::string s;
      for (std::size_t i = 0; i < line.size(); i += 2) s += turn(line.substr(i, 2), f);
      ASSERT_EQ(s.substr(0, 2), firsts[f]);
      for (std::size_t k = 2; k < s.size(); k += 2) {
        std::set<std::string> stored;
        for (const std::string& other : lines) {
          if (other.size() > k && other.compare(0, k, line, 0, k) == 0) stored.insert(other.substr(k, 2));
        }
        GameBoard board;
        MoveList moves = gameOf(s.substr(0, k), &board);
        for (int probe = 0; probe < 10; ++probe) {
          fakeNow() += 3;
          BookProbe p;
          ASSERT_NE(probeBook(moves, board.side, 0, p), BOOK_NO_MOVE) << s.substr(0, k);
          EXPECT_TRUE(isLegalMove(p.column, p.row, board, board.side)) << s.substr(0, k);
          EXPECT_TRUE(stored.count(turn(squareText(p.column, p.row), f))) << s.substr(0, k);
        }
      }
    }
  }
}
