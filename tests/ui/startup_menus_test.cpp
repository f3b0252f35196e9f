#include <cstring>
#include <fstream>

#include "platform/drawing.h"
#include "platform/window_system.h"
#include "ui/command_ids.h"
#include "ui/commands.h"
#include "ui/menu_table.h"
#include "window_fixture.h"

using namespace corvo;

using namespace ui_test;

namespace {
class StartUp : public WindowTest {};

bool checked(int command) { return isMenuItemChecked(windowState.main, command); }
bool enabled(int command) { return isMenuItemEnabled(windowState.main, command); }
}  // namespace

// The window has its class, title and client size, and the panel its initial texts.
TEST_F(StartUp, WindowAndPanelAsStarted) {
  WindowRecord* record = windowRecord(main());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->className, "CorvoClass");
  EXPECT_STREQ(windowTitle(main()), "Corvalith 3 Othello");
  EXPECT_EQ(record->width, 639);
  EXPECT_EQ(record->height, 472);
  EXPECT_STREQ(dialogName(panelDialog()), "CLIENT");
  EXPECT_EQ(text(panel::WHITE_NAME), "Corvalith (1 ply)");
  EXPECT_EQ(text(panel::BLACK_NAME), "Human Player");
  EXPECT_EQ(text(panel::BLACK_CLOCK), "Time- 0:00");
  EXPECT_EQ(text(panel::MOVE_COUNTER), "Move 0 of 0");
  EXPECT_EQ(text(panel::GO), "Go");
  EXPECT_EQ(text(panel::TO_START), "<<");
  tick();
  EXPECT_EQ(status(), "The Game Begins.");
  EXPECT_EQ(text(panel::WHITE_DISCS), "Discs : 2");
  EXPECT_EQ(text(panel::BLACK_DISCS), "Discs : 2");
  EXPECT_EQ(headlessBitmapAt(main(), 22, 13), "boardb");
  EXPECT_EQ(headlessBitmapAt(panelDialog(), 0, 0), "skin");
}

// Without a settings file the built-in values are checked, and the menus are in the local-play state.
TEST_F(StartUp, BuiltInSettingsCheckedAndLocalMenus) {
  for (int c : {51, 40, 64, 676, 1200, 1213, 1220}) EXPECT_TRUE(checked(c)) << c;
  for (int c : {52, 60, 41, 44, 61, 66, 71, 73, 675, 677, 1201, 1212, 1221}) EXPECT_FALSE(checked(c)) << c;
  for (int c : {83, 84, 40035, 40036, 40037}) EXPECT_FALSE(enabled(c)) << c;
  for (int c : {81, 82, 22, 26, 46, 48, 101, 102, 103, 59, 60, 69, 431, 432, 109, 104, 27, 28, 927, 928})
    EXPECT_TRUE(enabled(c)) << c;
  menusForNetPlay();
  EXPECT_FALSE(enabled(22));
  EXPECT_FALSE(enabled(60));
  EXPECT_TRUE(enabled(83));
  EXPECT_TRUE(enabled(40037));
  EXPECT_FALSE(headlessChooseMenu(22));
  menusForLocalPlay();
  EXPECT_TRUE(enabled(22));
  EXPECT_FALSE(enabled(83));
}

// Every menu item carries its text and reaches a row of the command table; the Internet menu does its
// work.
TEST_F(StartUp, EveryItemHasACommand) {
  int items = 0;
  for (int i = 0; i < menuTableSize(); ++i) {
    const MenuEntry& e = menuTable()[i];
    if (e.kind != MenuRow::Item) continue;
    ++items;
    EXPECT_TRUE(hasMenuItem(main(), e.command)) << e.text;
    EXPECT_TRUE(isKnownCommand(e.command)) << e.text;
  }
  EXPECT_GE(items, 80);
  EXPECT_STREQ(menuItemText(main(), 57), "1&0 ply, 18 ply end");
  EXPECT_STREQ(menuItemText(main(), 40037), "Offer/Accept Take Back ");
  EXPECT_STREQ(menuItemText(main(), 1222), "Random Max (easiest)");
  for (int c : {22, 81, 223, 2958}) EXPECT_TRUE(isKnownCommand(c)) << c;
  tick();
  ASSERT_TRUE(headlessChooseMenu(cmd::MY_ADDRESS));
  EXPECT_EQ(status().rfind("IP(s):\r\n", 0), 0u) << status();
}

