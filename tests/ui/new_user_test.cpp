// What a new user met in the window, each through the headless window: a game that hung after set-up,
// stale move marks, a result the search information replaced.
#include <cstring>
#include <vector>

#include "control/game_search.h"
#include "platform/clipboard.h"
#include "platform/headless/headless.h"
#include "platform/menu.h"
#include "platform/message_report.h"
#include "platform/status_channel.h"
#include "tests/ui/window_fixture.h"
#include "ui/command_ids.h"
#include "ui/menu_table.h"
#include "ui/settings.h"
#include "ui/working_folder.h"

using namespace corvo;

using namespace ui_test;

namespace {
class NewUser : public WindowTest {
 protected:
  // Right drags erase, left paints WHITE, Shift+left BLACK (orientation 0).
  static int px(int square) { return 64 + 32 * (square % 8) + 10; }
  static int py(int square) { return 56 + 32 * (square / 8) + 10; }
  static void paint(int square, int value) {
    const bool right = value == EMPTY;
    const int modifiers = value == BLACK ? MOD_SHIFT : 0;
    headlessMouseButton(right ? MSG_RIGHT_DOWN : MSG_LEFT_DOWN, px(square), py(square),
                        modifiers | (right ? MOD_RIGHT_BUTTON : MOD_LEFT_BUTTON));
    headlessMouseButton(right ? MSG_RIGHT_UP : MSG_LEFT_UP, px(square), py(square), modifiers);
  }
  // The marked squares as the board view shows them.
  static std::vector<int> marked() {
    std::vector<int> squares;
    for (int s = 0; s < 64; ++s)
      if (pictureAt(s) == "msquareb") squares.push_back(s);
    return squares;
  }
  static std::vector<int> legalFor(const GameBoard& board, int side) {
    std::vector<int> squares;
    for (int s = 0; s < 64; ++s)
      if (isLegalMove(s % 8, s / 8, board, side)) squares.push_back(s);
    return squares;
  }
};

// Set-up ends with the side to move unable to move while the other can: it passes, as anywhere in a
// game, and the game goes on (here the user plays on as Black and wins).
TEST_F(NewUser, SideThatMustPassAfterSetUpPasses) {
  headlessPressKey('B');
  tick();
  for (int s : {27, 28, 35, 36}) paint(s, EMPTY);
  paint(0, BLACK);  // a1
  paint(1, WHITE);  // b1: White cannot move, Black can take it at c1
  clickControl(panelDialog(), panel::TO_END);  // "WH": White to move
  settle();
  EXPECT_EQ(displayed().side, BLACK);
  EXPECT_FALSE(currentGame.gameOver.load());
  clickSquare(2);  // c1
  settle();
  EXPECT_EQ(displayed().squares[1], BLACK);
  EXPECT_EQ(status(), "BLACK WINS ");
}

// After set-up the marks show the moves of the side to move of the board shown.
TEST_F(NewUser, MarksFollowTheSideChosenAtTheEndOfSetUp) {
  headlessChooseMenu(cmd::COMPUTER_OFF);
  headlessChooseMenu(cmd::SHOW_MOVES);
  clickSquare(squareFromText("f5"));
  settle();
  ASSERT_EQ(displayed().side, WHITE);
  EXPECT_EQ(marked(), legalFor(displayed(), WHITE));
  headlessPressKey('B');
  tick();
  clickControl(panelDialog(), panel::TO_START);  // "BL": Black to move on the same discs
  settle();
  ASSERT_EQ(displayed().side, BLACK);
  EXPECT_EQ(marked(), legalFor(displayed(), BLACK));
}

// The computer makes the game's last move with the search information shown: the result is the last
// text of the status box.
TEST_F(NewUser, ResultStaysAfterTheComputersLastMove) {
  setMoveComputer(nullptr);  // the engine itself, which reports its search
  headlessChooseMenu(cmd::SEARCH_INFO);
  ASSERT_NE(gameSearchSettings.searchInfoShown.load(), 0);
  // White to move takes h8 and the board is full.
  setClipboardText((std::string(61, 'O') + "XX- O").c_str());
  ASSERT_TRUE(headlessChooseMenu(cmd::READ_OX_POSITION));
  settle();
  tick(10);
  EXPECT_EQ(countDiscs(displayed()).white, 64);
  EXPECT_EQ(status(), "WHITE WINS ");
}
}  // namespace

namespace {
// A message box stands for 13 seconds with the user to move: no clock moves, neither in the panel
// nor in the time used, and none jumps when the box is gone.
TEST_F(NewUser, ClocksStandStillBehindMessageBoxes) {
  headlessChooseMenu(cmd::LIMIT_5);
  tick(30);
  const std::string shown = text(panel::BLACK_CLOCK);
  const int used = currentGame.blackSeconds;
  ASSERT_EQ(shown, "Time- 4:59");
  headlessWhileMessageBox([&] {
    for (int i = 0; i < 325; ++i) {
      headlessRunTimerTicks(1);
      testTime += 40;
    }
    EXPECT_EQ(text(panel::BLACK_CLOCK), shown);
    EXPECT_EQ(currentGame.blackSeconds.load(), used);
  });
  showMessageBox("Can't find file 'bookn2.cvp', Corvo may not play properly", "Error");
  headlessWhileMessageBox(nullptr);
  ASSERT_EQ(headlessMessageBoxes().size(), 1u);
  tick(5);
  EXPECT_EQ(currentGame.blackSeconds.load(), used);
  EXPECT_EQ(text(panel::BLACK_CLOCK), shown);
}

// New Game shows the new game's clocks at once, not the old game's for another second.
TEST_F(NewUser, NewGameShowsItsClocksAtOnce) {
  headlessChooseMenu(cmd::LIMIT_5);
  tick(100);
  ASSERT_NE(text(panel::BLACK_CLOCK), "Time- 5:00");
  ASSERT_TRUE(headlessChooseMenu(cmd::NEW_GAME));
  EXPECT_EQ(text(panel::BLACK_CLOCK), "Time- 5:00");
  EXPECT_EQ(text(panel::WHITE_CLOCK), "Time- 5:00");
}
}  // namespace

