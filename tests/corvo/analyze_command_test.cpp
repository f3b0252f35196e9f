// corvo analyze scores every legal move, and --json gives the engine commands' results to scripts.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>

#include <gtest/gtest.h>

#include "game/position_text.h"
#include "game/rules.h"
#include "tests/support/corvo_run.h"

using namespace corvo;

namespace {
// A published endgame with the exact score of each of its moves.
const char* ENDGAME = "--XXXXX--OOOXX-O-OOOXXOX-OXOXOXXOXXXOXXX--XOXOXX-XXXOOO--OOOOO-- X";
const std::vector<std::pair<std::string, std::string>> ENDGAME_SCORES = {
    {"g8", "+18"}, {"h1", "+12"}, {"h7", "+6"}, {"a2", "+6"}, {"a3", "+4"}, {"b1", "-4"}, {"a4", "-22"}, {"g2", "-24"}};

std::vector<std::vector<std::string>> rows(const std::string& out) {
  std::vector<std::vector<std::string>> table;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> row;
    for (std::string w; words >> w;) row.push_back(w);
    table.push_back(row);
  }
  return table;
}

// With --exact every move gets its exact final disc difference, as published, best first.
TEST(AnalyzeCommand, ExactScoresOfEveryMove) {
  const CorvoRun run = runCorvo(std::string("analyze --exact --position '") + ENDGAME + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto table = rows(run.out);
  ASSERT_EQ(table.size(), ENDGAME_SCORES.size() + 1) << run.out;
  EXPECT_EQ(table[0][0], "move");
  std::vector<std::pair<std::string, std::string>> found;
  for (std::size_t i = 1; i < table.size(); ++i) {
    ASSERT_GE(table[i].size(), 4u) << run.out;
    EXPECT_EQ(table[i][2], "exact");
    EXPECT_EQ(table[i][3].substr(0, 2), table[i][0]) << "the line starts with the move";
    found.emplace_back(table[i][0], table[i][1]);
  }
  // Equal scores may come in either order.
  std::sort(found.begin() + 2, found.begin() + 4);
  auto expected = ENDGAME_SCORES;
  std::sort(expected.begin() + 2, expected.begin() + 4);
  EXPECT_EQ(found, expected);
}

// Without --exact each legal move of the game's position is listed once, best first, at the level.
TEST(AnalyzeCommand, EveryLegalMoveOnce) {
  const CorvoRun run = runCorvo("analyze --moves f5d6c3 --level 2");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto table = rows(run.out);
  GameBoard board = startBoard();
  for (const char* m : {"f5", "d6", "c3"}) {
    const int s = squareFromText(m);
    playMove(s % 8, s / 8, board, nullptr);
  }
  ASSERT_EQ(static_cast<int>(table.size()) - 1, countLegalMoves(board, board.side)) << run.out;
  double previous = 1e9;
  std::vector<std::string> seen;
  for (std::size_t i = 1; i < table.size(); ++i) {
    const int s = squareFromText(table[i][0].c_str());
    ASSERT_GE(s, 0);
    EXPECT_TRUE(isLegalMove(s % 8, s / 8, board, board.side)) << table[i][0];
    EXPECT_LE(std::stod(table[i][1]), previous);
    previous = std::stod(table[i][1]);
    EXPECT_EQ(table[i][2], "2");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), table[i][0]), 0);
    seen.push_back(table[i][0]);
  }
}

// The JSON form carries the same moves and scores.
TEST(AnalyzeCommand, Json) {
  const CorvoRun run = runCorvo(std::string("analyze --exact --json --position '") + ENDGAME + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("{\"position\":\"", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("\"side\":\"black\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("{\"move\":\"g8\",\"score\":18.000,\"exact\":true,\"depth\":13,\"line\":[\"g8\""),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - 3), "]}\n");
}

// Bad arguments and positions without a move are refused, naming the command and what is wrong.
TEST(AnalyzeCommand, BadInput) {
  const std::string full(64, 'X');
  for (const std::string& arguments :
       {std::string("--level 5"), std::string("--level 18"), std::string("--level"), std::string("--position junk"),
        std::string("--moves f5f5"), std::string("--moves f5 --position '") + ENDGAME + "'",
        std::string("--position '") + full + " X'", std::string("--depth 3")}) {
    const CorvoRun run = runCorvo("analyze " + arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_EQ(run.err.rfind("corvo analyze: ", 0), 0u) << arguments << ": " << run.err;
    EXPECT_TRUE(run.out.empty()) << arguments;
  }
}

// --json on best, eval and solve: one object on standard output, the loaders' messages kept off it.
TEST(EngineCommandsJson, OneObjectEach) {
  std::string folder = (std::filesystem::temp_directory_path() / "corvo-json-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string problems = folder + "/positions.txt";
  if (std::FILE* f = std::fopen(problems.c_str(), "w")) {
    std::fprintf(f, "%s\n", ENDGAME);
    std::fclose(f);
  }
  struct Case {
    std::string arguments;
    std::string expected;
  };
  for (const Case& c : {Case{"best --moves f5d6 --level 2 --json", "\"move\":\""},
                        Case{"eval --json", "\"discs_on_board\":4"},
                        Case{std::string("solve --json ") + problems, "\"move\":\"g8\",\"score\":\"+18\""}}) {
    const CorvoRun run = runCorvo(c.arguments);
    EXPECT_EQ(run.status, 0) << c.arguments << run.err;
    EXPECT_EQ(run.out.front(), '{') << c.arguments << ": " << run.out;
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << c.arguments << ": " << run.out;
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << c.arguments << ": " << run.out;
  }
  std::filesystem::remove_all(folder);
}
}  // namespace
