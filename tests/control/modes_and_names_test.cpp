// Computer modes, player names, a new game and the network-game guards.
#include <cstring>

#include "control_fixture.h"

using namespace control_test;

namespace {

using ModesTest = ControlTest;

struct LabelCase {
  int brain;
  bool timed;
  int level;
  const char* text;
};

// The engine's name is the brain's prefix and the level, or "Timed)" for time-dependent play.
TEST_F(ModesTest, PlayerLabel) {
  const LabelCase cases[] = {{0, false, 1, "Corvalith (1 ply)"},
                             {1, false, 6, "Greedy (6 ply)"},
                             {2, true, 18, "Random Max (Timed)"},
                             {7, false, 16, "Load Error (16 ply)"},
                             {0, true, 18, "Corvalith (Timed)"}};
  for (const LabelCase& c : cases) {
    currentGame.brain = c.brain;
    currentGame.timeDependent = c.timed;
    currentGame.level = static_cast<std::uint8_t>(c.level);
    char out[NAME_BYTES];
    playerLabel(out, sizeof out);
    EXPECT_STREQ(out, c.text);
  }
  char small[8];
  playerLabel(small, sizeof small);
  EXPECT_STREQ(small, "Corvali");
}

struct NamesCase {
  int mode;
  const char* black;
  const char* white;
};

// Each mode names the human and the engine on their sides (COMPUTER_ANALYSE keeps both names), and
// the window is told to show the names and the mode.
TEST_F(ModesTest, NamesFollowTheMode) {
  const NamesCase cases[] = {{COMPUTER_WHITE, "Human Player", "Corvalith (1 ply)"},
                             {COMPUTER_BLACK, "Corvalith (1 ply)", "Human Player"},
                             {COMPUTER_OFF, "Human Player", "Human Player"},
                             {COMPUTER_BOTH, "Corvalith (1 ply)", "Corvalith (1 ply)"}};
  for (const NamesCase& c : cases) {
    setComputerMode(c.mode);
    EXPECT_STREQ(currentGame.blackName, c.black) << c.mode;
    EXPECT_STREQ(currentGame.whiteName, c.white) << c.mode;
    EXPECT_EQ(recorder.blackNameShown, c.black);
    EXPECT_EQ(recorder.whiteNameShown, c.white);
    EXPECT_EQ(modeShown(), c.mode);
  }
  std::strcpy(currentGame.humanName, "Ada");
  setComputerMode(COMPUTER_ANALYSE);
  EXPECT_STREQ(currentGame.blackName, "Corvalith (1 ply)");
  EXPECT_STREQ(currentGame.whiteName, "Corvalith (1 ply)");
  setComputerMode(COMPUTER_OFF);
  EXPECT_STREQ(currentGame.blackName, "Ada");

  // A network game's names come from the peers.
  currentGame.netGame = true;
  std::strcpy(currentGame.blackName, "peer");
  refreshPlayerLabels();
  setComputerMode(COMPUTER_WHITE);
  EXPECT_STREQ(currentGame.blackName, "peer");
  EXPECT_EQ(currentGame.computerMode, COMPUTER_OFF);
  currentGame.netGame = false;
}

// A new game: start position, no moves, clocks and comments cleared, the title set, the standard
// start recorded for the book; the mode stays unless it was self play.
TEST_F(ModesTest, NewGameResets) {
  setComputerMode(COMPUTER_BLACK);
  for (int i = 0; i < 20; ++i) tick();
  std::strcpy(currentGame.comments[5], "x");
  currentGame.whiteSeconds = 9;
  currentGame.lostOnTime = true;
  currentGame.setupState = SETUP_ACTIVE;
  currentGame.gameOver = true;
  newGame(currentGame.board);
  EXPECT_TRUE(isStartBoard(boardSnapshot()));
  EXPECT_EQ(std::memcmp(&currentGame.startBoard, &currentGame.standardStart, sizeof(GameBoard)), 0);
  EXPECT_EQ(moveCount(), 0);
  EXPECT_EQ(currentGame.moves.currentIndex(), 0);
  EXPECT_EQ(currentGame.comments[5][0], 0);
  EXPECT_EQ(currentGame.whiteSeconds, 0);
  EXPECT_FALSE(currentGame.lostOnTime);
  EXPECT_EQ(currentGame.setupState, SETUP_NONE);
  EXPECT_FALSE(currentGame.gameOver);
  EXPECT_EQ(currentGame.suggestionSquare, -1);
  EXPECT_EQ(currentGame.computerMode, COMPUTER_BLACK);
  EXPECT_EQ(recorder.title, "Corvalith 3 Othello");
}

// In a network game clicks count only for this program's side at the last position, and they are
// sent; the engine is never started; a net game start forgets the dialog and keeps the title.
TEST_F(ModesTest, NetworkGame) {
  recorder.title.clear();
  currentGame.netGame = true;
  currentGame.netSide = WHITE;
  currentGame.netState = NET_DIALOG_OPEN;
  startNetGame();
  EXPECT_EQ(recorder.forgottenDialogs, 1);
  EXPECT_EQ(currentGame.netState, NET_RUNNING);
  EXPECT_TRUE(recorder.title.empty());
  EXPECT_GE(recorder.redraws, 1);

  EXPECT_FALSE(humanMoveAt(3, 2));  // BLACK to move: not ours
  {
    std::lock_guard<std::mutex> hold(currentGame.positionLock);
    playMove(3, 2, currentGame.board, &currentGame.moves);  // the peer's move
  }
  EXPECT_TRUE(humanMoveAt(2, 2));  // c3
  EXPECT_EQ(recorder.sentMoves, (std::vector<std::pair<int, int>>{{2, 2}}));
  for (int i = 0; i < 10; ++i) tick();
  EXPECT_EQ(moveCount(), 2);
  EXPECT_EQ(currentGame.engineBusy, 0);

  goToStart();
  {
    std::lock_guard<std::mutex> hold(currentGame.positionLock);
    currentGame.board.side = WHITE;
  }
  EXPECT_FALSE(humanMoveAt(4, 2));  // e3, legal, but in the past
  suggestMove();
  goCommand();
  takeOverCommand();
  analyseCommand();
  stopThinking();
  endSetup(WHITE);
  EXPECT_EQ(currentGame.engineBusy, 0);
  EXPECT_EQ(currentGame.computerMode, COMPUTER_WHITE);
  EXPECT_EQ(currentGame.setupState, SETUP_NONE);
  currentGame.netGame = false;
}

// A click on an illegal or off-board square does nothing; a click while the engine computes its own
// move is ignored.
TEST_F(ModesTest, IgnoredClicks) {
  EXPECT_FALSE(humanMoveAt(0, 0));
  EXPECT_FALSE(humanMoveAt(-1, 9));
  EXPECT_FALSE(humanMoveAt(8, 0));
  setMoveComputer(holdingComputer);
  setComputerMode(COMPUTER_BLACK);
  tick();
  ASSERT_EQ(currentGame.engineBusy, 1);
  EXPECT_FALSE(humanMoveAt(3, 2));
  stopThinking();
  ASSERT_TRUE(waitIdleReal());
  EXPECT_EQ(moveCount(), 1);
}

// The game-state slots: saveState copies the start board and the first 122 bytes of the moves;
// slots 0-2 and the undo buffer start empty.
TEST_F(ModesTest, SaveState) {
  EXPECT_TRUE(stateIsEmpty(gameStateSlots.slot[0]));
  EXPECT_TRUE(stateIsEmpty(gameStateSlots.slot[2]));
  EXPECT_TRUE(stateIsEmpty(gameStateSlots.undo));
  setComputerMode(COMPUTER_OFF);
  for (int i = 0; i < 3; ++i) clickFirstLegal();
  saveState(0);
  saveState(7);  // no such slot
  EXPECT_FALSE(stateIsEmpty(gameStateSlots.slot[0]));
  EXPECT_EQ(std::memcmp(gameStateSlots.slot[0].moves.bytes, currentGame.moves.bytes, STATE_MOVE_BYTES), 0);
  EXPECT_EQ(std::memcmp(&gameStateSlots.slot[0].startBoard, &currentGame.startBoard, sizeof(GameBoard)), 0);
}

}  // namespace
