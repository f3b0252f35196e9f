#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/search/search_state.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/rules.h"
#include "tests/tools/tools_fixture.h"
#include "tools/learning_tables.h"
#include "tools/position_solving.h"
#include "tools/training_file.h"
#include "tests/support/test_worker.h"

using namespace corvo;

namespace {
// The exact final disc difference (WHITE's view) with perfect play, by plain minimax over the rules.
int minimaxDiscs(const GameBoard& b) {
  if (isGameOver(b)) {
    const DiscCount d = countDiscs(b);
    return d.white - d.black;
  }
  const bool white = b.side == WHITE;
  int best = white ? -99 : 99;
  for (int s = 0; s < 64; ++s) {
    if (!isLegalMove(s % 8, s / 8, b, b.side)) continue;
    GameBoard c = b;
    playMove(s % 8, s / 8, c, nullptr);
    const int v = minimaxDiscs(c);
    best = white ? std::max(best, v) : std::min(best, v);
  }
  return best;
}

class Solving : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testEngine().table.sizeIndex = 0;
    testEngine().table.allocate();
  }
  void SetUp() override {
    currentGame.stopRequested = 0;
    currentGame.brain = BRAIN_FULL;
  }
};
}  // namespace

// The value byte: score / 3 truncated toward zero, + 128, held to 1…254.
TEST_F(Solving, ValueBytes) {
  const int cases[][2] = {{30, 138}, {-400, 1}, {900, 254}, {0, 128}, {-2, 128}, {-5, 127}, {378, 254}, {-378, 2}};
  for (const auto& c : cases) EXPECT_EQ(labelValue(c[0]), c[1]) << c[0];
}

// A record rebuilds its board; one no position could have written is refused.
TEST_F(Solving, RecordsBackIntoBoards) {
  for (const GameBoard& b : randomBoards(4, 2)) {
    GameBoard back;
    ASSERT_TRUE(boardOfRecord(recordOf(b, 63).data(), back));
    ASSERT_EQ(std::memcmp(&back, &b, sizeof b), 0);
  }
  std::vector<std::uint8_t> r = recordOf(startBoard(), 63);
  GameBoard back;
  r[17] = 0;
  EXPECT_FALSE(boardOfRecord(r.data(), back));
  r[17] = BLACK;
  r[0] = 0xff, r[1] = 0xff;
  EXPECT_FALSE(boardOfRecord(r.data(), back));
}

// 47 discs are searched to depth 6 in the midgame phase, 48 solved to the end; every input gives two
// records with the same value, the second the position after a legal move.
TEST_F(Solving, DepthByDiscsAndTwoRecords) {
  const LabelSettings settings;
  for (int discs : {47, 48}) {
    const GameBoard b = boardWithDiscs(9, discs);
    std::uint8_t out[LABEL_OUTPUT_BYTES];
    ASSERT_EQ(labelRecord(testWorker(), recordOf(b, 63).data(), out, settings), 1);
    EXPECT_EQ(testWorker().eval.phase, discs == 48 ? PHASE_ENDGAME : PHASE_MIDGAME);
    EXPECT_EQ(testWorker().state.targetDepth, discs == 48 ? 17u : 6u);
    EXPECT_EQ(std::memcmp(out, recordOf(b, out[18]).data(), 19), 0);
    EXPECT_EQ(out[18], out[37]);
    GameBoard after;
    ASSERT_TRUE(boardOfRecord(out + 19, after));
    bool oneMove = false;
    for (int s = 0; s < 64 && !oneMove; ++s) {
      GameBoard c = b;
      if (playMove(s % 8, s / 8, c, nullptr) && !std::memcmp(c.squares, after.squares, 64)) oneMove = true;
    }
    EXPECT_TRUE(oneMove) << discs;
  }
}

// Solved labels are the exact final disc difference + 128, by the full window and by null windows.
TEST_F(Solving, ExactLabelsAgreeWithMinimax) {
  LabelSettings wide, narrow;
  narrow.nullWindowExact = true;
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    const GameBoard b = boardWithDiscs(seed * 31, seed % 2 ? 56 : 54);
    const int discs = minimaxDiscs(b);
    for (const LabelSettings& settings : {wide, narrow}) {
      std::uint8_t out[LABEL_OUTPUT_BYTES];
      ASSERT_EQ(labelRecord(testWorker(), recordOf(b, 63).data(), out, settings), 1);
      EXPECT_EQ(out[18] - 128, discs) << seed << " " << settings.nullWindowExact;
    }
  }
}