namespace {
// Every button of the side panel says what it does when the pointer rests on it.
TEST_F(NewUser, PanelButtonsHaveTooltips) {
  for (int id : {panel::GO, panel::ANALYSE, panel::TO_START, panel::STEP_BACK, panel::STEP_FORWARD, panel::TO_END})
    EXPECT_GT(std::strlen(controlTooltip(panelDialog(), id)), 10u) << id;
  EXPECT_STREQ(controlTooltip(panelDialog(), panel::STATUS_BOX), "");
}
}  // namespace

namespace {
// The menus show only items with a text: commands that come from keys or posted messages alone leave
// no empty rows (the Develop menu had a column of them).
bool hasItemRow(int command) {
  for (int i = 0; i < menuTableSize(); ++i)
    if (menuTable()[i].kind == MenuRow::Item && menuTable()[i].command == command) return true;
  return false;
}

TEST_F(NewUser, MenusHoldNoEmptyItems) {
  int items = 0;
  for (int i = 0; i < menuTableSize(); ++i) {
    const MenuEntry& e = menuTable()[i];
    if (e.kind == MenuRow::Item) {
      ++items;
      EXPECT_TRUE(hasMenuItem(main(), e.command)) << e.command;
      EXPECT_STRNE(menuItemText(main(), e.command), "") << e.command;
    } else if (e.kind == MenuRow::Message && !hasItemRow(e.command)) {
      EXPECT_FALSE(hasMenuItem(main(), e.command)) << e.command;
    }
  }
  EXPECT_GT(items, 50);
}
}  // namespace

namespace {
// A set-up after a finished game starts a fresh record: the old game's comments (its result among
// them), clocks and time loss are gone, and the new game's own result is shown.
TEST_F(NewUser, SetUpAfterAFinishedGameStartsAFreshRecord) {
  headlessChooseMenu(cmd::LIMIT_5);
  headlessChooseMenu(cmd::NEW_GAME);
  headlessChooseMenu(cmd::COMPUTER_OFF);
  tick(100);  // four seconds on Black's clock
  headlessPressKey('B');
  tick();
  for (int s : {27, 28, 35, 36}) paint(s, EMPTY);
  paint(0, BLACK);
  paint(1, WHITE);
  clickControl(panelDialog(), panel::TO_END);
  settle();
  clickSquare(2);  // c1
  settle();
  ASSERT_EQ(status(), "BLACK WINS ");
  ASSERT_NE(currentGame.comments[1][0], 0);

  headlessChooseMenu(cmd::COMPUTER_WHITE);
  headlessPressKey('B');
  tick();
  for (int s : {2, 27, 28, 35, 36}) paint(s, EMPTY);
  paint(0, WHITE);
  paint(1, BLACK);
  clickControl(panelDialog(), panel::TO_START);  // Black to move passes; the engine takes c1
  EXPECT_EQ(text(panel::BLACK_CLOCK), "Time- 5:00");
  EXPECT_EQ(text(panel::WHITE_CLOCK), "Time- 5:00");
  settle();
  ASSERT_EQ(countDiscs(displayed()).white, 3);
  EXPECT_EQ(status(), "WHITE WINS ");
  for (int i = 1; i < COMMENT_COUNT; ++i) EXPECT_STRNE(currentGame.comments[i], "BLACK WINS ") << i;
  EXPECT_EQ(text(panel::BLACK_CLOCK), "Time- 5:00");
  EXPECT_EQ(currentGame.blackSeconds.load(), 0);
}
}  // namespace

namespace {
// The first start plays at 6 ply with a 12-ply end, from the shipped settings the working folder
// gets; the level stays the user's to change and is kept as before.
TEST_F(NewUser, FirstStartPlaysAtSixPly) {
  const std::filesystem::path shipped = std::filesystem::path(CORVO_SOURCE_DIR) / "data";
  TempFolder home;
  const std::filesystem::path work = home.path() / "corvalith3";
  ASSERT_GT(seedWorkingFolder(work.string(), {shipped.string()}), 0);
  EXPECT_TRUE(std::filesystem::exists(work / "outBoards.txt"));
  // The shipped file is the built-in values with the level changed, nothing else.
  Settings expected;
  expected.level = 6;
  Settings read;
  ASSERT_EQ(readSettingsFile((work / SETTINGS_FILE).c_str(), read), SETTINGS_READ);
  EXPECT_EQ(encodeSettings(read), encodeSettings(expected));
  EXPECT_EQ(std::filesystem::file_size(work / SETTINGS_FILE), encodeSettings(expected).size());

  destroyWindow(main());  // (which writes the settings it has)
  std::filesystem::copy_file(work / SETTINGS_FILE, folder / SETTINGS_FILE,
                             std::filesystem::copy_options::overwrite_existing);
  start();
  EXPECT_EQ(currentGame.level.load(), 6);
  EXPECT_EQ(currentGame.endgameDepth.load(), 12);
  EXPECT_TRUE(isMenuItemChecked(main(), cmd::LEVEL_FIRST + 4));
  headlessChooseMenu(cmd::LEVEL_FIRST + 1);
  restart();
  EXPECT_EQ(currentGame.level.load(), 2);
  EXPECT_TRUE(isMenuItemChecked(main(), cmd::LEVEL_FIRST + 1));
}
}  // namespace
