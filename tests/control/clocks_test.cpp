// The clocks: whole seconds charged to the side to move, a loss on time reported once, no time while
// looking at the past, in a finished game or during set-up.
#include "control_fixture.h"

using namespace control_test;

namespace {

class ClockTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    setComputerMode(COMPUTER_OFF);
  }
  static void ticksFor(int seconds) {
    for (int i = 0; i < seconds * 25; ++i) tick();
  }
};

// Seconds go to the side to move, fractions carry over, a move starts the next side's time a third
// of a second late.
TEST_F(ClockTest, ChargesTheSideToMove) {
  sleepMs(2500);
  EXPECT_EQ(chargeClocks(), 2);
  EXPECT_EQ(currentGame.blackSeconds, 2);
  sleepMs(600);
  EXPECT_EQ(chargeClocks(), 1);  // 0.5 s carried over
  EXPECT_EQ(currentGame.blackSeconds, 3);
  ASSERT_TRUE(clickFirstLegal());
  sleepMs(700);
  EXPECT_EQ(chargeClocks(), 1);  // 0.7 + 0.333
  EXPECT_EQ(currentGame.whiteSeconds, 1);
  EXPECT_EQ(currentGame.blackSeconds, 3);
  EXPECT_EQ(chargeClocks(), 0);
}

// With a 1-minute limit WHITE's 60th second shows " BLACK WINS on time " once, with a beep; then the
// clocks keep counting and BLACK's own overrun reports nothing more.
TEST_F(ClockTest, LossOnTimeOnce) {
  currentGame.timeLimitMinutes = 1;
  ASSERT_TRUE(clickFirstLegal());  // WHITE to move
  ticksFor(59);
  EXPECT_FALSE(currentGame.lostOnTime);
  ticksFor(2);
  EXPECT_TRUE(currentGame.lostOnTime);
  EXPECT_EQ(countMatching(recorder.status, " BLACK WINS on time "), 1);
  EXPECT_EQ(recorder.beeps, 1);
  const int white = currentGame.whiteSeconds;
  ticksFor(3);
  EXPECT_GT(currentGame.whiteSeconds, white);
  ASSERT_TRUE(clickFirstLegal());  // BLACK to move, runs past the limit too
  ticksFor(62);
  EXPECT_GE(currentGame.blackSeconds, 60);
  EXPECT_EQ(countMatching(recorder.status, " WHITE WINS on time "), 0);
  EXPECT_EQ(recorder.beeps, 1);

  resetClocks();
  EXPECT_FALSE(currentGame.lostOnTime);
  EXPECT_EQ(currentGame.whiteSeconds, 0);
  ticksFor(61);
  EXPECT_EQ(countMatching(recorder.status, " WHITE WINS on time "), 1);
}

// Stepping through the history charges no time; back at the last move the clock runs again from
// there, not from before the look back. A finished game and a set-up charge nothing either.
TEST_F(ClockTest, NoTimeInThePastOrAfterTheEnd) {
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(clickFirstLegal());
  currentGame.animationFrame = -1;
  ticksFor(2);
  const int black = currentGame.blackSeconds, white = currentGame.whiteSeconds;
  stepBack();
  ticksFor(5);
  stepBack();
  stepForward();
  currentGame.animationFrame = -1;
  ticksFor(5);
  EXPECT_EQ(currentGame.blackSeconds, black);
  EXPECT_EQ(currentGame.whiteSeconds, white);
  goToEnd();
  ticksFor(1);
  EXPECT_LE(currentGame.blackSeconds, black + 1);

  currentGame.setupState = SETUP_ACTIVE;
  sleepMs(5000);
  EXPECT_EQ(chargeClocks(), 0);
  currentGame.setupState = SETUP_NONE;

  currentGame.gameOver = true;
  sleepMs(5000);
  EXPECT_EQ(chargeClocks(), 0);
  currentGame.gameOver = false;
  sleepMs(500);
  EXPECT_EQ(chargeClocks(), 0);  // the reference followed the finished game
}

struct NetLossCase {
  int netSide;
  int loser;
  int netStateAfter;
  bool sent;
};

// In a network game only the losing side's program reports its loss on time to the peer; nothing
// goes to the status box.
TEST_F(ClockTest, NetworkLossOnTime) {
  const NetLossCase cases[] = {
      {WHITE, WHITE, 2, true}, {BLACK, BLACK, 1, true}, {BLACK, WHITE, NET_RUNNING, false}, {3, WHITE, NET_RUNNING, false}};
  for (const NetLossCase& c : cases) {
    newGame(currentGame.board);
    recorder.timeLosses.clear();
    currentGame.netGame = true;
    currentGame.netSide = static_cast<std::uint8_t>(c.netSide);
    currentGame.netState = NET_RUNNING;
    currentGame.netBothSeated = true;  // two players at the table: its game runs
    currentGame.timeLimitMinutes = 1;
    {
      std::lock_guard<std::mutex> hold(currentGame.positionLock);
      currentGame.board.side = static_cast<std::uint8_t>(c.loser);
    }
    currentGame.clockReference = monotonicMs();
    sleepMs(61000);
    chargeClocks();
    EXPECT_TRUE(currentGame.lostOnTime);
    EXPECT_EQ(currentGame.netState, c.netStateAfter);
    EXPECT_EQ(recorder.timeLosses, c.sent ? std::vector<int>{c.loser} : std::vector<int>{});
    currentGame.netGame = false;
  }
  EXPECT_EQ(countMatching(recorder.status, " BLACK WINS on time "), 0);
  EXPECT_EQ(countMatching(recorder.status, " WHITE WINS on time "), 0);
  EXPECT_EQ(recorder.beeps, 0);
}

}  // namespace
