// Scripted NBoard sessions against corvo nboard through pipes, as an analysis board drives it.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/search/book.h"
#include "control/game_search.h"
#include "files/ggf.h"
#include "game/rules.h"
#include "tests/corvo/nboard_process.h"

using namespace corvo;

namespace {
const std::string START_BOARD = "BO[8 ---------------------------O*------*O--------------------------- *]";
const std::string OPENING = "(;GM[Othello]PC[test]PB[b]PW[w]TY[8]" + START_BOARD + "B[f5//1.5]W[d6];)";
// Black everywhere but g8 (white) and h8 (empty), white to move: white must pass, black ends 64-0.
const std::string PASS_GAME = "(;GM[Othello]BO[8 " + std::string(62, '*') + "O- O];)";
const std::string FULL_GAME = "(;GM[Othello]BO[8 " + std::string(64, '*') + " O];)";
// A published endgame (14 empties, black to move, g8 wins by 18) set up, then black's g8 played.
std::string setUpGame(std::string squares, const std::string& moves) {
  std::replace(squares.begin(), squares.end(), 'X', '*');
  return "(;GM[Othello]BO[8 " + squares + " *]" + moves + ";)";
}
const std::string SETUP_GAME = setUpGame("--XXXXX--OOOXX-O-OOOXXOX-OXOXOXXOXXXOXXX--XOXOXX-XXXOOO--OOOOO--", "B[g8]");
// 24 empties, black to move: at depth 16 both go and hint solve for many seconds.
const std::string LONG_GAME = setUpGame("--OOOO----OOOO---XOXXOOXOOXOOOOX-OOOOOXXXOOXXXXX--X-X-----------", "");

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

GameBoard boardOf(const std::string& ggf) {
  TranscriptGame game;
  int side = 0;
  std::string problem;
  EXPECT_TRUE(readGgfGame(ggf, game, side, problem)) << problem;
  return replayMoveList(game.startBoard, game.moves, moveListLength(game.moves));
}

bool legalOn(const GameBoard& board, const std::string& move) {
  const int square = squareFromText(move.substr(0, 2).c_str());
  return square >= 0 && isLegalMove(square % 8, square / 8, board, board.side);
}

// The search lines of a hint: each a legal move on board with the score's "0" after its eval, best
// first. Returns their depth fields.
std::vector<std::string> checkedHintDepths(const std::vector<std::string>& lines, const GameBoard& board) {
  std::vector<std::string> depths;
  double previous = 1e9;
  for (const std::string& line : lines) {
    if (line.rfind("search ", 0) != 0) continue;
    const std::vector<std::string> w = words(line);
    EXPECT_EQ(w.size(), 5u) << line;
    if (w.size() != 5) continue;
    EXPECT_TRUE(legalOn(board, w[1])) << line;
    EXPECT_LE(std::stod(w[2]), previous) << "not best first: " << line;
    previous = std::stod(w[2]);
    EXPECT_EQ(w[3], "0") << line;
    depths.push_back(w[4]);
  }
  return depths;
}

int count(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
  return n;
}

class NboardSession : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.send("nboard 2");
    engine.send("ping 0");
    const std::vector<std::string> lines = engine.readUntil("pong 0");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "set myname Corvalith3");
  }
  // Sends a go or hint and returns its answer: up to the closing status line (an empty one, or one
  // that names the command). A ping sent with it would stop the search.
  std::vector<std::string> search(const std::string& command) {
    engine.send(command);
    const std::string named = "status " + words(command)[0] + ":";
    std::vector<std::string> lines;
    std::string line;
    while (engine.readLine(line)) {
      lines.push_back(line);
      if (line == "status" || line.rfind(named, 0) == 0) return lines;
    }
    ADD_FAILURE() << command << ": no closing status line";
    return lines;
  }
  // Sends line and a ping after it; the answers up to the pong, the pong left out.
  std::vector<std::string> ask(const std::string& line) {
    engine.send(line);
    engine.send("ping " + std::to_string(++pings));
    std::vector<std::string> lines = engine.readUntil("pong " + std::to_string(pings));
    if (!lines.empty()) lines.pop_back();
    return lines;
  }
  NboardProcess engine;
  int pings = 0;
};