// The file command on three threads labels every input with the value one thread gives.
TEST_F(Solving, ThreadedSolveFileKeepsTheValues) {
  ScratchFolder scratch;
  std::vector<std::uint8_t> in;
  for (int i = 0; i < 4; ++i) {
    const std::vector<std::uint8_t> r = recordOf(boardWithDiscs(70 + i, 46 + i), 63);
    in.insert(in.end(), r.begin(), r.end());
  }
  writeBytes("newposE.cvp", in);
  LabelSettings threaded;
  threaded.threads = 3;
  ASSERT_EQ(solvePositions(testEngine(), SAMPLED_ENDGAME_FILE, "one.cvp", LabelSettings{}).count, 4);
  ASSERT_EQ(solvePositions(testEngine(), SAMPLED_ENDGAME_FILE, "three.cvp", threaded).count, 4);
  const std::vector<std::uint8_t> one = fileBytes("one.cvp"), three = fileBytes("three.cvp");
  ASSERT_EQ(three.size(), one.size());
  for (std::size_t k = 18; k < one.size(); k += 19) EXPECT_EQ(three[k], one[k]) << "record " << k / 19;
}

// A label depends on its input alone, not on what was searched before it.
TEST_F(Solving, LabelsDoNotDependOnOrder) {
  const LabelSettings settings;
  const GameBoard a = boardWithDiscs(3, 40), b = boardWithDiscs(4, 54);
  std::uint8_t first[LABEL_OUTPUT_BYTES], again[LABEL_OUTPUT_BYTES], other[LABEL_OUTPUT_BYTES];
  ASSERT_EQ(labelRecord(testWorker(), recordOf(a, 63).data(), first, settings), 1);
  ASSERT_EQ(labelRecord(testWorker(), recordOf(b, 63).data(), other, settings), 1);
  ASSERT_EQ(labelRecord(testWorker(), recordOf(a, 63).data(), again, settings), 1);
  EXPECT_EQ(std::memcmp(first, again, sizeof first), 0);
}

// The file command: two records per input appended, the summary text, a stop leaves whole pairs.
TEST_F(Solving, SolveFileAndSummary) {
  ScratchFolder scratch;
  std::vector<std::uint8_t> in;
  for (int i = 0; i < 3; ++i) {
    const std::vector<std::uint8_t> r = recordOf(boardWithDiscs(50 + i, 52), 63);
    in.insert(in.end(), r.begin(), r.end());
  }
  writeBytes("newposE.cvp", in);
  const SolveSummary s = solvePositions(testEngine(), SAMPLED_ENDGAME_FILE, SOLVED_OUTPUT_FILE, LabelSettings{});
  EXPECT_EQ(s.count, 3);
  const std::vector<std::uint8_t> out = fileBytes("newSolvE.cvp");
  ASSERT_EQ(out.size(), 6u * 19);
  EXPECT_EQ(solvedStatusText(s), "#3 Solved at " + std::to_string(out.back() - 128) + " \n ");
  // Solving again appends: the records double.
  solvePositions(testEngine(), SAMPLED_ENDGAME_FILE, SOLVED_OUTPUT_FILE, LabelSettings{});
  EXPECT_EQ(sizeOfFile("newSolvE.cvp"), 12L * 19);
  // A missing input solves nothing.
  EXPECT_EQ(solvePositions(testEngine(), "missing.cvp", SOLVED_OUTPUT_FILE, LabelSettings{}).count, 0);
  // A stop request ends the file without writing the interrupted input.
  currentGame.stopRequested = 1;
  EXPECT_EQ(solvePositions(testEngine(), SAMPLED_ENDGAME_FILE, "stopped.cvp", LabelSettings{}).count, 0);
  EXPECT_EQ(sizeOfFile("stopped.cvp"), -1);
}

// Key N walks the solved file; past its end the last record stays shown while the number counts on.
TEST_F(Solving, ViewWalksTheFile) {
  ScratchFolder scratch;
  clearLearnWeights();
  const GameBoard a = boardWithDiscs(1, 50), b = boardWithDiscs(2, 53);
  std::vector<std::uint8_t> file = recordOf(a, 138);
  const std::vector<std::uint8_t> rb = recordOf(b, 120);
  file.insert(file.end(), rb.begin(), rb.end());
  writeBytes("newSolvE.cvp", file);
  EXPECT_EQ(viewSolvedPosition("newSolvE.cvp", 1).text, "#1 (14 e) Solved at 10 \r\n Eval: 0.00");
  EXPECT_EQ(viewSolvedPosition("newSolvE.cvp", 2).text, "#2 (11 e) Solved at -8 \r\n Eval: 0.00");
  const SolvedView past = viewSolvedPosition("newSolvE.cvp", 5);
  EXPECT_EQ(past.text, "#5 (11 e) Solved at -8 \r\n Eval: 0.00");
  EXPECT_EQ(std::memcmp(&past.board, &b, sizeof b), 0);
  EXPECT_FALSE(viewSolvedPosition("missing.cvp", 1).shown);
}
