// The verification keeps a reply only within the allowed loss of the deeper best move, adds that move
// where the book lacks it, ranks by the deeper losses, and agrees with the check run at its depth.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>

#include "bookgen_test_support.h"
#include "engine/search/book.h"
#include "game/rules.h"
#include "tools/bookgen/book_check.h"
#include "tools/bookgen/book_line.h"
#include "tools/bookgen/book_verify.h"
#include "tools/bookgen/position_search.h"

using namespace corvo;

namespace {
using bookgentest::byteOf;

std::string keyOf(const std::string& moves) {
  std::string key;
  for (std::size_t i = 2; i < moves.size(); i += 2) key += static_cast<char>(byteOf(moves.c_str() + i));
  return key;
}

BookEntry entryOf(const std::string& position, const char* reply, int digit, int games = 5) {
  return BookEntry{keyOf(position), byteOf(reply), 0, 0, digit, games};
}

const BookEntry* find(const std::vector<BookEntry>& entries, const std::string& position, const char* reply) {
  for (const BookEntry& e : entries) {
    if (e.key == keyOf(position) && e.reply == byteOf(reply)) return &e;
  }
  return nullptr;
}

// Deeper searches looked up by line; the tasks asked for are kept for inspection.
struct FakeSearch {
  std::map<std::string, PositionValue> values;
  std::vector<SearchTask> asked;
  int batches = 0;
  SearchBatch batch() {
    return [this](const std::vector<SearchTask>& tasks, std::vector<PositionValue>& out, std::string& error) {
      ++batches;
      out.clear();
      for (const SearchTask& t : tasks) {
        asked.push_back(t);
        auto it = values.find(t.name);
        if (it == values.end()) {
          error = "no value for " + t.name;
          return false;
        }
        out.push_back(it->second);
      }
      return true;
    };
  }
};

constexpr int NONE = -1000;  // the reply's search is not needed in the case
}  // namespace

TEST(BookVerify, RepliesAreKeptRankedOrLeftOutByTheirDeeperLossAndTheDeeperBestJoinsThem) {
  // After c4 WHITE is to move; the book holds c3 and e3. 1 disc = 3.2 search units.
  struct Case {
    const char* best;  // the deeper search's best move at c4, valued 30
    int c3, e3, c5;    // the replies' own searches
    int c3Digit, e3Digit, c5Digit;  // 0: not in the book
    int leftOut, added, addedLeftOut, withoutBest;
  };
  const Case cases[] = {
      {"c3", 30, 27, NONE, 2, 2, 0, 0, 0, 0, 0},    // both within a disc, the best already there
      {"c3", 31, 24, NONE, 2, 1, 0, 0, 0, 0, 0},    // better than the best counts as no loss; 1.9 behind: second rank
      {"c5", 30, 20, 29, 2, 0, 2, 1, 1, 0, 0},      // e3 3.1 behind; the deeper best c5 joins as the engine's move
      {"c5", 25, 10, 10, 1, 0, 0, 1, 0, 1, 1},      // c5's own search puts it 6 discs behind: not added
      {"e3", 30, 0, NONE, 2, 0, 0, 1, 0, 0, 0},     // a best move lost to its own search is not offered again
  };
  for (const Case& c : cases) {
    FakeSearch fake;
    fake.values = {{"c4", {30, squareFromText(c.best)}}, {"c4c3", {c.c3, -1}}, {"c4e3", {c.e3, -1}}};
    if (c.c5 != NONE) fake.values["c4c5"] = {c.c5, -1};
    std::vector<BookEntry> entries = {entryOf("c4", "c3", 2), entryOf("c4", "e3", 1)};
    BookVerification v;
    std::string error;
    ASSERT_TRUE(verifyBook(entries, nullptr, 16, 2.0, fake.batch(), v, error)) << error;
    const BookEntry* c3 = find(entries, "c4", "c3");
    const BookEntry* e3 = find(entries, "c4", "e3");
    const BookEntry* c5 = find(entries, "c4", "c5");
    EXPECT_EQ(c3 ? c3->digit : 0, c.c3Digit) << c.best << " " << c.c3 << " " << c.e3;
    EXPECT_EQ(e3 ? e3->digit : 0, c.e3Digit) << c.best << " " << c.c3 << " " << c.e3;
    EXPECT_EQ(c5 ? c5->digit : 0, c.c5Digit) << c.best << " " << c.c3 << " " << c.e3;
    if (c5) {
      EXPECT_EQ(c5->games, 0);
      EXPECT_EQ(c5->value, c.c5);
    }
    EXPECT_EQ(v.positions, 1);
    EXPECT_EQ(v.leftOut, c.leftOut);
    EXPECT_EQ(v.added, c.added);
    EXPECT_EQ(v.addedLeftOut, c.addedLeftOut);
    EXPECT_EQ(v.withoutBest, c.withoutBest);
    EXPECT_EQ(fake.batches, c.c5 == NONE ? 1 : 2);
  }
}

