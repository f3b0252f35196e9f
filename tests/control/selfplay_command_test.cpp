// corvo selfplay: whole legal games with the printed results, repeatable with a seed, and the refusal
// of bad arguments.
#include <gtest/gtest.h>

#include "tests/support/corvo_run.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "game/rules.h"

using namespace corvo;

namespace {
// The counts start at -1, which no replay can give, so a detail line that fails to parse makes the
// later comparisons fail instead of passing by chance.
struct PrintedGame {
  std::string moves;
  std::string result;
  int black = -1, white = -1, count = -1;
};

// The output without its timings.
std::vector<PrintedGame> parseGames(const std::string& out, std::string& scoreLine) {
  std::vector<PrintedGame> games;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    // A game takes two lines: the moves follow the first ": " here, and the next line, read inside
    // this branch, holds the result.
    if (line.rfind("game ", 0) == 0) {
      PrintedGame g;
      g.moves = line.substr(line.find(": ") + 2);
      std::string detail;
      std::getline(in, detail);
      char result[16] = {};
      // The set stops at the first digit, so the space before the discs stays in the text: "BLACK
      // WINS 40-24" gives "BLACK WINS ". Its width of 15 leaves room for the terminator.
      std::sscanf(detail.c_str(), " %15[A-Z ] %d-%d, %d moves", result, &g.black, &g.white, &g.count);
      g.result = result;
      games.push_back(g);
    } else if (line.rfind("score over ", 0) == 0) {
      // The score has an earlier ';' before its discs, so the cut is at the last one, where the
      // timings begin.
      scoreLine = line.substr(0, line.rfind(';'));
    }
  }
  return games;
}

// Every printed game replays legally from the start to a finished position with the printed discs
// and result; the same seed gives the same games.
TEST(SelfplayCommand, PlaysWholeLegalGames) {
  for (const char* brain : {"0", "2"}) {
    const std::string args = std::string("selfplay --level 2 --games 3 --seed 7 --brain ") + brain;
    CorvoRun run = runCorvo(args);
    ASSERT_EQ(run.status, 0) << run.out;
    std::string score;
    std::vector<PrintedGame> games = parseGames(run.out, score);
    ASSERT_EQ(games.size(), 3u) << run.out;
    int blackWins = 0, whiteWins = 0, draws = 0, discsBlack = 0, discsWhite = 0;
    for (const PrintedGame& g : games) {
      // A move is two characters; an odd length would leave the last read with half a square.
      ASSERT_EQ(g.moves.size() % 2, 0u);
      GameBoard b = startBoard();
      // The text holds squares only, so a pass has no entry and the side to move is left to
      // playMove. For example, "d3" is square 19, column 3 and row 2.
      for (std::size_t i = 0; i < g.moves.size(); i += 2) {
        const int s = squareFromText(g.moves.c_str() + i);
        ASSERT_GE(s, 0) << g.moves;
        ASSERT_TRUE(playMove(s % 8, s / 8, b, nullptr)) << g.moves.substr(0, i + 2);
      }
      EXPECT_TRUE(isGameOver(b)) << g.moves;
      DiscCount d = countDiscs(b);
      EXPECT_EQ(d.black, g.black);
      EXPECT_EQ(d.white, g.white);
      EXPECT_EQ(static_cast<std::size_t>(g.count), g.moves.size() / 2);
      const char* expected = d.black > d.white ? "BLACK WINS" : d.white > d.black ? "WHITE WINS" : "DRAWN GAME";
      // All three expected texts are ten characters long, so the prefix drops the trailing space
      // kept by the parser.
      EXPECT_EQ(g.result.substr(0, 10), expected);
      blackWins += d.black > d.white;
      whiteWins += d.white > d.black;
      draws += d.black == d.white;
      discsBlack += d.black;
      discsWhite += d.white;
    }
    char expectedScore[160];
    std::snprintf(expectedScore, sizeof expectedScore,
                  "score over 3 games at level 2, brain %s: BLACK %d, WHITE %d, drawn %d; discs %d-%d", brain, blackWins,
                  whiteWins, draws, discsBlack, discsWhite);
    // The totals come from the replayed boards, so this also checks the program's own adding up.
    EXPECT_EQ(score, expectedScore);

    std::string againScore;
    // Only the moves are compared with the second run, as timings may differ.
    std::vector<PrintedGame> again = parseGames(runCorvo(args).out, againScore);
    ASSERT_EQ(again.size(), games.size());
    for (std::size_t i = 0; i < games.size(); ++i) EXPECT_EQ(again[i].moves, games[i].moves) << brain;
  }
}

// Bad arguments: one line on stderr and status 2.
TEST(SelfplayCommand, RefusesBadArguments) {
  // Level 5 lies between valid levels but is not in the level table, so a plain range check would
  // wrongly accept it.
  for (const char* args : {"--level 5", "--level", "--games 0", "--games x", "--brain 3", "--seed -1", "--fast"}) {
    CorvoRun run = runCorvo(std::string("selfplay ") + args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_TRUE(run.out.empty()) << args;
  }
}

}  // namespace
