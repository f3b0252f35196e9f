// The transposition table: packing, probe rules, replacement scheme, ageing and allocation.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/search/engine.h"
#include "engine/search/search_state.h"
#include "engine/search/transposition_table.h"
#include "platform/message_report.h"
#include "tests/support/test_worker.h"

using namespace corvo;

namespace {

std::string boxText;
std::string boxCaption;
void captureBox(const char* text, const char* caption) {
  boxText = text;
  boxCaption = caption;
}

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testEngine().table.sizeIndex = 0;
    setTableAllocationLimit(0);
    testEngine().table.allocate();
    testEngine().table.currentAge = 0;
    testWorker().eval.phase = PHASE_MIDGAME;
  }
  void TearDown() override {
    setTableAllocationLimit(0);
    setMessageBoxSink(nullptr);
    testWorker().eval.phase = PHASE_MIDGAME;
  }

  struct Probe {
    int value;
    int hint;
  };
  // As a search in testWorker()'s phase probes.
  static Probe probe(std::uint32_t k1, std::uint32_t k2, int remaining, int alpha, int beta) {
    Probe p{0, NO_MOVE};
    testEngine().table.probeKeys(k1, k2, remaining, alpha, beta, p.value, p.hint, testWorker().eval.phase);
    return p;
  }
};

// Every value in -1024…1023 and every age survive the 16-bit packing.
TEST_F(TableTest, PackingKeepsElevenBitValuesAndTheAge) {
  for (int age : {0, 7, 15}) {
    testEngine().table.currentAge = age;
    for (int v = -1024; v <= 1023; v += 31) {
      testEngine().table.storeKeys(5, 77, 10, v, -2000, 2000, 12);
      const TTEntry& e = testEngine().table.bucket(5).entry[0];
      EXPECT_EQ(entryValue(e), v);
      EXPECT_EQ(entryAge(e), age);
      EXPECT_EQ(entryDepth(e), 10);
      EXPECT_EQ(entryBound(e), BOUND_EXACT);
      EXPECT_EQ(e.move, 12);
    }
  }
}

// The bound type follows the window: upper at or below alpha, lower at or above beta, else exact.
TEST_F(TableTest, BoundTypeFromTheWindow) {
  struct Case {
    int value, alpha, beta, bound;
  } cases[] = {{-6, -6, 6, BOUND_UPPER}, {-50, -6, 6, BOUND_UPPER}, {6, -6, 6, BOUND_LOWER},
               {90, -6, 6, BOUND_LOWER}, {0, -6, 6, BOUND_EXACT}};
  for (const Case& c : cases) {
    testEngine().table.clear();
    testEngine().table.storeKeys(9, 99, 5, c.value, c.alpha, c.beta, 3);
    EXPECT_EQ(entryBound(testEngine().table.bucket(9).entry[0]), c.bound) << c.value;
  }
}

// A value comes only from a deep enough entry whose bound answers the probing window.
TEST_F(TableTest, ValueNeedsDepthAndAMatchingBound) {
  struct Case {
    int stored;       // value stored with window (-100, 100) picks the bound
    int storeAlpha, storeBeta;
    int depth, remaining, alpha, beta;
    int expected;
  } cases[] = {
      {20, -100, 100, 6, 6, -100, 100, 20},         // exact, same depth
      {20, -100, 100, 5, 6, -100, 100, NO_VALUE},   // too shallow
      {20, -100, 100, 9, 6, 50, 60, 20},            // exact whatever the window
      {100, -100, 100, 6, 6, 0, 100, 100},          // lower bound at beta
      {100, -100, 100, 6, 6, 0, 101, NO_VALUE},     // lower bound below beta
      {-100, -100, 100, 6, 6, -100, 0, -100},       // upper bound at alpha
      {-100, -100, 100, 6, 6, -101, 0, NO_VALUE},   // upper bound above alpha
  };
  for (const Case& c : cases) {
    testEngine().table.clear();
    testEngine().table.storeKeys(3, 33, c.depth, c.stored, c.storeAlpha, c.storeBeta, 20);
    EXPECT_EQ(probe(3, 33, c.remaining, c.alpha, c.beta).value, c.expected)
        << c.stored << " depth " << c.depth << " window " << c.alpha << "," << c.beta;
  }
}

