// The participant's handler: what each received message does to the current game, and what it must
// leave alone.
#include <gtest/gtest.h>

#include <string>

#include "control/game_control.h"
#include "game/current_game.h"
#include "game/rules.h"
#include "net/net_participant.h"
#include "net/net_setup.h"
#include "platform/status_channel.h"
#include "tests/net/raw_peer.h"

using namespace corvo;

using net_test::movePayload;

namespace {
std::vector<std::string> shown;
void recordShown(const char* text) { shown.emplace_back(text); }

void receive(int type, const std::string& payload) {
  clientHandleMessage(type, NetPayload{reinterpret_cast<const std::uint8_t*>(payload.data()),
                                       static_cast<int>(payload.size())});
}
void receiveValue(int type, int value) { receive(type, std::string(1, static_cast<char>(value))); }

class ParticipantTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetCurrentGame();
    netParticipant = NetParticipant{};
    shown.clear();
    setStatusSink(recordShown);
    currentGame.netGame = 1;
    currentGame.netState = RESULT_PLAYING;
  }
  void TearDown() override {
    setStatusSink(nullptr);
    netParticipant = NetParticipant{};
    resetCurrentGame();
  }
};

using net_test::C3;
using net_test::D3;
}  // namespace

// The echo of one's own move changes nothing, not even the clocks.
TEST_F(ParticipantTest, OwnMoveEchoChangesNothing) {
  currentGame.netSide = BLACK;
  playMove(D3 % 8, D3 / 8, currentGame.board, &currentGame.moves);
  currentGame.blackSeconds = 4;
  GameBoard before = currentGame.board;
  receive(MSG_MOVE, movePayload(BLACK, 99, D3));
  EXPECT_EQ(std::memcmp(&before, &currentGame.board, sizeof before), 0);
  EXPECT_EQ(currentGame.blackSeconds, 4);
}

// The opponent's move is played with its clock; a spectator sees it without judging the game's end.
TEST_F(ParticipantTest, OpponentsMoveIsPlayedWithItsClock) {
  currentGame.netSide = WHITE;
  receive(MSG_MOVE, movePayload(BLACK, 75, D3));
  EXPECT_EQ(currentGame.board.squares[D3], BLACK);
  EXPECT_EQ(currentGame.blackSeconds, 75);
  EXPECT_EQ(moveListLength(currentGame.moves), 1);
  // Illegal squares and short payloads are ignored.
  receive(MSG_MOVE, movePayload(BLACK, 80, 0));
  receive(MSG_MOVE, std::string(1, char(BLACK)));
  EXPECT_EQ(moveListLength(currentGame.moves), 1);
}

// A move arriving while the user looks at an earlier position first jumps to the latest one.
TEST_F(ParticipantTest, MoveWhileInThePastJumpsToTheEnd) {
  currentGame.netSide = BLACK;
  playMove(D3 % 8, D3 / 8, currentGame.board, &currentGame.moves);
  currentGame.moves.setCurrentIndex(0);
  replayCurrent();
  receive(MSG_MOVE, movePayload(WHITE, 3, C3));
  EXPECT_EQ(moveListLength(currentGame.moves), 2);
  EXPECT_EQ(currentGame.moves.currentIndex(), 2);
  EXPECT_EQ(currentGame.board.squares[C3], WHITE);
}

// GAME_OVER counts only while the game runs; TIME_LOSS always sets the result.
TEST_F(ParticipantTest, ResultsByResignationAndByTime) {
  currentGame.netState = RESULT_DRAW;
  receiveValue(MSG_GAME_OVER, BLACK);
  EXPECT_EQ(currentGame.netState, RESULT_DRAW);
  currentGame.netState = RESULT_PLAYING;
  receiveValue(MSG_GAME_OVER, BLACK);
  EXPECT_EQ(currentGame.netState, RESULT_WHITE_WON);
  receiveValue(MSG_TIME_LOSS, WHITE);
  EXPECT_EQ(currentGame.netState, RESULT_BLACK_WON);
}

// Types a participant does not handle change nothing.
TEST_F(ParticipantTest, UnhandledTypesChangeNothing) {
  currentGame.netSide = WHITE;
  GameBoard before = currentGame.board;
  for (int type : {0, 1, 5, 16, 19, 20, 22, 24, 99, 255}) receive(type, movePayload(BLACK, 3, D3));
  EXPECT_EQ(std::memcmp(&before, &currentGame.board, sizeof before), 0);
  EXPECT_EQ(currentGame.netSide, WHITE);
  EXPECT_TRUE(shown.empty());
}

// The game record of a table replaces the game; an empty one is a fresh board.
TEST_F(ParticipantTest, GameRecordLoadsTheTablesGame) {
  receive(MSG_GAME_RECORD, std::string("\x02\x01" "d3c3", 6));
  EXPECT_EQ(moveListLength(currentGame.moves), 2);
  EXPECT_EQ(currentGame.board.squares[C3], WHITE);
  receive(MSG_GAME_RECORD, "");
  EXPECT_EQ(moveListLength(currentGame.moves), 0);
  EXPECT_TRUE(isStartBoard(currentGame.board));
  // An index past the stored moves is brought back to them.
  receive(MSG_GAME_RECORD, std::string("\x7f\x01" "d3", 4));
  EXPECT_EQ(currentGame.moves.currentIndex(), 1);
}

