#include <cstring>

#include "ui/command_ids.h"
#include "ui/board_view.h"
#include "platform/clipboard.h"
#include "window_fixture.h"

using namespace corvo;

using namespace ui_test;

namespace {
class Play : public WindowTest {};

constexpr int D3 = 19, C4 = 26, F5 = 37, E6 = 44, D4 = 27, E4 = 28;

bool sameAsRecord() {
  std::lock_guard<std::mutex> hold(currentGame.positionLock);
  GameBoard replayed = replayMoveList(currentGame.startBoard, currentGame.moves, currentGame.moves.currentIndex());
  return std::memcmp(&replayed, &currentGame.board, sizeof replayed) == 0;
}

void clickButton(int id) { clickControl(windowState.panel.dialog, id); }
}  // namespace

// A whole game played by clicks against the engine: every click plays, the engine answers, the board
// drawn is the record's, and the result is shown once and kept as the last move's comment.
TEST_F(Play, WholeGameByClicks) {
  settle();
  int clicks = 0;
  while (!isGameOver(displayed()) && clicks < 80) {
    GameBoard b = displayed();
    ASSERT_EQ(b.side, BLACK);
    int before = moveListLength(currentGame.moves);
    clickSquare(firstLegal(b));
    ++clicks;
    ASSERT_GT(moveListLength(currentGame.moves), before);
    settle();
    ASSERT_TRUE(sameAsRecord());
  }
  ASSERT_TRUE(isGameOver(displayed()));
  GameBoard end = displayed();
  for (int s = 0; s < 64; ++s)
    EXPECT_EQ(pictureAt(s), end.squares[s] == WHITE ? "whiteb" : end.squares[s] == BLACK ? "blackb" : "squareb");
  DiscCount d = countDiscs(end);
  const char* result = d.black > d.white ? "BLACK WINS " : d.white > d.black ? "WHITE WINS " : "DRAWN GAME ";
  EXPECT_EQ(status(), result);
  int n = moveListLength(currentGame.moves);
  EXPECT_EQ(text(panel::MOVE_COUNTER), "Move " + std::to_string(n) + " of " + std::to_string(n));
  EXPECT_EQ(text(panel::BLACK_DISCS), "Discs : " + std::to_string(d.black));
  EXPECT_TRUE(currentGame.gameOver.load());
  // Shown once: the user's own note is not replaced by further refreshes.
  userEditText(panelDialog(), panel::STATUS_BOX, "a fine game");
  tick(5);
  EXPECT_EQ(status(), "a fine game");
  userEditText(panelDialog(), panel::STATUS_BOX, result);
  clickButton(panel::STEP_BACK);
  settle();
  EXPECT_NE(status(), result);
  clickButton(panel::STEP_FORWARD);
  settle();
  EXPECT_EQ(status(), result);
}

// After the first move the box is emptied and the counter reads Move 1 of 1; comments come back on
// steps, positions without one show an empty box.
TEST_F(Play, PanelTextsAfterMovesAndSteps) {
  headlessChooseMenu(cmd::COMPUTER_OFF);
  settle();
  EXPECT_EQ(status(), "The Game Begins.");
  clickSquare(D3);
  settle();
  EXPECT_EQ(text(panel::MOVE_COUNTER), "Move 1 of 1");
  EXPECT_EQ(status(), "");
  EXPECT_EQ(text(panel::BLACK_DISCS), "Discs : 4");
  EXPECT_EQ(text(panel::WHITE_DISCS), "Discs : 1");
  userEditText(panelDialog(), panel::STATUS_BOX, "the usual start");
  clickSquare(firstLegal(displayed()));
  settle();
  EXPECT_EQ(text(panel::MOVE_COUNTER), "Move 2 of 2");
  EXPECT_EQ(status(), "");
  clickButton(panel::STEP_BACK);
  settle();
  EXPECT_EQ(text(panel::MOVE_COUNTER), "Move 1 of 2");
  EXPECT_EQ(status(), "the usual start");
  clickButton(panel::TO_START);
  settle();
  EXPECT_EQ(status(), "The Game Begins.");
  clickButton(panel::TO_END);
  settle();
  EXPECT_EQ(text(panel::MOVE_COUNTER), "Move 2 of 2");
  EXPECT_EQ(status(), "");
  EXPECT_TRUE(sameAsRecord());
}

// Typing in the status box during a network game stores nothing.
TEST_F(Play, NoCommentsInNetworkGame) {
  settle();
  currentGame.netGame = true;
  userEditText(panelDialog(), panel::STATUS_BOX, "hello there");
  EXPECT_STREQ(currentGame.comments[0], "The Game Begins.");
  currentGame.netGame = false;
}

// The clocks keep their template text until the first whole second is charged.
TEST_F(Play, ClockTemplatesUntilFirstSecond) {
  headlessChooseMenu(cmd::LIMIT_5);
  std::int64_t started = testTime.load();
  while (text(panel::BLACK_CLOCK) == "Time- 0:00" && testTime.load() - started < 3000) {
    EXPECT_EQ(text(panel::WHITE_CLOCK), "Time- 0:00");
    tick();
  }
  EXPECT_GE(testTime.load() - started, 1000);
  EXPECT_EQ(text(panel::BLACK_CLOCK), "Time- 4:59");
  EXPECT_EQ(text(panel::WHITE_CLOCK), "Time- 5:00");
}

// The clock text: minutes, then two-digit seconds.
TEST(ClockText, Format) {
  char t[40];
  formatClock(t, sizeof t, "Time+ ", 65);
  EXPECT_STREQ(t, "Time+ 1:05");
  formatClock(t, sizeof t, "Time- ", 600);
  EXPECT_STREQ(t, "Time- 10:00");
  formatClock(t, sizeof t, "Time- ", 59);
  EXPECT_STREQ(t, "Time- 0:59");
}