// The stored move is a hint from depth 4 outside the exact endgame, from depth 8 in every phase, and
// also when the entry is too shallow for a value.
TEST_F(TableTest, HintsByStoredDepthAndPhase) {
  struct Case {
    int depth, phase;
    bool hint;
  } cases[] = {{3, PHASE_MIDGAME, false}, {4, PHASE_MIDGAME, true},  {7, PHASE_PREPASS, true},
               {4, PHASE_SHALLOW, true},  {7, PHASE_ENDGAME, false}, {8, PHASE_ENDGAME, true},
               {20, PHASE_ENDGAME, true}};
  for (const Case& c : cases) {
    testEngine().table.clear();
    testWorker().eval.phase = c.phase;
    testEngine().table.storeKeys(4, 44, c.depth, 0, -10, 10, 37);
    Probe p = probe(4, 44, 30, -10, 10);
    EXPECT_EQ(p.value, NO_VALUE);
    EXPECT_EQ(p.hint, c.hint ? 37 : NO_MOVE) << "depth " << c.depth << " phase " << c.phase;
  }
}

// A miss leaves the hint alone; a cleared table yields neither value nor hint to a search probe.
TEST_F(TableTest, MissesAndClearedEntriesGiveNothing) {
  testEngine().table.storeKeys(6, 66, 12, 30, -100, 100, 9);
  Probe p{0, 21};
  testEngine().table.probeKeys(6, 67, 1, -100, 100, p.value, p.hint, PHASE_MIDGAME);
  EXPECT_EQ(p.value, NO_VALUE);
  EXPECT_EQ(p.hint, 21);
  testEngine().table.clear();
  const TTEntry& e = testEngine().table.bucket(6).entry[0];
  EXPECT_EQ(e.lock, 0u);
  EXPECT_EQ(entryDepth(e), 0);
  EXPECT_EQ(e.move, 0);
  for (int phase : {PHASE_MIDGAME, PHASE_ENDGAME}) {
    testWorker().eval.phase = phase;
    p = probe(6, 0, 2, -100, 100);  // lock 0 matches a cleared entry
    EXPECT_EQ(p.value, NO_VALUE);
    EXPECT_EQ(p.hint, NO_MOVE);
  }
}

// Entry 0 keeps the deepest result of the current search; shallower ones go to entry 1, which is
// always overwritten; a stale entry 0 of another position gives way; entry 0 matching first hides
// entry 1.
TEST_F(TableTest, ReplacementScheme) {
  testEngine().table.storeKeys(1, 100, 10, 50, -200, 200, 1);  // deep, current age
  testEngine().table.storeKeys(1, 100, 4, 60, -200, 200, 2);   // same position, shallower: entry 1
  testEngine().table.storeKeys(1, 200, 3, 70, -200, 200, 3);   // other position, shallower: entry 1 again
  const TTBucket& b = testEngine().table.bucket(1);
  EXPECT_EQ(b.entry[0].lock, 100u);
  EXPECT_EQ(b.entry[0].move, 1);
  EXPECT_EQ(b.entry[1].lock, 200u);
  EXPECT_EQ(b.entry[1].move, 3);

  testEngine().table.storeKeys(1, 200, 10, 80, -200, 200, 4);  // equal depth replaces entry 0
  EXPECT_EQ(b.entry[0].lock, 200u);
  EXPECT_EQ(b.entry[0].move, 4);

  testEngine().table.advanceAge();
  testEngine().table.storeKeys(1, 300, 2, 90, -200, 200, 5);  // stale and of another position: replaced
  EXPECT_EQ(b.entry[0].lock, 300u);

  testEngine().table.storeKeys(1, 300, 9, 10, -200, 200, 6);
  testEngine().table.advanceAge();
  testEngine().table.storeKeys(1, 300, 3, 20, -200, 200, 7);  // stale but the same position: kept, entry 1 written
  EXPECT_EQ(b.entry[0].move, 6);
  EXPECT_EQ(b.entry[1].move, 7);
  EXPECT_EQ(probe(1, 300, 3, -200, 200).value, 10);  // entry 0 answers first
}