// hint N answers with N search lines of legal moves, best first, then nodestats and a status line;
// go answers with a legal move, its score and time.
TEST_F(NboardSession, HintAndGoOnAGame) {
  ask("set depth 4");
  ask("set game " + OPENING);
  const GameBoard board = boardOf(OPENING);
  std::vector<std::string> lines = search("hint 3");
  ASSERT_EQ(count(lines, "search "), 3) << ::testing::PrintToString(lines);
  EXPECT_EQ(checkedHintDepths(lines, board), std::vector<std::string>(3, "4"));
  EXPECT_EQ(count(lines, "nodestats "), 1);
  EXPECT_EQ(lines.back().rfind("status", 0), 0u);

  lines = search("go");
  ASSERT_EQ(count(lines, "=== "), 1) << ::testing::PrintToString(lines);
  std::string answer;
  for (const std::string& line : lines) {
    if (line.rfind("=== ", 0) != 0) continue;
    answer = line.substr(4);
    EXPECT_TRUE(legalOn(board, answer)) << line;
    EXPECT_EQ(std::count(answer.begin(), answer.end(), '/'), 2) << line;
  }
  // The board plays the answer back: the game goes on from there.
  EXPECT_TRUE(ask("move " + answer).empty());
  GameBoard next = board;
  const int square = squareFromText(answer.substr(0, 2).c_str());
  playMove(square % 8, square / 8, next, nullptr);
  lines = search("hint 1");
  ASSERT_EQ(count(lines, "search "), 1) << ::testing::PrintToString(lines);
  EXPECT_TRUE(legalOn(next, words(lines[1])[1])) << lines[1];
}

// A set-up start board with a move after it: the hint is about the position the game reached, and
// where the level reaches the end the scores are exact (this endgame is won by 18 for black).
TEST_F(NboardSession, SetUpStartBoardIsSolvedExactly) {
  ask("set depth 4");
  ask("set game " + SETUP_GAME);
  const GameBoard board = boardOf(SETUP_GAME);
  ASSERT_EQ(board.side, WHITE);
  const std::vector<std::string> lines = search("hint 2");
  ASSERT_EQ(count(lines, "search "), 2) << ::testing::PrintToString(lines);
  const std::vector<std::string> best = words(lines[1]);
  ASSERT_EQ(best[0], "search");
  EXPECT_TRUE(legalOn(board, best[1]));
  EXPECT_EQ(best[2], "-18");
  EXPECT_EQ(best[4], "100%");
}

// The side to move must pass: hint and go say PA, the board's "move PA" is taken, and then the other
// side plays the last square for a 64-0 finish.
TEST_F(NboardSession, PassPosition) {
  ask("set depth 2");
  ask("set game " + PASS_GAME);
  std::vector<std::string> lines = search("hint 1");
  ASSERT_EQ(count(lines, "search "), 1) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[1], "search PAh8 -64 0 100%");
  EXPECT_EQ(search("go"), (std::vector<std::string>{"=== PA", "status"}));
  EXPECT_TRUE(ask("move PA").empty());
  lines = search("go");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(count(lines, "=== h8/64/"), 1) << ::testing::PrintToString(lines);
}

// A finished game: go, hint and move are answered with a status line and nothing is played.
TEST_F(NboardSession, FinishedGame) {
  ask("set game " + FULL_GAME);
  for (const char* command : {"go", "hint 3", "move a1", "move PA"}) {
    const std::vector<std::string> lines = command[0] == 'm' ? ask(command) : search(command);
    ASSERT_EQ(lines.size(), 1u) << command;
    EXPECT_NE(lines[0].find("the game is over"), std::string::npos) << lines[0];
  }
}

