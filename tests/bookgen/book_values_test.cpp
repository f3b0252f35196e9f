// Values back up through the tree by minimax and become digits by their distance from the best reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "bookgen_test_support.h"
#include "engine/search/book.h"
#include "tools/bookgen/book_line.h"
#include "tools/bookgen/book_values.h"
#include "tests/support/test_book.h"

using namespace corvo;

namespace {
using bookgentest::byteOf;

BookNode nodeOf(const std::string& moves) {
  BookNode node;
  for (std::size_t i = 2; i < moves.size(); i += 2) node.key += static_cast<char>(byteOf(moves.c_str() + i));
  node.ply = static_cast<int>(moves.size() / 2);
  node.games = 10;
  EXPECT_TRUE(replayBookLine(node.key, node.board)) << moves;
  return node;
}

const BookEntry* entryFor(const BookValues& v, const std::string& key, const char* reply) {
  for (const BookEntry& e : v.entries) {
    if (e.key == key && e.reply == byteOf(reply)) return &e;
  }
  return nullptr;
}

// After c4, WHITE chooses between c3 and e3; after c4 c3 BLACK between d3 (to a searched leaf) and the
// engine's own c5; after c4 e3 only the engine's move is known.
struct SmallTree {
  BookTree tree;
  std::vector<PositionValue> search;
  SmallTree(int afterD3, int blackOwn, int afterE3, int whiteOwn) {
    tree.nodes = {nodeOf("c4"), nodeOf("c4c3"), nodeOf("c4e3"), nodeOf("c4c3d3")};
    tree.nodes[0].replies = {{byteOf("c3"), 1, 6}, {byteOf("e3"), 2, 4}};
    tree.nodes[1].replies = {{byteOf("d3"), 3, 6}};
    search = {{whiteOwn, squareFromText("c5")}, {blackOwn, squareFromText("c5")}, {afterE3, squareFromText("f4")},
              {afterD3, squareFromText("e3")}};
  }
};
}  // namespace

TEST(BookValues, MinimaxBacksUpAndDigitsRankRepliesByTheirDistanceFromTheBest) {
  struct Case {
    int afterD3, blackOwn, afterE3, whiteOwn;
    int rootValue;
    int c3Digit, e3Digit, whiteOwnDigit;  // 0: left out
  };
  // 1 disc = 3.2 search units: within 3 units digit 2, within 6 digit 1, beyond that left out.
  const Case cases[] = {
      {10, 40, 25, 20, 25, 0, 2, 1},   // BLACK answers c3 with d3 (10): e3 (25) is best, c5 (20) 1.6 behind
      {30, 40, 27, 10, 30, 2, 2, 0},   // c3 leads to 30, e3 within a disc, the engine's c5 far behind
      {30, 29, 40, 45, 45, 0, 1, 2},   // BLACK's own c5 (29) beats d3: c3 is worth 29
  };
  for (const Case& c : cases) {
    SmallTree t(c.afterD3, c.blackOwn, c.afterE3, c.whiteOwn);
    BookValues v;
    backUpBook(t.tree, t.search, {}, 2.0, v);
    EXPECT_EQ(v.nodeValues[0], c.rootValue);
    EXPECT_EQ(v.nodeValues[1], std::min(c.afterD3, c.blackOwn));
    const BookEntry* c3 = entryFor(v, "", "c3");
    const BookEntry* e3 = entryFor(v, "", "e3");
    const BookEntry* own = entryFor(v, "", "c5");
    EXPECT_EQ(c3 ? c3->digit : 0, c.c3Digit) << c.rootValue;
    EXPECT_EQ(e3 ? e3->digit : 0, c.e3Digit) << c.rootValue;
    EXPECT_EQ(own ? own->digit : 0, c.whiteOwnDigit) << c.rootValue;
    if (own) {
      EXPECT_EQ(own->games, 0);
    }
    // BLACK's best reply after c4 c3 carries -2, the leaf positions their engine's move.
    const std::string c3Key(1, static_cast<char>(byteOf("c3")));
    const BookEntry* blackBest = entryFor(v, c3Key, c.afterD3 <= c.blackOwn ? "d3" : "c5");
    ASSERT_NE(blackBest, nullptr);
    EXPECT_EQ(blackBest->digit, -2);
    EXPECT_NE(entryFor(v, std::string(1, static_cast<char>(byteOf("e3"))), "f4"), nullptr);
  }
}

TEST(BookValues, WrittenEntriesReadBackSortedThroughTheEngine) {
  SmallTree t(10, 40, 25, 20);
  BookValues v;
  backUpBook(t.tree, t.search, {}, 2.0, v);
  const auto dir = std::filesystem::temp_directory_path() / ("corvo-bookgen-values-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "bookn3.cvp").string();
  std::string error;
  ASSERT_TRUE(writeBookEntries(v.entries, path, error)) << error;
  ASSERT_EQ(testBook().load(path.c_str()), static_cast<int>(v.entries.size()));
  for (int i = 1; i < testBook().bookSize; ++i) {
    const BookRecord& a = testBook().records[i - 1];
    const BookRecord& b = testBook().records[i];
    EXPECT_LE(std::memcmp(a.bytes + 3, b.bytes + 3, std::min(a.moveBytes(), b.moveBytes()) + 1), 0);
  }
  // WHITE after c4 plays the best reply, e3, and BLACK after c4 c3 plays d3.
  BookProbe probe;
  probeBook(bookgentest::gameOf("c4"), WHITE, 0, probe);
  EXPECT_EQ(probe.column + 8 * probe.row, squareFromText("e3"));
  probeBook(bookgentest::gameOf("c4c3"), BLACK, 0, probe);
  EXPECT_EQ(probe.column + 8 * probe.row, squareFromText("d3"));
  testBook().bookSize = 0;
  std::filesystem::remove_all(dir);
}

TEST(BookValues, FittingRaisesTheThresholdOfGamesUntilTheRecordsFit) {
  SmallTree t(10, 40, 25, 20);
  t.tree.nodes[2].games = 4;  // c4 e3 is the rarer line
  t.tree.nodes[0].replies[1].games = 4;
  BookTree kept;
  BookValues v;
  EXPECT_EQ(fitBook(t.tree, t.search, {}, 5, 2.0, kept, v), 1);
  EXPECT_EQ(v.entries.size(), 5u);
  EXPECT_EQ(fitBook(t.tree, t.search, {}, 4, 2.0, kept, v), 5);
  EXPECT_EQ(kept.nodes.size(), 3u);
  ASSERT_EQ(v.entries.size(), 3u);
  // Without e3 WHITE's best after c4 is the engine's own c5.
  const BookEntry* own = entryFor(v, "", "c5");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->digit, 2);
}

TEST(BookValues, AShallowerSearchKeepsOutSecondRepliesWhoseStandingDependsOnTheDepth) {
  SmallTree deep(10, 40, 25, 20);    // e3 best, the engine's c5 1.6 discs behind
  SmallTree shallow(10, 40, 0, 0);  // there c3 is best, and both e3 and c5 far behind
  BookValues v;
  backUpBook(deep.tree, deep.search, shallow.search, 2.0, v);
  ASSERT_NE(entryFor(v, "", "e3"), nullptr);  // the deeper search's best stands
  EXPECT_EQ(entryFor(v, "", "e3")->digit, 2);
  EXPECT_EQ(entryFor(v, "", "c5"), nullptr);
  EXPECT_EQ(v.leftOut, 3);  // c5 here, c3 behind by both searches, c5 after c4 c3
}