// The age runs 0…15 and wraps; after 16 searches an old entry looks current and is protected again.
TEST_F(TableTest, AgeWrapsAroundAfterSixteen) {
  testEngine().table.storeKeys(2, 100, 10, 50, -200, 200, 1);
  for (int i = 0; i < 15; ++i) testEngine().table.advanceAge();
  EXPECT_EQ(testEngine().table.currentAge, 15);
  testEngine().table.storeKeys(2, 200, 3, 0, -200, 200, 2);  // stale: replaced entry 0
  EXPECT_EQ(testEngine().table.bucket(2).entry[0].lock, 200u);

  testEngine().table.clear();
  testEngine().table.advanceAge();  // back to 0
  testEngine().table.storeKeys(2, 100, 10, 50, -200, 200, 1);
  for (int i = 0; i < 16; ++i) testEngine().table.advanceAge();
  EXPECT_EQ(testEngine().table.currentAge, 0);
  testEngine().table.storeKeys(2, 200, 3, 0, -200, 200, 2);  // current again: entry 0 protected
  EXPECT_EQ(testEngine().table.bucket(2).entry[0].lock, 100u);
  EXPECT_EQ(testEngine().table.bucket(2).entry[1].lock, 200u);
}

// The size index picks 2^(18+s) buckets; out-of-range indices are clamped; when the memory is not
// there, the message box appears and the 4 MB table is used; without even that the engine keeps a
// small table and still answers probes.
TEST_F(TableTest, AllocationSizesAndFallbacks) {
  setMessageBoxSink(captureBox);
  testEngine().table.sizeIndex = 1;
  testEngine().table.allocate();
  EXPECT_EQ(testEngine().table.bucketCount(), std::size_t{1} << 19);
  testEngine().table.sizeIndex = -3;
  testEngine().table.allocate();
  EXPECT_EQ(testEngine().table.bucketCount(), std::size_t{1} << 18);
  EXPECT_EQ(boxText, "");

  setTableAllocationLimit(6u << 20);
  testEngine().table.sizeIndex = 2;
  testEngine().table.allocate();
  EXPECT_EQ(boxText, "Error Allocating Hash Table");
  EXPECT_EQ(boxCaption, "Error");
  EXPECT_EQ(testEngine().table.bucketCount(), std::size_t{1} << 18);
  EXPECT_EQ(testEngine().table.sizeIndex, 2);  // the chosen setting stays

  setTableAllocationLimit(1);
  testEngine().table.allocate();
  EXPECT_GE(testEngine().table.bucketCount(), 1u);
  testEngine().table.storeKeys(12345, 777, 9, 42, -100, 100, 5);
  EXPECT_EQ(probe(12345, 777, 9, -100, 100).value, 42);
}