TEST(BookVerify, BlackRepliesStoreNegativeDigitsAndAnAddedMoveCarriesItsGames) {
  // After c4 c3 BLACK is to move: lower values are better for BLACK.
  FakeSearch fake;
  fake.values = {{"c4c3", {-30, squareFromText("e6")}}, {"c4c3d3", {-27, -1}}, {"c4c3e6", {-31, -1}}};
  std::vector<BookEntry> entries = {entryOf("c4c3", "d3", -2)};
  BookTree tree;
  tree.nodes.push_back(BookNode{keyOf("c4c3"), 2, 9, GameBoard{}, {{byteOf("d3"), 1, 6}, {byteOf("e6"), 2, 3}}});
  BookVerification v;
  std::string error;
  ASSERT_TRUE(verifyBook(entries, &tree, 16, 2.0, fake.batch(), v, error)) << error;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(find(entries, "c4c3", "d3")->digit, -2);  // 0.94 behind
  ASSERT_NE(find(entries, "c4c3", "e6"), nullptr);
  EXPECT_EQ(find(entries, "c4c3", "e6")->digit, -2);
  EXPECT_EQ(find(entries, "c4c3", "e6")->games, 3);  // played, though the build had left it out
  fake.values["c4c3d3"] = {-23, -1};                 // 2.2 behind for BLACK
  entries = {entryOf("c4c3", "d3", -2)};
  ASSERT_TRUE(verifyBook(entries, &tree, 16, 2.0, fake.batch(), v, error)) << error;
  EXPECT_EQ(find(entries, "c4c3", "d3"), nullptr);
  EXPECT_EQ(v.leftOut, 1);
}

TEST(BookVerify, SearchesThePositionsAndRepliesUnderTheCheckNamesAndDepths) {
  FakeSearch fake;
  fake.values = {{"c4", {0, squareFromText("c3")}}, {"c4c3", {0, squareFromText("d3")}}, {"c4c3d3", {0, -1}}};
  std::vector<BookEntry> entries = {entryOf("c4", "c3", 2), entryOf("c4c3", "d3", -2)};
  BookVerification v;
  std::string error;
  ASSERT_TRUE(verifyBook(entries, nullptr, 16, 2.0, fake.batch(), v, error)) << error;
  std::map<std::string, int> depths;
  for (const SearchTask& t : fake.asked) depths[t.name] = t.depth;
  // After c4 the other side is to move than at the end of an even depth: one ply deeper.
  const int rootDepth = depthForPly(1, 16);
  EXPECT_EQ(rootDepth, 17);
  const std::map<std::string, int> expected = {{"c4", rootDepth}, {"c4c3", 16}, {"c4c3d3", 15}};
  // "c4c3" is both the reply to c4 (17 - 1) and a position (16): the check searches it so too.
  EXPECT_EQ(depths, expected);
  std::vector<BookEntry> bad = {BookEntry{keyOf("c4"), byteOf("a1"), 0, 0, 2, 1}};
  EXPECT_FALSE(verifyBook(bad, nullptr, 16, 2.0, fake.batch(), v, error));
  EXPECT_NE(error.find("c4"), std::string::npos);
}

