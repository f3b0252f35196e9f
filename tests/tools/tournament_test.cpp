#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/search/search_driver.h"
#include "engine/search/transposition_table.h"
#include "game/current_game.h"
#include "game/rules.h"
#include "tests/support/test_worker.h"
#include "tests/tools/tools_fixture.h"
#include "tools/tournament.h"

using namespace corvo;

namespace {
PairResult pairOf(int pair, int b1, int w1, int b2, int w2, const char* moves1, const char* moves2) {
  PairResult r{};
  r.pair = pair;
  r.played = 1;
  r.firstBlack = b1, r.firstWhite = w1, r.secondBlack = b2, r.secondWhite = w2;
  std::memcpy(r.firstMoves, moves1, std::strlen(moves1));
  std::memcpy(r.secondMoves, moves2, std::strlen(moves2));
  return r;
}

const char* const OPENINGS = "f5d6c3d3c4f4f6f3e6e7d7c5" "f5f6e6f4e3c5c4e7b5e2f3d3" "f5d6c5f4e3f6d3f3g5g4e6g6";

class Tournament : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testEngine().table.sizeIndex = 0;
    testEngine().table.allocate();
  }
  void SetUp() override {
    resetCurrentGame();
    currentGame.stopRequested = 0;
  }
};
}  // namespace

// A drawn game counts for nobody; a pair whose games end with the same counts per colour is not
// distinct, even with different moves; game lines are 120 bytes with zero bytes after a short game.
TEST_F(Tournament, PairTextAndTotals) {
  TournamentTotals t;
  PairResult counted = pairOf(1, 40, 24, 40, 24, "f5d6c3", "f5f6e6");
  counted.p1Nodes = 5000000000ull;  // past 32 bits
  counted.p2Nodes = 7;
  const std::string same = pairText(counted, t);
  const std::string expected = "Game # 1 \n" + std::string("f5d6c3") + std::string(114, '\0') +
                               "\nP1Black: 40 P2White: 24 \n" + "f5f6e6" + std::string(114, '\0') +
                               "\nP1White: 24 P2Black: 40  \n\n";
  EXPECT_EQ(same, expected);
  EXPECT_EQ(t.p1Wins, 1);
  EXPECT_EQ(t.p2Wins, 1);
  EXPECT_EQ(t.distinct, 0);
  const std::string drawn = pairText(pairOf(2, 32, 32, 20, 44, "f5", "f5"), t);
  EXPECT_NE(drawn.find("P1White: 44 P2Black: 20  (Distinct 1-0)\n\n"), std::string::npos);
  EXPECT_EQ(t.p1Wins, 2);
  EXPECT_EQ(t.p2Wins, 1);
  EXPECT_EQ(t.distinct, 1);
  EXPECT_EQ(t.p1Discs, 40 + 24 + 32 + 44);
  EXPECT_EQ(tournamentSummary(t),
            "-------- \n\nP1 Nodes: 5000000000 P2 Nodes: 7\n\nDistinct Pairs: 1 \nTotal Discs P1: 140 Total Discs P2: 116 \n"
            "P1Wins: 2 P2Wins: 1 Ties: 1 \n");
  EXPECT_EQ(tournamentStatus(t),
            "Total Pairs: 2 Distinct Pairs: 1 \r\nDiscs P1: 140 Discs P2: 116 \r\nP1Wins: 2 P2Wins: 1 Ties: 1 ");
  // A pair that could not be played leaves its header alone.
  PairResult none{};
  none.pair = 3;
  EXPECT_EQ(pairText(none, t), "Game # 3 \n");
}