TEST_F(ParticipantTest, SettingsAndNames) {
  std::uint8_t w[3], b[3];
  encodeClockField(61, w);
  encodeClockField(3725, b);
  receive(MSG_SETTINGS, std::string{char(11), char(6), char(w[0]), char(w[1]), char(w[2]), char(b[0]), char(b[1]), char(b[2])});
  EXPECT_EQ(currentGame.timeLimitMinutes, 10);
  EXPECT_EQ(currentGame.whiteSeconds, 61);
  EXPECT_EQ(currentGame.blackSeconds, 3725);
  receive(MSG_WHITE_NAME, "Ann");
  receive(MSG_BLACK_NAME, "-Empty-");
  EXPECT_EQ(std::string(currentGame.whiteName), "Ann");
  EXPECT_EQ(std::string(currentGame.blackName), "-Empty-");
}

TEST_F(ParticipantTest, TakebackContinueAndDraw) {
  playMove(D3 % 8, D3 / 8, currentGame.board, &currentGame.moves);
  currentGame.netState = RESULT_BLACK_WON;
  receive(MSG_TAKEBACK, "");
  EXPECT_EQ(moveListLength(currentGame.moves), 0);
  EXPECT_TRUE(isStartBoard(currentGame.board));
  EXPECT_EQ(currentGame.netState, RESULT_PLAYING);
  EXPECT_EQ(shown.back(), "TakeBack Executed");
  currentGame.whiteSeconds = 30;
  receive(MSG_DRAW, "");
  EXPECT_EQ(currentGame.netState, RESULT_DRAW);
  receive(MSG_CONTINUE, "");
  EXPECT_EQ(currentGame.netState, RESULT_PLAYING);
  EXPECT_EQ(currentGame.whiteSeconds, 0);
  EXPECT_EQ(shown.back(), "CONTINUE: The players have agreed to continue");
}

// The history keeps 20 lines; the 21st pushes out the oldest. Lines are cut to 297 characters.
TEST_F(ParticipantTest, ChatHistoryKeepsTwentyLines) {
  for (int i = 1; i <= 21; ++i) addChatLine(("line " + std::to_string(i)).c_str());
  EXPECT_EQ(netParticipant.chatCount, 20);
  EXPECT_EQ(std::string(netParticipant.chatLines[0]), "line 21\r\n");
  EXPECT_EQ(std::string(netParticipant.chatLines[19]), "line 2\r\n");
  addChatLine(std::string(400, 'w').c_str());
  EXPECT_EQ(std::string(netParticipant.chatLines[0]), std::string(297, 'w') + "\r\n");
}

// In set-up, once either side is ready, changes only show the INFO texts.
TEST_F(ParticipantTest, SetupChangesNeedNeitherReady) {
  currentGame.netSide = WHITE;
  currentGame.timeLimitMinutes = 5;
  openSetupDialog();
  EXPECT_EQ(currentGame.netState, RESULT_DRAW);
  setupChosen(SetupChoice::TIME, 10);
  EXPECT_EQ(currentGame.timeLimitMinutes, 10);
  setupChosen(SetupChoice::PLAY_BLACK);
  EXPECT_EQ(currentGame.netSide, BLACK);
  setupChosen(SetupChoice::READY);
  EXPECT_TRUE(netParticipant.setupOpen);  // the opponent is not ready yet
  receive(MSG_SETUP, "r\x01");
  EXPECT_FALSE(netParticipant.setupOpen);  // the game starts as soon as both are
  EXPECT_EQ(currentGame.netState, RESULT_PLAYING);

  openSetupDialog();
  receive(MSG_SETUP, "r\x01");
  shown.clear();
  setupChosen(SetupChoice::TIME, 1);
  EXPECT_EQ(shown, std::vector<std::string>{"INFO: Cannot make changes when opponent is ready."});
  setupChosen(SetupChoice::READY);
  shown.clear();
  EXPECT_FALSE(netParticipant.setupOpen);
  EXPECT_EQ(currentGame.timeLimitMinutes, 10);
}

TEST_F(ParticipantTest, SetupRelaysFromTheOpponent) {
  currentGame.netSide = WHITE;
  openSetupDialog();
  receive(MSG_SETUP, "c\x02");
  EXPECT_EQ(currentGame.netSide, BLACK);
  receive(MSG_SETUP, "t\x1e");
  EXPECT_EQ(currentGame.timeLimitMinutes, 30);
  receive(MSG_SETUP, "t");  // no limit: the value 0 ended the text
  EXPECT_EQ(currentGame.timeLimitMinutes, 0);
  receive(MSG_SETUP, "q\x01");
  EXPECT_FALSE(netParticipant.setupOpen);
  EXPECT_EQ(netParticipant.ownReady, 0);
}

// "Tell me my IP Address": the LAN note comes with a 192. address only.
TEST(LocalAddresses, LanNoteOnlyFor192) {
  std::uint32_t lan[] = {0xC0A80105u, 0x7F000001u};
  std::uint32_t other[] = {0x0A000002u, 0x7F000001u};
  EXPECT_EQ(localAddressText(lan, 2),
            "IP(s):\r\n192.168.1.5\r\n127.0.0.1\r\n\r\nNote: if you're on a LAN, this IP given won't work for external connections.");
  EXPECT_EQ(localAddressText(other, 2), "IP(s):\r\n10.0.0.2\r\n127.0.0.1\r\n");
}