// Every new table starts empty, whether it is new memory or the small built-in table that an earlier
// table filled, and the table's memory is 2 MB aligned for huge pages.
TEST_F(TableTest, ANewTableHoldsNothingOfTheOldOne) {
  setMessageBoxSink(captureBox);
  for (std::size_t limit : {std::size_t{0}, std::size_t{1}}) {
    setTableAllocationLimit(limit);
    for (int round = 0; round < 2; ++round) {
      testEngine().table.sizeIndex = 0;
      testEngine().table.allocate();
      const std::size_t buckets = testEngine().table.bucketCount() + TABLE_SPARE_BUCKETS;
      const auto* bytes = reinterpret_cast<const unsigned char*>(testEngine().table.table);
      std::size_t nonzero = 0;
      for (std::size_t i = 0; i < buckets * sizeof(TTBucket); ++i) nonzero += bytes[i] != 0;
      EXPECT_EQ(nonzero, 0u) << "limit " << limit << ", round " << round;
      EXPECT_EQ(probe(12345, 777, 9, -100, 100).value, NO_VALUE);
      if (limit == 0) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(testEngine().table.table) % (std::uintptr_t{2} << 20), 0u);
      }
      for (std::uint32_t k = 0; k < buckets; ++k) testEngine().table.storeKeys(k, 777, 9, 42, -100, 100, 5);
      testEngine().table.storeKeys(12345, 777, 9, 42, -100, 100, 5);
    }
  }
}

// A shared table is one table for this process and its forked copies: what a child stores the parent
// finds (and a private table keeps the child's stores to the child). Sizes and fallbacks are the
// private table's; the small built-in table is never shared.
TEST_F(TableTest, ASharedTableReachesForkedProcesses) {
  setMessageBoxSink(captureBox);
  for (bool shared : {true, false}) {
    testEngine().table.setShared(shared);
    testEngine().table.sizeIndex = 1;
    testEngine().table.allocate();
    EXPECT_EQ(testEngine().table.shared, shared);
    EXPECT_EQ(testEngine().table.bucketCount(), std::size_t{1} << 19);
    const pid_t child = ::fork();
    if (child == 0) {
      testEngine().table.storeKeys(4321, 99, 20, 48, -100, 100, 17);
      ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(probe(4321, 99, 20, -100, 100).value, shared ? 48 : NO_VALUE) << shared;
    EXPECT_EQ(probe(4321, 99, 20, -100, 100).hint, shared ? 17 : NO_MOVE) << shared;
  }
  testEngine().table.setShared(true);
  setTableAllocationLimit(6u << 20);
  testEngine().table.sizeIndex = 2;
  testEngine().table.allocate();
  EXPECT_EQ(boxText, "Error Allocating Hash Table");
  EXPECT_EQ(testEngine().table.bucketCount(), std::size_t{1} << 18);
  EXPECT_TRUE(testEngine().table.shared);
  setTableAllocationLimit(1);
  testEngine().table.allocate();
  EXPECT_FALSE(testEngine().table.shared);
  testEngine().table.setShared(false);
  setTableAllocationLimit(0);
  testEngine().table.allocate();
  EXPECT_FALSE(testEngine().table.shared);
}

// Two engines' tables are apart, the built-in ones too (before the first allocation and after memory
// ran out): a store in one is found there alone, and clearing or ageing one leaves the other as it was.
TEST_F(TableTest, TwoEnginesKeepTablesApart) {
  setMessageBoxSink(captureBox);
  for (std::size_t limit : {std::size_t{0}, std::size_t{1}}) {
    auto one = std::make_unique<Engine>(), two = std::make_unique<Engine>();
    EXPECT_NE(one->table.table, two->table.table) << "never allocated";
    setTableAllocationLimit(limit);
    one->table.sizeIndex = two->table.sizeIndex = 0;
    one->table.allocate();
    two->table.allocate();
    EXPECT_NE(one->table.table, two->table.table) << limit;
    TTEntry found;
    one->table.storeKeys(77, 700, 9, 42, -100, 100, 5);
    EXPECT_TRUE(one->table.find(77, 700, found)) << limit;
    EXPECT_FALSE(two->table.find(77, 700, found)) << limit;
    two->table.storeKeys(78, 800, 9, 42, -100, 100, 5);
    two->table.advanceAge();
    two->table.clear();
    EXPECT_TRUE(one->table.find(77, 700, found)) << limit;
    EXPECT_EQ(one->table.age(), 0);
  }
  setTableAllocationLimit(0);
}


}  // namespace