// Opening k is the k-th run of 24 characters; past the end the last whole one; none at all gives the
// start position; a missing file fails.
TEST_F(Tournament, Openings) {
  ScratchFolder scratch;
  const std::string torn = std::string(OPENINGS) + "f5d6c";  // and the start of a fourth
  writeBytes("outBoards.txt", std::vector<std::uint8_t>(torn.begin(), torn.end()));
  MoveList m;
  std::memset(m.bytes, 'x', sizeof m.bytes);
  ASSERT_TRUE(readOpeningMoves("outBoards.txt", 2, m));
  EXPECT_EQ(m.currentIndex(), 12);
  EXPECT_EQ(std::string(m.entry(1), 24), std::string(OPENINGS + 24, 24));
  EXPECT_EQ(m.bytes[2 + 24], 0);
  EXPECT_EQ(m.bytes[MOVE_LIST_BYTES - 1], 0);
  ASSERT_TRUE(readOpeningMoves("outBoards.txt", 9, m));
  EXPECT_EQ(std::string(m.entry(1), 24), std::string(OPENINGS + 48, 24));
  writeBytes("empty.txt", {});
  ASSERT_TRUE(readOpeningMoves("empty.txt", 1, m));
  EXPECT_EQ(m.currentIndex(), 0);
  EXPECT_FALSE(readOpeningMoves("missing.txt", 1, m));
}

// A whole small tournament: legal games from the openings to their end, the file's layout, and the
// same seed playing the same games again.
TEST_F(Tournament, RunsAndRepeats) {
  ScratchFolder scratch;
  writeBytes("outBoards.txt", std::vector<std::uint8_t>(OPENINGS, OPENINGS + 72));
  TournamentSettings settings;
  settings.pairs = 2;
  settings.level = 2;
  settings.seed = 42;
  TournamentTotals totals;
  ASSERT_EQ(runTournament(testEngine(), settings, totals), 1);
  const std::vector<std::uint8_t> first = fileBytes("tourney.txt");
  const std::string text(first.begin(), first.end());
  EXPECT_EQ(text.rfind("Game # 1 \n", 0), 0u);
  EXPECT_NE(text.find("Game # 2 \n"), std::string::npos);
  EXPECT_NE(text.find("Ties: "), std::string::npos);
  EXPECT_EQ(totals.pairs, 2);
  EXPECT_EQ(totals.p1Discs + totals.p2Discs <= 4 * 64, true);
  // Each game line replays legally from the start to a finished game.
  const std::size_t line = std::string("Game # 1 \n").size();
  MoveList moves{};
  moves.setEntries(first.data() + line, GAME_LINE_BYTES);
  EXPECT_EQ(first[line + GAME_LINE_BYTES], '\n');
  const int n = moveListLength(moves);
  EXPECT_GT(n, 12);
  EXPECT_EQ(std::string(moves.entry(1), 24), std::string(OPENINGS, 24));
  EXPECT_TRUE(isGameOver(replayMoveList(startBoard(), moves, n)));

  // The summary counts the nodes both players searched.
  EXPECT_GT(totals.p1Nodes, 0u);
  EXPECT_GT(totals.p2Nodes, 0u);
  EXPECT_EQ(text.find("P1 Nodes: 0 "), std::string::npos);
  TournamentTotals again;
  ASSERT_EQ(runTournament(testEngine(), settings, again), 1);
  EXPECT_EQ(fileBytes("tourney.txt"), first);
}

// Without the openings file the tournament ends at once, with no summary.
TEST_F(Tournament, MissingOpenings) {
  ScratchFolder scratch;
  TournamentSettings settings;
  settings.pairs = 3;
  TournamentTotals totals;
  EXPECT_EQ(runTournament(testEngine(), settings, totals), 0);
  const std::vector<std::uint8_t> bytes = fileBytes("tourney.txt");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Game # 1 \n");
}

namespace {
int answerCorner(SearchWorker&, int, int, int, int, int& bestMove) {
  bestMove = 0;  // a1: never legal this early
  return 0;
}
const SearchBackend BAD_ANSWERS{answerCorner, nullptr, nullptr};
}  // namespace

// An engine answer that cannot be played ends the pair instead of asking again for ever.
TEST_F(Tournament, UnplayableAnswerEndsThePair) {
  ScratchFolder scratch;
  writeBytes("outBoards.txt", std::vector<std::uint8_t>(OPENINGS, OPENINGS + 24));
  TournamentSettings settings;
  settings.pairs = 1;
  setSearchBackend(&BAD_ANSWERS);
  PairResult r;
  const int played = playPair(testEngine(), 1, settings, r);
  setSearchBackend(nullptr);
  EXPECT_EQ(played, -1);
  EXPECT_EQ(r.played, 0);
}