// A command that two items carry (New in File and Game) does the same and is enabled alike from both.
TEST(ActionTable, RowsOfOneCommandAgree) {
  for (int i = 0; i < menuTableSize(); ++i) {
    const MenuEntry& e = menuTable()[i];
    if (e.kind != MenuRow::Item && e.kind != MenuRow::Message) continue;
    const MenuEntry* first = findAction(e.command);
    ASSERT_NE(first, nullptr) << e.command;
    EXPECT_EQ(first->run, e.run) << e.command;
    EXPECT_EQ(first->enabled, e.enabled) << e.command;
  }
  EXPECT_EQ(findAction(cmd::NET_RESERVED)->enabled, EnabledWhen::NetPlay);
  EXPECT_FALSE(isKnownCommand(cmd::NET_RESERVED));
  EXPECT_EQ(menuText(cmd::ENGINE_RUN), nullptr);
  EXPECT_STREQ(menuText(cmd::NEW_GAME), "&New...");
}

// One item per group is checked; groups cleared in full or only old and new as each group does.
TEST_F(StartUp, CheckMarkGroups) {
  ASSERT_TRUE(headlessChooseMenu(62));
  EXPECT_EQ(currentGame.timeLimitMinutes.load(), 2);
  for (int c = 61; c <= 68; ++c) EXPECT_EQ(checked(c), c == 62) << c;
  headlessChooseMenu(66);
  EXPECT_EQ(currentGame.timeLimitMinutes.load(), 0);
  for (int c = 61; c <= 68; ++c) EXPECT_EQ(checked(c), c == 66) << c;

  headlessChooseMenu(55);
  EXPECT_EQ(currentGame.level.load(), 6);
  EXPECT_EQ(currentGame.endgameDepth.load(), 12);
  for (int c = 51; c <= 60; ++c) EXPECT_EQ(checked(c), c == 55) << c;
  EXPECT_EQ(text(panel::WHITE_NAME), "Corvalith (6 ply)");

  headlessChooseMenu(677);
  EXPECT_EQ(windowState.view.animationSpeed.load(), 2);
  for (int c = 675; c <= 677; ++c) EXPECT_EQ(checked(c), c == 677) << c;

  headlessChooseMenu(1221);
  EXPECT_EQ(currentGame.brain.load(), 1);
  EXPECT_TRUE(checked(1221));
  EXPECT_FALSE(checked(1220));
  EXPECT_EQ(text(panel::WHITE_NAME), "Greedy (6 ply)");
  headlessChooseMenu(1211);
  EXPECT_TRUE(checked(1211));
  EXPECT_FALSE(checked(1213));
  headlessChooseMenu(1202);
  EXPECT_TRUE(checked(1202));
  EXPECT_FALSE(checked(1200));

  headlessChooseMenu(71);
  EXPECT_TRUE(checked(71));
  headlessChooseMenu(71);
  EXPECT_FALSE(checked(71));
  headlessChooseMenu(73);
  EXPECT_TRUE(checked(73));

  headlessChooseMenu(42);
  for (int c = 40; c <= 44; ++c) EXPECT_EQ(checked(c), c == 42) << c;
}

// In a network game a time-limit item changes neither the limit nor the marks.
TEST_F(StartUp, TimeLimitIgnoredInNetworkGame) {
  currentGame.netGame = true;
  headlessChooseMenu(61);
  EXPECT_EQ(currentGame.timeLimitMinutes.load(), 15);
  EXPECT_TRUE(checked(64));
  EXPECT_FALSE(checked(61));
  currentGame.netGame = false;
}

// A level chosen in self play leaves the labels until the next refresh of them; "Time Dependent"
// refreshes them at once.
TEST_F(StartUp, LevelLabelsInSelfPlay) {
  currentGame.computerMode = 4;
  headlessChooseMenu(55);
  EXPECT_EQ(text(panel::WHITE_NAME), "Corvalith (1 ply)");
  headlessChooseMenu(60);
  EXPECT_TRUE(currentGame.timeDependent.load());
  EXPECT_EQ(text(panel::WHITE_NAME), "Corvalith (Timed)");
  EXPECT_EQ(text(panel::BLACK_NAME), "Corvalith (Timed)");
  currentGame.computerMode = 3;
}