// Available moves are marked exactly on d3, c4, f5, e6 at the start; they vanish during the flips and
// come back with the final board.
TEST_F(Play, MoveMarksAndAnimation) {
  headlessChooseMenu(cmd::COMPUTER_OFF);
  headlessChooseMenu(cmd::SHOW_MOVES);
  for (int s = 0; s < 64; ++s) {
    bool mark = s == D3 || s == C4 || s == F5 || s == E6;
    if (displayed().squares[s] == EMPTY) {
      EXPECT_EQ(pictureAt(s), mark ? "msquareb" : "squareb") << s;
    }
  }
  clickSquare(D3);
  EXPECT_EQ(currentGame.animationFrame.load(), 0);
  tick();
  EXPECT_EQ(pictureAt(D3), "blackb");
  EXPECT_EQ(pictureAt(D4), "flip1");  // WHITE turning to BLACK, first frame
  int marks = 0;
  for (int s = 0; s < 64; ++s) marks += pictureAt(s) == "msquareb";
  EXPECT_EQ(marks, 0);
  tick(6);
  EXPECT_EQ(currentGame.animationFrame.load(), -1);
  EXPECT_EQ(pictureAt(D4), "blackb");
  marks = 0;
  for (int s = 0; s < 64; ++s) marks += pictureAt(s) == "msquareb";
  EXPECT_EQ(marks, countLegalMoves(displayed(), WHITE));
}

// A flip takes 6 ticks at fast speed and 12 at medium before the final board; none at no animation.
TEST_F(Play, AnimationSpeeds) {
  headlessChooseMenu(cmd::COMPUTER_OFF);
  struct Case {
    int command;
    int ticks;
  };
  for (Case c : {Case{cmd::ANIMATION_FAST, 6}, Case{cmd::ANIMATION_MEDIUM, 12}, Case{cmd::ANIMATION_NONE, 0}}) {
    headlessChooseMenu(c.command);
    headlessChooseMenu(cmd::NEW_GAME);
    settle();
    clickSquare(D3);
    int ticks = 0;
    while (currentGame.animationFrame.load() != -1 && ticks < 40) {
      tick();
      ++ticks;
    }
    EXPECT_EQ(ticks, c.ticks + 1) << c.command;  // the last tick draws the final board
  }
}

// Replaying the last move shows the previous board at once and flips to the current one later; at
// move 0 it does nothing.
TEST_F(Play, ReplayLastMove) {
  headlessChooseMenu(cmd::COMPUTER_OFF);
  settle();
  headlessPressKey('R');
  EXPECT_EQ(windowState.view.replayAt, 0);
  clickSquare(D3);
  settle();
  headlessPressKey('R');
  EXPECT_EQ(pictureAt(D3), "squareb");
  EXPECT_EQ(pictureAt(D4), "whiteb");
  tick(5);
  EXPECT_EQ(pictureAt(D3), "squareb");
  settle();
  EXPECT_EQ(pictureAt(D3), "blackb");
  EXPECT_EQ(pictureAt(D4), "blackb");
}

// Orientation cycles 0, 1, 2, 3, 0; in orientation 2 h8 is drawn top left and clicks map the same way.
TEST_F(Play, Orientation) {
  headlessChooseMenu(cmd::COMPUTER_OFF);
  for (int expected : {1, 2, 3, 0, 1, 2}) {
    headlessChooseMenu(cmd::ORIENTATION);
    EXPECT_EQ(windowState.view.orientation.load(), expected);
  }
  EXPECT_EQ(headlessBitmapAt(main(), 64 + 32 * 4, 54 + 32 * 4), "whiteb");  // d4 drawn at cell (4, 4)
  EXPECT_EQ(headlessBitmapAt(main(), 64 + 32 * 3, 54 + 32 * 4), "blackb");  // e4 at cell (3, 4)
  headlessClick(64 + 32 * 4 + 10, 56 + 32 * 5 + 10);                          // cell (4, 5) is d3
  EXPECT_EQ(displayed().squares[D3], BLACK);
  settle();
  EXPECT_EQ(headlessBitmapAt(main(), 64 + 32 * 4, 54 + 32 * 5), "blackb");
}

// "Copy Transcript to Clipboard" puts the stored moves' characters on the clipboard, whatever the
// displayed position.
TEST_F(Play, CopyTranscript) {
  headlessChooseMenu(cmd::COMPUTER_OFF);
  headlessChooseMenu(cmd::ANIMATION_NONE);
  for (int i = 0; i < 20; ++i) {
    clickSquare(firstLegal(displayed()));
    settle();
  }
  ASSERT_EQ(moveListLength(currentGame.moves), 20);
  clickControl(panelDialog(), panel::TO_START);
  headlessChooseMenu(cmd::COPY_TRANSCRIPT);
  std::string clip;
  ASSERT_TRUE(getClipboardText(clip));
  EXPECT_EQ(clip.size(), 40u);
  EXPECT_EQ(clip.substr(0, 2), "d3");
  EXPECT_EQ(clip, std::string(reinterpret_cast<const char*>(currentGame.moves.bytes + 2), 40));
}

// The middle button toggles the move marks outside set-up.
TEST_F(Play, MiddleButtonTogglesMarks) {
  headlessMouseButton(MSG_MIDDLE_DOWN, 100, 100);
  EXPECT_EQ(windowState.view.showMoves.load(), 1);
  EXPECT_TRUE(isMenuItemChecked(main(), cmd::SHOW_MOVES));
  EXPECT_EQ(pictureAt(D3), "msquareb");
  headlessMouseButton(MSG_MIDDLE_DOWN, 100, 100);
  EXPECT_EQ(windowState.view.showMoves.load(), 0);
}
