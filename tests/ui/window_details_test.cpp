#include <string>

#include "engine/search/transposition_table.h"
#include "ui/command_ids.h"
#include "window_fixture.h"

using namespace corvo;

using namespace ui_test;

namespace {
class Details : public WindowTest {};

int handledBy = 0;
int takeClientSocket(Window, int message, std::intptr_t, std::intptr_t) {
  if (message != MSG_NET_CLIENT) return 0;
  ++handledBy;
  return 1;
}
}  // namespace

// The cursor: a disc of the side to move over the board, the arrow off it and in set-up, the wait
// cursor while the computer is to move.
TEST_F(Details, CursorFollowsTheGame) {
  headlessMouseMove(150, 150);
  EXPECT_EQ(currentCursor(), CURSOR_BLACK_DISC);
  headlessMouseMove(150, 40);  // above the hit area
  EXPECT_EQ(currentCursor(), CURSOR_ARROW);
  headlessMouseMove(330, 150);  // right of it
  EXPECT_EQ(currentCursor(), CURSOR_ARROW);
  headlessChooseMenu(cmd::COMPUTER_BLACK);  // the computer is to move but has not started
  headlessMouseMove(150, 150);
  EXPECT_EQ(currentCursor(), CURSOR_WAIT);
  headlessChooseMenu(cmd::COMPUTER_OFF);
  headlessPressKey('B');
  headlessMouseMove(150, 150);
  EXPECT_EQ(currentCursor(), CURSOR_ARROW);
}

// A table size the memory cannot give falls back with a message box, and the mark still moves.
TEST_F(Details, TableSizeFallbackKeepsTheMark) {
  setTableAllocationLimit(16u << 20);
  headlessClearRecords();
  headlessChooseMenu(1215);
  setTableAllocationLimit(0);
  EXPECT_TRUE(isMenuItemChecked(main(), 1215));
  EXPECT_FALSE(isMenuItemChecked(main(), 1213));
  ASSERT_EQ(headlessMessageBoxes().size(), 1u);
  EXPECT_EQ(headlessMessageBoxes()[0].text, "Error Allocating Hash Table");
  headlessChooseMenu(1210);
}

// Texts from other threads wait for the next tick, cut to 4192 characters.
TEST_F(Details, DeferredStatusOnTheNextTick) {
  tick();
  std::string longText(5000, 'x');
  writeStatus(longText.c_str(), true);
  EXPECT_EQ(status(), "The Game Begins.");
  tick();
  EXPECT_EQ(status().size(), 4192u);
}

// Socket notifications go to the network layer first; without one they are dropped.
TEST_F(Details, NetworkMessagesOfferedFirst) {
  handledBy = 0;
  setNetworkMessageHook(nullptr);
  EXPECT_EQ(sendMessage(main(), MSG_NET_CLIENT, 0, 0), 0);
  setNetworkMessageHook(takeClientSocket);
  EXPECT_EQ(sendMessage(main(), MSG_NET_CLIENT, 0, 0), 1);
  EXPECT_EQ(sendMessage(main(), MSG_NET_ENTRY_FIRST, 0, 0), 0);
  EXPECT_EQ(handledBy, 1);
  setNetworkMessageHook(nullptr);
}

// Exit closes the window, which saves the settings.
TEST_F(Details, ExitSavesTheSettings) {
  headlessChooseMenu(53);
  headlessChooseMenu(cmd::EXIT);
  headlessRunPending();
  EXPECT_FALSE(windowExists(main()));
  Settings s;
  ASSERT_EQ(readSettingsFile("defaults.dat", s), SETTINGS_READ);
  EXPECT_EQ(s.level, 3);
}

// Without a side panel the game's rules still run on every tick: the side to move's clock goes on.
TEST_F(Details, ClocksRunWithoutThePanel) {
  headlessChooseMenu(cmd::COMPUTER_OFF);
  tick();
  destroyWindow(windowState.panel.dialog);
  windowState.panel.dialog = NO_WINDOW;
  const int before = currentGame.blackSeconds.load();
  for (int i = 0; i < 30; ++i) {
    testTime += 100;
    tick();
  }
  EXPECT_GE(currentGame.blackSeconds.load(), before + 3);
  EXPECT_EQ(currentGame.whiteSeconds.load(), 0);
}