// A bad line gets one status line that names the command and changes nothing: neither the game (still
// the pass position) nor the level (still 6).
TEST_F(NboardSession, BadLinesChangeNothing) {
  ask("set depth 6");
  ask("set game " + PASS_GAME);
  for (const char* bad : {"set depth 0", "set depth 61", "set depth six", "hint 0", "hint many", "move d3",
                          "move a1", "move zz", "set game nonsense", "set game (;GM[Othello]B[a1];)",
                          "set game (;GM[Chess];)", "set contempt lots", "set colour red", "frobnicate",
                          "analyze"}) {
    const std::vector<std::string> lines = ask(bad);
    ASSERT_EQ(lines.size(), 1u) << bad << ": " << ::testing::PrintToString(lines);
    const std::string command = words(bad)[0] == "set" ? std::string(bad).substr(0, std::string(bad).find(' ', 4))
                                                       : words(bad)[0];
    EXPECT_EQ(lines[0].rfind("status ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(command), std::string::npos) << lines[0];
  }
  const std::vector<std::string> lines = search("hint 1");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "status analysing at level 6");
  EXPECT_EQ(lines[1], "search PAh8 -64 0 100%");
}

// A ping stops the search running: its answer comes after everything the search printed, and no
// answer of that search follows it. A stopped go plays nothing; a stopped hint still shows what it has
// (below). A search after it runs to its end (the stop does not linger).
TEST_F(NboardSession, PingsInterleavedWithSearches) {
  ask("set depth 16");
  ask("set game " + LONG_GAME);
  for (const char* command : {"go", "hint 4"}) {
    engine.send(command);
    engine.send("ping 100");
    std::vector<std::string> lines = engine.readUntil("pong 100");
    ASSERT_FALSE(lines.empty()) << command;
    EXPECT_EQ(lines.back(), "pong 100");
    EXPECT_EQ(count(lines, "=== "), 0) << ::testing::PrintToString(lines);
    EXPECT_TRUE(ask("").empty()) << command << ": output after the pong";
  }
  // A new game stops the search as well, and a bad line meanwhile keeps its place in the order.
  ask("set game " + LONG_GAME);
  engine.send("go");
  engine.send("set game " + PASS_GAME);
  engine.send("bogus");
  engine.send("ping 101");
  std::vector<std::string> lines = engine.readUntil("pong 101");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "status 'bogus' is not an NBoard command");
  EXPECT_EQ(search("go"), (std::vector<std::string>{"=== PA", "status"}));
  ask("set depth 2");
  ask("set game " + OPENING);
  EXPECT_EQ(count(search("go"), "=== "), 1);
}

// What a board does when the user moves on: a hint, at once a ping. The hint is cut short, yet
// before the pong it reports at least one legal move with its score and depth, best first, as the
// board shows the hint it asked for; nothing of it comes after the pong.
TEST_F(NboardSession, HintStoppedByPingStillReports) {
  ask("set depth 16");
  for (const std::string& game : {LONG_GAME, OPENING}) {
    ask("set game " + game);
    const GameBoard board = boardOf(game);
    engine.send("hint 3");
    engine.send("ping 2");
    const std::vector<std::string> lines = engine.readUntil("pong 2");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "pong 2");
    const std::vector<std::string> depths = checkedHintDepths(lines, board);
    EXPECT_GE(depths.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_LE(depths.size(), 3u);
    for (const std::string& depth : depths) EXPECT_TRUE(depth == "100%" || std::stoi(depth) >= 1) << depth;
    EXPECT_TRUE(ask("").empty()) << "output after the pong";
  }
}

// A book whose only record answers f5 with d6, valued +1 for white.
void writeTestBook(const std::string& folder) {
  std::snprintf(gameBook().path, sizeof gameBook().path, "%s/bookn3.cvp", folder.c_str());
  gameBook().bookSize = 0;
  MoveList moves;
  clearMoveList(moves);
  recordMove(moves, squareFromText("f5"));
  recordMove(moves, squareFromText("d6"));
  ASSERT_TRUE(gameBook().addPosition(moves, '3'));
}

// After f5 the book knows d6: hint gives it as a book line beside the searched moves, and go plays it.
TEST(NboardBook, BookMoves) {
  NboardProcess engine(writeTestBook);
  engine.send("set depth 2");
  engine.send("set game (;GM[Othello]" + START_BOARD + "B[f5];)");
  engine.send("hint 3");
  std::vector<std::string> lines = engine.readUntil("nodestats ");
  ASSERT_EQ(count(lines, "book "), 1) << ::testing::PrintToString(lines);
  EXPECT_EQ(count(lines, "search "), 2);
  for (const std::string& line : lines) {
    if (line.rfind("book ", 0) == 0) {
      EXPECT_EQ(line.rfind("book d6", 0), 0u) << line;
    }
  }
  engine.send("go");
  lines = engine.readUntil("=== ");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("=== d6/1.00/", 0), 0u) << lines.back();
}

// learn answers learned (with the reason nothing was added); quit and the end of input end the process.
TEST_F(NboardSession, LearnAndQuit) {
  const std::vector<std::string> lines = ask("learn");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("status learn: ", 0), 0u);
  EXPECT_EQ(lines[1], "learned");
  engine.send("quit");
  EXPECT_EQ(engine.wait(), 0);
}

// The end of input ends the session once the commands before it are done, so a piped script runs
// to its end; a last line without its line feed still counts.
TEST(NboardEndOfInput, EndsTheSessionAfterTheLastCommand) {
  NboardProcess engine;
  engine.send("set depth 2");
  engine.send("set game " + OPENING);
  engine.sendPartial("go");
  engine.closeInput();
  std::vector<std::string> lines = engine.readUntil("=== ");
  EXPECT_FALSE(lines.empty());
  EXPECT_EQ(engine.wait(), 0);
}
}  // namespace
