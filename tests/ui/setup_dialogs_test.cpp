#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "ui/command_ids.h"
#include "ui/dialogs.h"
#include "window_fixture.h"

using namespace corvo;

using namespace ui_test;

namespace {
class SetUpBoard : public WindowTest {};
class Dialogs : public WindowTest {};

// Pixel in the hit area of a square at orientation 0.
int px(int square) { return 64 + 32 * (square % 8) + 10; }
int py(int square) { return 56 + 32 * (square / 8) + 10; }

// Presses at the first square, drags over the others, releases.
void drag(const std::vector<int>& squares, bool right, int modifiers = 0) {
  int held = modifiers | (right ? MOD_RIGHT_BUTTON : MOD_LEFT_BUTTON);
  headlessMouseButton(right ? MSG_RIGHT_DOWN : MSG_LEFT_DOWN, px(squares[0]), py(squares[0]), held);
  for (std::size_t i = 1; i < squares.size(); ++i) headlessMouseMove(px(squares[i]), py(squares[i]), held);
  headlessMouseButton(right ? MSG_RIGHT_UP : MSG_LEFT_UP, px(squares.back()), py(squares.back()), modifiers);
}

std::vector<unsigned char> settingsBytes() {
  std::ifstream in("defaults.dat", std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

// Set-up by mouse: right drags erase every square passed over, left paints WHITE, with Shift BLACK;
// "WH" ends it with WHITE to move, "Game On!" follows and the buttons get their arrows back.
TEST_F(SetUpBoard, PaintedByDrags) {
  headlessChooseMenu(cmd::COMPUTER_OFF);
  settle();
  // Outside set-up the right button does nothing.
  drag({27, 28, 35, 36}, true);
  EXPECT_EQ(countDiscs(displayed()).white + countDiscs(displayed()).black, 4);

  headlessPressKey('B');
  EXPECT_EQ(text(panel::TO_START), "BL");
  EXPECT_EQ(text(panel::TO_END), "WH");
  tick();
  EXPECT_EQ(currentGame.setupState.load(), SETUP_ACTIVE);
  EXPECT_EQ(status().rfind("Board SETUP in progress", 0), 0u);

  drag({27, 28, 36, 35}, true);  // d4 e4 e5 d5
  DiscCount d = countDiscs(displayed());
  EXPECT_EQ(d.white + d.black, 0);
  drag({0, 1, 2}, false, MOD_SHIFT);  // a1 b1 c1 BLACK
  drag({9, 10}, false);               // b2 c2 WHITE
  drag({11}, false, MOD_SHIFT);       // d2 BLACK, so that WHITE has a move (e2)
  GameBoard b = displayed();
  for (int s : {0, 1, 2, 11}) EXPECT_EQ(b.squares[s], BLACK) << s;
  for (int s : {9, 10}) EXPECT_EQ(b.squares[s], WHITE) << s;
  EXPECT_EQ(pictureAt(0), "blackb");
  EXPECT_EQ(pictureAt(9), "whiteb");

  clickControl(panelDialog(), panel::TO_END);  // "WH"
  EXPECT_EQ(displayed().side, WHITE);
  tick();
  EXPECT_EQ(currentGame.setupState.load(), SETUP_NONE);
  EXPECT_EQ(status(), "Game On! \r\n");
  EXPECT_EQ(text(panel::TO_START), "<<");
  EXPECT_EQ(text(panel::TO_END), ">>");
  EXPECT_EQ(std::memcmp(&currentGame.startBoard, &b, 64), 0);
  EXPECT_EQ(moveListLength(currentGame.moves), 0);
}

// "TimeBox": the edit and the check box take effect with Ok, which writes the settings; Cancel keeps
// the old values.
TEST_F(Dialogs, PauseDialog) {
  headlessQueueModalScript([](Window d) {
    EXPECT_EQ(getControlNumber(d, 100), 5u);
    EXPECT_TRUE(isChecked(d, 102));
    EXPECT_STREQ(windowTitle(d), "Pause before moving");
    userEditText(d, 100, "12");
    clickControl(d, 102);
    EXPECT_FALSE(isChecked(d, 102));
    clickControl(d, 1);
  });
  currentGame.pauseTenths = 5;
  ASSERT_TRUE(headlessChooseMenu(cmd::PAUSE_TIME));
  EXPECT_EQ(currentGame.pauseTenths.load(), 12);
  EXPECT_FALSE(currentGame.pauseOnlyOnPass.load());
  std::vector<unsigned char> bytes = settingsBytes();
  ASSERT_GE(bytes.size(), 33u);
  EXPECT_EQ(bytes[17], 12);
  EXPECT_EQ(bytes[21], 0);

  headlessQueueModalScript([](Window d) {
    userEditText(d, 100, "abc");  // not a number: 0
    clickControl(d, 2);
  });
  headlessChooseMenu(cmd::PAUSE_TIME);
  EXPECT_EQ(currentGame.pauseTenths.load(), 12);
  EXPECT_EQ(headlessModalDialogsOpened().back(), "TimeBox");
}

// "PLAYER": Set as Default Name stores the upper name at once, even when the dialog is cancelled; OK
// takes both names (at most 38 characters) and shows them.
TEST_F(Dialogs, NameDialog) {
  headlessQueueModalScript([](Window d) {
    EXPECT_STREQ(controlText(d, 100), "Human Player");
    EXPECT_STREQ(controlText(d, 101), "Corvalith (1 ply)");
    EXPECT_STREQ(controlText(d, 3), "Set as Default Name");
    userEditText(d, 100, "Ann Marten");
    clickControl(d, 3);
    clickControl(d, 2);
  });
  headlessChooseMenu(cmd::SET_NAMES);
  EXPECT_STREQ(currentGame.defaultName, "Ann Marten");
  EXPECT_STREQ(currentGame.humanName, "Ann Marten");
  EXPECT_STREQ(currentGame.blackName, "Human Player");
  std::vector<unsigned char> bytes = settingsBytes();
  ASSERT_EQ(bytes.size(), 33u + 10);
  EXPECT_EQ(bytes[29], 10);

  headlessQueueModalScript([](Window d) {
    userEditText(d, 100, "Bob");
    userEditText(d, 101, std::string(50, 'w').c_str());
    clickControl(d, 1);
  });
  headlessChooseMenu(cmd::SET_NAMES);
  EXPECT_STREQ(currentGame.blackName, "Bob");
  EXPECT_EQ(std::strlen(currentGame.whiteName), 38u);
  EXPECT_STREQ(currentGame.humanName, "Bob");  // the computer plays WHITE
  EXPECT_EQ(text(panel::BLACK_NAME), "Bob");
  EXPECT_EQ(text(panel::WHITE_NAME), std::string(38, 'w'));

  headlessChooseMenu(cmd::SWAP_NAMES);
  EXPECT_EQ(text(panel::WHITE_NAME), "Bob");
  headlessChooseMenu(cmd::NAME_TO_DEFAULT);
  EXPECT_STREQ(currentGame.humanName, "Ann Marten");
}

// "AboutBox" shows the icon, the two lines and OK.
TEST_F(Dialogs, AboutBox) {
  headlessQueueModalScript([](Window d) {
    EXPECT_STREQ(windowTitle(d), "About Corvalith 3");
    clickControl(d, 1);
  });
  headlessChooseMenu(cmd::ABOUT);
  EXPECT_EQ(headlessModalDialogsOpened().back(), "AboutBox");
  const DialogTemplate& t = aboutDialogTemplate();
  std::vector<std::string> texts;
  for (int i = 0; i < t.controlCount; ++i) texts.emplace_back(t.controls[i].text);
  EXPECT_EQ(texts, (std::vector<std::string>{"CorvoIcon", "Corvalith 3 Othello for Linux", "Version " CORVO_VERSION, "OK"}));
}

// While a modal dialog stands the main window takes no input (menus, keys, clicks, closing, the side
// panel's buttons) and the dialog takes it all; the clocks run on as the timer keeps ticking. Once it
// is closed the window answers again.
TEST_F(Dialogs, ModalDialogsBlockTheMainWindow) {
  const struct {
    int command;
    const char* name;
  } DIALOGS[] = {{cmd::PAUSE_TIME, "TimeBox"}, {cmd::ABOUT, "AboutBox"}, {cmd::SET_NAMES, "PLAYER"}};
  headlessChooseMenu(cmd::COMPUTER_OFF);
  headlessChooseMenu(cmd::LIMIT_5);
  settle();
  for (const auto& d : DIALOGS) {
    bool ran = false;
    headlessQueueModalScript([&](Window dialog) {
      ran = true;
      EXPECT_EQ(std::string(dialogName(dialog)), d.name);
      EXPECT_EQ(activeModalDialog(), dialog);
      EXPECT_FALSE(acceptsUserInput(main())) << d.name;
      EXPECT_FALSE(acceptsUserInput(panelDialog())) << d.name;
      EXPECT_TRUE(acceptsUserInput(dialog)) << d.name;
      EXPECT_FALSE(headlessChooseMenu(cmd::NEW_GAME)) << d.name;
      EXPECT_FALSE(headlessChooseMenu(cmd::ABOUT)) << d.name;
      headlessPressKey('B');
      EXPECT_EQ(currentGame.setupState.load(), SETUP_NONE) << d.name;
      clickSquare(squareFromText("f5"));
      EXPECT_EQ(displayed().squares[squareFromText("f5")], EMPTY) << d.name;
      EXPECT_FALSE(clickControl(panelDialog(), panel::GO)) << d.name;
      requestClose(main());
      EXPECT_TRUE(windowExists(main())) << d.name;
      const int used = currentGame.blackSeconds.load();
      tick(50);
      EXPECT_GT(currentGame.blackSeconds.load(), used) << d.name;
      EXPECT_TRUE(clickControl(dialog, 2) || clickControl(dialog, 1)) << d.name;
    });
    ASSERT_TRUE(headlessChooseMenu(d.command));
    EXPECT_TRUE(ran) << d.name;
    EXPECT_EQ(activeModalDialog(), NO_WINDOW);
    EXPECT_TRUE(acceptsUserInput(main()));
  }
  clickSquare(squareFromText("f5"));
  EXPECT_EQ(displayed().squares[squareFromText("f5")], BLACK);
}
