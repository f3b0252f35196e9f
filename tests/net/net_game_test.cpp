// The host plays a whole net game in its own server against a remote client speaking raw frames,
// with set-up, chat and a take-back; every position agrees between the host's game, the table's
// record and the rules applied to the moves the remote side saw.
#include "control/game_control.h"
#include "game/game_links.h"
#include "game/rules.h"
#include "net/net_setup.h"
#include "tests/net/server_fixture.h"

using namespace corvo;

using namespace net_test;

namespace {

// The remote side: its own board, from every move relayed to its table.
struct Robot {
  RawPeer* peer;
  GameBoard board = startBoard();
  MoveList moves{};
  std::size_t seen = 0;

  void follow() {
    auto& frames = peer->frames();
    for (; seen < frames.size(); ++seen) {
      const Frame& f = frames[seen];
      if (f.type == MSG_MOVE && f.payload.size() == 6) playMove(f.payload[4] - 1, f.payload[5] - 1, board, &moves);
      if (f.type == MSG_TAKEBACK) {
        removeLastMove(moves);
        board = replayMoveList(startBoard(), moves, moves.currentIndex());
      }
    }
  }
};

bool sameBoard(const GameBoard& a, const GameBoard& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

class NetGameTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    setHostHandler(clientHandleMessage);
    setGameLinks(&netGameLinks());
    currentGame.computerMode = COMPUTER_OFF;
    enterNetMode();
    currentGame.netSide = SPECTATOR;
    hostJoins();
  }
  void TearDown() override {
    setGameLinks(nullptr);
    ServerTest::TearDown();
  }
};

TEST_F(NetGameTest, HostPlaysAWholeGameWithChatAndATakeback) {
  RawPeer& remote = connectPeer("Robot");
  Robot robot{&remote};
  EXPECT_EQ(std::string(currentGame.whiteName), "-Empty-");

  // Seating: the host asks first and plays WHITE; set-up opens on both sides.
  submitValue(MSG_NEW_GAME, 1);
  remote.sendValue(MSG_NEW_GAME, 1);
  // The table's settings (5 minutes) came with the join; WHITE proposes them.
  ASSERT_TRUE(pumpUntil([&] { return netParticipant.setupOpen && remote.has(MSG_SETUP, "t\x05"); }));
  EXPECT_EQ(currentGame.netSide, WHITE);
  EXPECT_EQ(currentGame.netState, RESULT_DRAW);
  EXPECT_EQ(std::string(currentGame.whiteName), "Host");
  EXPECT_EQ(std::string(currentGame.blackName), "Robot");
  remote.send(MSG_SETUP, "r\x01");
  ASSERT_TRUE(pumpUntil([&] { return netParticipant.opponentReady == 1; }));
  setupChosen(SetupChoice::READY);
  EXPECT_FALSE(netParticipant.setupOpen);
  EXPECT_EQ(currentGame.netState, RESULT_PLAYING);
  ASSERT_TRUE(pumpUntil([&] { return remote.has(MSG_SETUP, "r\x01"); }));

  int played = 0;
  bool tookBack = false;
  for (int turn = 0; turn < 70 && !isGameOver(currentGame.board); ++turn) {
    GameBoard shown = currentGame.board;
    if (shown.side == BLACK) {
      int s = firstLegal(robot.board);
      ASSERT_GE(s, 0);
      remote.send(MSG_MOVE, movePayload(BLACK, played, s));
    } else {
      int s = firstLegal(shown);
      ASSERT_EQ(humanMoveAt(s % 8, s / 8), 1);
    }
    ++played;
    ASSERT_TRUE(pumpUntil([&] {
      robot.follow();
      return moveListLength(robot.moves) == moveListLength(currentGame.moves) &&
             moveListLength(netServer.tables[0].moves) == moveListLength(currentGame.moves) &&
             !sameBoard(currentGame.board, shown);
    })) << "turn " << turn;
    ASSERT_TRUE(sameBoard(currentGame.board, robot.board)) << "turn " << turn;
    ASSERT_TRUE(sameBoard(currentGame.board, netServer.tables[0].board)) << "turn " << turn;

    if (played == 9 && !tookBack) {
      // Both ask; the last move is taken back everywhere.
      remote.send(MSG_CHAT, "may I take that back?");
      remote.sendValue(MSG_TAKEBACK, 1);
      submitValue(MSG_TAKEBACK, 1);
      ASSERT_TRUE(pumpUntil([&] {
        robot.follow();
        return moveListLength(robot.moves) == 8;
      }));
      EXPECT_EQ(std::string(netParticipant.chatLines[0]), "[1] Robot> may I take that back?\r\n");
      EXPECT_EQ(moveListLength(currentGame.moves), 8);
      ASSERT_TRUE(sameBoard(currentGame.board, robot.board));
      ASSERT_TRUE(sameBoard(currentGame.board, netServer.tables[0].board));
      tookBack = true;
      played = 8;
    }
  }
  ASSERT_TRUE(tookBack);
  ASSERT_TRUE(isGameOver(currentGame.board));
  const char* expected = gameResult(currentGame.board) == GameResult::WhiteWins   ? "White Wins"
                         : gameResult(currentGame.board) == GameResult::BlackWins ? "Black Wins"
                                                                                  : "Draw.";
  ASSERT_TRUE(pumpUntil([&] { return remote.has(MSG_STATUS, expected); }));
  EXPECT_TRUE(statusSeen(expected));
  int result = gameResult(currentGame.board) == GameResult::WhiteWins   ? RESULT_WHITE_WON
               : gameResult(currentGame.board) == GameResult::BlackWins ? RESULT_BLACK_WON
                                                                        : RESULT_DRAW;
  EXPECT_EQ(netServer.tables[0].status, result);
  // The host judges the end itself after the remote side's moves; after its own it learns the result
  // from the server's text.
  if (currentGame.netState != RESULT_PLAYING) {
    EXPECT_EQ(currentGame.netState, result);
  }
}