namespace {
class BookVerifyAgainstCheck : public bookgentest::InTempFolder {};

// Random values for every line, each written to the checkpoint as a worker would, so that the check
// finds every search there and runs none of its own.
struct RecordedSearch {
  std::mt19937 random;
  std::map<std::string, PositionValue> values;
  std::string file;
  SearchBatch batch() {
    return [this](const std::vector<SearchTask>& tasks, std::vector<PositionValue>& out, std::string&) {
      out.clear();
      std::FILE* f = std::fopen(file.c_str(), "a");
      for (const SearchTask& t : tasks) {
        auto [it, added] = values.try_emplace(std::to_string(t.depth) + " " + t.name, PositionValue{0, -1});
        if (added) {
          const GameBoard& b = t.board;
          std::vector<int> legal;
          for (int s = 0; s < 64; ++s) {
            if (isLegalMove(s % 8, s / 8, b, b.side)) legal.push_back(s);
          }
          it->second.value = static_cast<int>(random() % 25) - 12;
          it->second.move = legal.empty() ? -1 : legal[random() % legal.size()];
          std::fprintf(f, "stamp %d %s %d %d\n", t.depth, t.name.c_str(), it->second.value, it->second.move);
        }
        out.push_back(it->second);
      }
      std::fclose(f);
      return true;
    };
  }
};
}  // namespace

TEST_F(BookVerifyAgainstCheck, AVerifiedBookIsWhollyWithinTheLossByTheCheckAtTheSameDepth) {
  // Legal replies of a small tree, two plies from c4, with random deeper values; a random half of the
  // replies is in the book, so that the deeper best move is often missing.
  std::vector<BookEntry> all;
  for (const char* position : {"c4", "c4c3", "c4e3", "c4c5", "c4c3d3", "c4e3f4", "c4e3f6"}) {
    GameBoard board;
    ASSERT_TRUE(replayBookLine(keyOf(position), board));
    for (int s = 0; s < 64; ++s) {
      if (!isLegalMove(s % 8, s / 8, board, board.side)) continue;
      const char text[3] = {static_cast<char>('a' + s % 8), static_cast<char>('1' + s / 8), 0};
      all.push_back(entryOf(position, text, board.side == WHITE ? 2 : -2));
    }
  }
  int added = 0;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const std::string work = path("work-" + std::to_string(seed));
    std::filesystem::create_directories(work);
    RecordedSearch search{std::mt19937(seed), {}, work + "/values-0.txt"};
    std::vector<BookEntry> entries;
    for (const BookEntry& e : all) {
      if (search.random() % 2) entries.push_back(e);
    }
    const std::size_t before = entries.size();
    BookVerification v;
    std::string error;
    ASSERT_TRUE(verifyBook(entries, nullptr, 6, 2.0, search.batch(), v, error)) << error;
    EXPECT_EQ(v.replies, static_cast<int>(before) + v.added + v.addedLeftOut);
    EXPECT_EQ(entries.size(), before - static_cast<std::size_t>(v.leftOut) + static_cast<std::size_t>(v.added));
    added += v.added;
    ASSERT_TRUE(writeBookEntries(entries, path("bookn3.cvp"), error)) << error;
    const auto searched = std::filesystem::file_size(search.file);
    BookCheck check;
    ASSERT_TRUE(checkBook(bookgentest::farmEngine(), path("bookn3.cvp"), 6, 1, FarmOptions{work, "stamp", 1, 0}, check, error)) << error;
    EXPECT_EQ(std::filesystem::file_size(search.file), searched) << "the check searched what the verification had not";
    ASSERT_EQ(check.replies.size(), entries.size());
    EXPECT_EQ(check.withinTwo, static_cast<int>(entries.size())) << "seed " << seed;
    for (const ReplyCheck& r : check.replies) {
      EXPECT_EQ(std::abs(r.digit), r.lossDiscs <= 1.0 ? 2 : 1) << r.line << " seed " << seed;
    }
  }
  EXPECT_GT(added, 0);
}