// Settings changed in the menus are saved on closing and restored at the next start.
TEST_F(StartUp, SettingsSurviveARestart) {
  for (int c : {56, 62, 71, 73, 677, 1202, 1211, 1221}) ASSERT_TRUE(headlessChooseMenu(c)) << c;
  restart();
  std::ifstream file("defaults.dat", std::ios::binary);
  ASSERT_TRUE(file.good());
  EXPECT_EQ(file.get(), 8);
  EXPECT_EQ(currentGame.level.load(), 8);
  EXPECT_EQ(currentGame.endgameDepth.load(), 16);
  EXPECT_EQ(currentGame.timeLimitMinutes.load(), 2);
  EXPECT_EQ(currentGame.brain.load(), 1);
  for (int c : {56, 62, 71, 73, 677, 1202, 1211, 1221}) EXPECT_TRUE(checked(c)) << c;
  for (int c : {51, 64, 676, 1200, 1213, 1220}) EXPECT_FALSE(checked(c)) << c;
  EXPECT_EQ(text(panel::WHITE_NAME), "Greedy (8 ply)");
}

// A stored default name of 10 characters becomes the human player's label after a restart.
TEST_F(StartUp, DefaultNameLabelsTheHuman) {
  std::strcpy(currentGame.defaultName, "Ann Marten");
  restart();
  EXPECT_STREQ(currentGame.humanName, "Ann Marten");
  EXPECT_EQ(text(panel::BLACK_NAME), "Ann Marten");
}

// The owner-drawn "An" button is raised in the button face, and pressed in pale yellow while the
// computer analyses.
TEST_F(StartUp, AnalyseButtonShowsTheMode) {
  EXPECT_EQ(headlessDrawnText(panelDialog(), panel::ANALYSE), "An");
  EXPECT_EQ(headlessPixel(panelDialog(), 6, 3, panel::ANALYSE), buttonFaceColour());
  headlessChooseMenu(44);
  EXPECT_EQ(headlessPixel(panelDialog(), 6, 3, panel::ANALYSE), rgb(0xCC, 0xCC, 0x99));
  clickControl(panelDialog(), panel::ANALYSE);
  headlessRunPending();
  EXPECT_EQ(currentGame.computerMode.load(), 3);
  EXPECT_EQ(headlessPixel(panelDialog(), 6, 3, panel::ANALYSE), buttonFaceColour());
}

// Start-up problems reach the user as message boxes on the main window.
TEST_F(StartUp, MessageBoxesAreReal) {
  showMessageBox("Pattern.cvw could not be read", "Corvalith 3");
  ASSERT_EQ(headlessMessageBoxes().size(), 1u);
  EXPECT_EQ(headlessMessageBoxes()[0].text, "Pattern.cvw could not be read");
}

// The level items follow the level table in order: each sets its level and end-game depth, and only
// it is checked; the last is time dependent.
TEST_F(StartUp, LevelItemsFollowTheLevelTable) {
  ASSERT_EQ(cmd::LEVEL_TIMED - cmd::LEVEL_FIRST + 1, LEVEL_COUNT);
  EXPECT_STREQ(menuItemText(main(), cmd::LEVEL_FIRST + 6), "1&0 ply, 18 ply end");
  EXPECT_STREQ(menuItemText(main(), cmd::LEVEL_TIMED), "&Time Dependent");
  for (int i = 0; i < LEVEL_COUNT; ++i) {
    ASSERT_TRUE(headlessChooseMenu(cmd::LEVEL_FIRST + i)) << i;
    EXPECT_EQ(currentGame.level.load(), LEVEL_TABLE[i].level) << i;
    EXPECT_EQ(currentGame.endgameDepth.load(), LEVEL_TABLE[i].endgameDepth) << i;
    EXPECT_EQ(currentGame.timeDependent.load(), LEVEL_TABLE[i].timeDependent) << i;
    for (int j = 0; j < LEVEL_COUNT; ++j) EXPECT_EQ(checked(cmd::LEVEL_FIRST + j), i == j) << i << " " << j;
  }
  EXPECT_EQ(currentGame.level.load(), TIME_DEPENDENT_LEVEL);
}
