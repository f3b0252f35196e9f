#include <cstring>
#include <string>
#include <vector>

#include "engine/board/line_tables.h"
#include "engine/eval/stage_weights.h"
#include "engine/eval/training_sample.h"
#include "ui/command_ids.h"
#include "ui/commands.h"
#include "ui/tool_commands.h"
#include "window_fixture.h"

using namespace corvo;

using namespace ui_test;

namespace {
class ToolCommands : public WindowTest {
 protected:
  // One timer tick that does not wait for the engine (the tool job holds it for its whole run).
  static void tickOnly() {
    headlessRunTimerTicks(1);
    testTime += 40;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Ticks until the tool job has ended and the window has shown its result.
  static void finishJob() {
    for (int i = 0; i < 60000 && toolJobActive(); ++i) tickOnly();
    ASSERT_FALSE(toolJobActive());
  }
};

std::vector<std::uint8_t> readAll(const char* name) {
  std::vector<std::uint8_t> bytes;
  if (std::FILE* f = std::fopen(name, "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
  }
  return bytes;
}

void writeAll(const char* name, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(name, "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Boards of one game played by first legal moves, with as many discs as asked.
GameBoard boardWith(int discs) {
  GameBoard b = startBoard();
  while (countDiscs(b).black + countDiscs(b).white < discs && !isGameOver(b)) {
    const int s = firstLegal(b) >= 0 ? firstLegal(b) : -1;
    if (s < 0) break;
    playMove(s % 8, s / 8, b, nullptr);
  }
  return b;
}

std::vector<std::uint8_t> recordOf(const GameBoard& b, std::uint8_t value) {
  EnginePosition p;
  boardToPosition(b, p);
  const TrainingRecord r = trainingRecordOf(p, value);
  return {r.bytes, r.bytes + sizeof r.bytes};
}
}  // namespace

// Solving the sampled positions (SOLVE_POSITIONS) labels "newposE.cvp" into "newSolvE.cvp" on a
// worker, then shows the summary and the last position as a new start; key N walks the solved records.
TEST_F(ToolCommands, SolveThenWalkWithN) {
  initBoardTables();
  std::vector<std::uint8_t> in;
  for (int discs : {50, 54, 57}) {
    const std::vector<std::uint8_t> r = recordOf(boardWith(discs), 63);
    in.insert(in.end(), r.begin(), r.end());
  }
  writeAll("newposE.cvp", in);
  handleCommand(cmd::SOLVE_POSITIONS, main());
  finishJob();
  const std::vector<std::uint8_t> out = readAll("newSolvE.cvp");
  ASSERT_EQ(out.size(), 6u * 19);
  EXPECT_EQ(status(), "#3 Solved at " + std::to_string(out[5 * 19 + 18] - 128) + " \n ");
  EXPECT_EQ(currentGame.computerMode.load(), COMPUTER_OFF);
  EXPECT_EQ(currentGame.moves.currentIndex(), 0);
  const GameBoard last = boardWith(57);
  EXPECT_EQ(std::memcmp(displayed().squares, last.squares, 64), 0);
  EXPECT_EQ(std::memcmp(currentGame.startBoard.squares, last.squares, 64), 0);

  headlessPressKey('N');
  EXPECT_EQ(status().rfind("#1 (14 e) Solved at " + std::to_string(out[18] - 128) + " \r\n Eval: ", 0), 0u) << status();
  headlessPressKey('N');
  EXPECT_EQ(status().rfind("#2 (", 0), 0u) << status();
}

// Learning (LEARN) learns from "newSolvE.cvp" from zero weights, reports the pass and writes the float
// weights and the stats line; exporting them (EXPORT_WEIGHTS) writes "newcoeff.dat" and installs
// stage record 3.
TEST_F(ToolCommands, LearnThenExport) {
  initBoardTables();
  std::vector<std::uint8_t> solved;
  for (int discs = 52; discs < 62; ++discs) {
    const std::vector<std::uint8_t> r = recordOf(boardWith(discs), static_cast<std::uint8_t>(128 + discs - 57));
    solved.insert(solved.end(), r.begin(), r.end());
  }
  writeAll("newSolvE.cvp", solved);
  handleCommand(cmd::LEARN, main());
  finishJob();
  EXPECT_NE(status().find(" out of 10 ("), std::string::npos) << status();
  EXPECT_EQ(readAll("gradienE.val").size(), 878728u);
  const std::vector<std::uint8_t> stats = readAll("stats.txt");
  EXPECT_EQ(std::string(stats.begin(), stats.end()).rfind("0: \tAvg Val: ", 0), 0u);

  handleCommand(cmd::EXPORT_WEIGHTS, main());
  const std::vector<std::uint8_t> exported = readAll("newcoeff.dat");
  ASSERT_EQ(exported.size(), WEIGHTS_FILE_BYTES);
  EXPECT_EQ(std::memcmp(weightsBlockBytes(3), exported.data() + 3 * WEIGHTS_BLOCK_BYTES, WEIGHTS_BLOCK_BYTES), 0);
}

// The tournament (TOURNAMENT) without "outBoards.txt" ends at once with the header of the first pair;
// with openings S stops it after whole pairs, and the window takes commands again.
TEST_F(ToolCommands, TournamentMissingAndStopped) {
  handleCommand(cmd::TOURNAMENT, main());
  finishJob();
  const std::vector<std::uint8_t> none = readAll("tourney.txt");
  EXPECT_EQ(std::string(none.begin(), none.end()), "Game # 1 \n");

  const char* openings = "f5d6c3d3c4f4f6f3e6e7d7c5";
  writeAll("outBoards.txt", std::vector<std::uint8_t>(openings, openings + 24));
  handleCommand(cmd::TOURNAMENT, main());
  EXPECT_TRUE(toolJobActive());
  tickOnly();
  // Refused while the tournament runs: no new game, no key but S.
  handleCommand(cmd::NEW_GAME, main());
  headlessPressKey('N');
  EXPECT_TRUE(toolJobActive());
  EXPECT_EQ(currentGame.stopRequested.load(), 0);  // a new game would have stopped the job
  headlessPressKey('S');
  finishJob();
  EXPECT_EQ(status().rfind("Tournament stopped after ", 0), 0u) << status();
  const std::vector<std::uint8_t> text = readAll("tourney.txt");
  const std::string t(text.begin(), text.end());
  EXPECT_EQ(t.find("--------"), std::string::npos);
  // Whole pairs only: every pair ends with its blank line.
  EXPECT_TRUE(t.empty() || t.substr(t.size() - 2) == "\n\n") << t.size();
}

// A finished tournament sets level 6 and the pattern brain behind the menus' back; the checks
// it then refreshes must follow the settings, unchecking what the user had chosen.
TEST_F(ToolCommands, MenuChecksFollowSettingsChangedBehindTheMenus) {
  handleCommand(56, main());  // level 8
  handleCommand(cmd::BRAIN_FIRST + 1, main());
  ASSERT_TRUE(isMenuItemChecked(main(), 56));
  currentGame.level = 6;
  currentGame.brain = BRAIN_FULL;
  checkMenusFromSettings();
  EXPECT_TRUE(isMenuItemChecked(main(), 55));
  EXPECT_FALSE(isMenuItemChecked(main(), 56));
  EXPECT_TRUE(isMenuItemChecked(main(), cmd::BRAIN_FIRST));
  EXPECT_FALSE(isMenuItemChecked(main(), cmd::BRAIN_FIRST + 1));
}

// The development tools are items of the Develop menu: choosing one runs it (here the tournament,
// which without its openings says so and ends).
TEST_F(ToolCommands, ToolsAreDevelopMenuItems) {
  const struct {
    int command;
    const char* text;
  } ITEMS[] = {{cmd::TOURNAMENT, "Self-play Tournament"},
               {cmd::LEARN, "Learn Weights"},
               {cmd::SOLVE_POSITIONS, "Solve Positions"},
               {cmd::EXPORT_WEIGHTS, "Export Weights"}};
  for (const auto& item : ITEMS) {
    ASSERT_TRUE(hasMenuItem(main(), item.command)) << item.command;
    EXPECT_STREQ(menuItemText(main(), item.command), item.text);
  }
  tick();
  ASSERT_TRUE(headlessChooseMenu(cmd::TOURNAMENT));
  finishJob();
  const std::vector<std::uint8_t> none = readAll("tourney.txt");
  EXPECT_EQ(std::string(none.begin(), none.end()), "Game # 1 \n");
  EXPECT_EQ(status(), "Cannot open the openings file outBoards.txt.");
}
