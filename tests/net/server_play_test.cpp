// Play at a table: moves and their relay, set-up talk, the agreements and results — and the checks
// that keep a peer from acting for a seat it does not hold.
#include "game/rules.h"
#include "tests/net/server_fixture.h"

using namespace corvo;

using namespace net_test;

namespace {

bool hostGot(int type) {
  for (const Frame& f : hostFrames)
    if (f.type == type) return true;
  return false;
}
}  // namespace

// A move from the side to move is relayed unchanged to the whole table, mover included, and played on
// the table's board with the mover's clock stored.
TEST_F(ServerTest, MovesAreRelayedAndPlayed) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  RawPeer& c = connectPeer("Cid");
  RawPeer& far = connectPeer("Far");
  far.sendValue(MSG_JOIN_TABLE, 2);
  seatTwo(a, b);
  pump();
  far.take();
  c.take();
  std::string payload = movePayload(BLACK, 75, D3);
  b.send(MSG_MOVE, payload);
  ASSERT_TRUE(pumpUntil([&] { return !c.ofType(MSG_MOVE).empty() && !b.ofType(MSG_MOVE).empty(); }));
  EXPECT_EQ(a.firstOf(MSG_MOVE).payload, payload);
  EXPECT_EQ(c.firstOf(MSG_MOVE).payload, payload);
  EXPECT_TRUE(far.frames().empty());
  const NetTable& t = netServer.tables[0];
  EXPECT_EQ(t.blackTime, 75);
  EXPECT_EQ(t.board.side, WHITE);
  EXPECT_EQ(t.board.squares[D3], BLACK);
  EXPECT_EQ(moveListLength(t.moves), 1);
}

// Fault: a spectator's move, a move naming the other colour and a move from a player who got up were
// played for the seat they named. Now each is dropped without a relay.
TEST_F(ServerTest, MovesOnlyFromASeatedPlayerForItsOwnColour) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  RawPeer& c = connectPeer("Cid");
  seatTwo(a, b);
  c.take();
  GameBoard before = netServer.tables[0].board;
  c.send(MSG_MOVE, movePayload(BLACK, 0, D3));  // spectator
  a.send(MSG_MOVE, movePayload(BLACK, 0, D3));  // WHITE naming BLACK, who is to move
  pump();
  EXPECT_TRUE(c.ofType(MSG_MOVE).empty());
  EXPECT_EQ(std::memcmp(&netServer.tables[0].board, &before, sizeof before), 0);
  // Bob gets up; the table's player slots still name him, but he holds no seat any more.
  b.send(MSG_LEAVE_SEAT, "");
  pump();
  c.take();
  b.send(MSG_MOVE, movePayload(BLACK, 0, D3));
  pump();
  EXPECT_TRUE(c.ofType(MSG_MOVE).empty());
  EXPECT_EQ(std::memcmp(&netServer.tables[0].board, &before, sizeof before), 0);
}

// Fault: a 1-byte MSG_MOVE was read past its end. Missing bytes read as 0: relayed as it came, the
// board unchanged, no clock stored.
TEST_F(ServerTest, ShortMovesReadNothingBeyondTheFrame) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  seatTwo(a, b);
  GameBoard before = netServer.tables[0].board;
  b.send(MSG_MOVE, std::string(1, char(BLACK)));
  ASSERT_TRUE(pumpUntil([&] { return !a.ofType(MSG_MOVE).empty(); }));
  EXPECT_EQ(a.firstOf(MSG_MOVE).payload, std::string(1, char(BLACK)));
  EXPECT_EQ(std::memcmp(&netServer.tables[0].board, &before, sizeof before), 0);
  EXPECT_EQ(netServer.tables[0].blackTime, 0);
}

// Set-up talk passes from one player to the other and to nobody else.
TEST_F(ServerTest, SetupTalkGoesToTheOpponentOnly) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  RawPeer& c = connectPeer("Cid");
  seatTwo(a, b);
  c.take();
  a.send(MSG_SETUP, "r\x01");
  ASSERT_TRUE(pumpUntil([&] { return !b.ofType(MSG_SETUP).empty(); }));
  EXPECT_EQ(b.firstOf(MSG_SETUP).payload, "r\x01");
  b.send(MSG_SETUP, "r");  // not ready: the value 0 ends the text
  ASSERT_TRUE(pumpUntil([&] { return !a.ofType(MSG_SETUP).empty(); }));
  EXPECT_EQ(a.firstOf(MSG_SETUP).payload, "r");
  pump();
  EXPECT_TRUE(c.ofType(MSG_SETUP).empty());
}

// Fault: a lone WHITE player's set-up talk went to player[2] = 0, the host. Now it goes nowhere.
TEST_F(ServerTest, LoneWhitesSetupReachesNobody) {
  RawPeer& a = connectPeer("Ann");
  a.sendValue(MSG_NEW_GAME, 1);
  pump();
  hostFrames.clear();
  a.send(MSG_SETUP, "c\x02");
  a.send(MSG_SETUP, "r\x01");
  pump();
  EXPECT_FALSE(hostGot(MSG_SETUP));
}

// Fault: a spectator's SETUP_TIME and SETUP_COLOUR changed the table. Only its two players may.
TEST_F(ServerTest, SpectatorsCannotChangeTheSetup) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  RawPeer& c = connectPeer("Cid");
  seatTwo(a, b);
  c.send(MSG_SETUP, "t\x1e");
  c.send(MSG_SETUP, std::string("c\x03"));
  pump();
  EXPECT_EQ(netServer.tables[0].timeSetting[0], 5);
  EXPECT_EQ(netServer.tables[0].player[WHITE], 1);
  EXPECT_TRUE(a.ofType(MSG_SETTINGS).empty());
  EXPECT_TRUE(a.ofType(MSG_SETUP).empty());
}

// SETUP_TIME sets the table's limit (a missing second byte reads 0) and tells the table.
TEST_F(ServerTest, SetupTimeSetsTheTableLimit) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  seatTwo(a, b);
  a.send(MSG_SETUP, "t\x0a");
  ASSERT_TRUE(pumpUntil([&] { return !a.ofType(MSG_SETTINGS).empty() && !b.ofType(MSG_SETTINGS).empty(); }));
  EXPECT_EQ(netServer.tables[0].timeSetting[0], 10);
  EXPECT_EQ(netServer.tables[0].timeSetting[1], 0);
  EXPECT_EQ(static_cast<std::uint8_t>(b.firstOf(MSG_SETTINGS).payload[0]), 11);
  EXPECT_EQ(b.firstOf(MSG_SETUP).payload, "t\x0a");
}

// SETUP_COLOUR with the sender's own colour swaps the seats; with the other colour nothing changes.
TEST_F(ServerTest, ColourSwapOnlyForTheSendersColour) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  seatTwo(a, b);
  a.send(MSG_SETUP, "c\x02");  // Ann (WHITE) asks Bob to play BLACK: he does already
  pump();
  EXPECT_EQ(netServer.tables[0].player[WHITE], 1);
  EXPECT_TRUE(a.ofType(MSG_WHITE_NAME).empty());
  a.send(MSG_SETUP, "c\x01");  // Bob is to play WHITE
  ASSERT_TRUE(pumpUntil([&] { return a.has(MSG_WHITE_NAME, "Bob") && a.has(MSG_BLACK_NAME, "Ann"); }));
  EXPECT_EQ(netServer.tables[0].player[WHITE], 2);
  EXPECT_EQ(netServer.tables[0].player[BLACK], 1);
  EXPECT_EQ(netServer.clients[2].seat, WHITE);
  EXPECT_EQ(netServer.clients[1].seat, BLACK);
}

// Fault: joining another table without getting up kept the old seat taken. The old seat is freed as
// if the player got up: the opponent wins and the table opens.
TEST_F(ServerTest, JoiningElsewhereFreesTheSeat) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  seatTwo(a, b);
  a.sendValue(MSG_JOIN_TABLE, 2);
  ASSERT_TRUE(pumpUntil([&] { return b.has(MSG_WHITE_NAME, "-Empty-"); }));
  EXPECT_EQ(b.firstOf(MSG_GAME_OVER).value(), WHITE);
  EXPECT_TRUE(b.has(MSG_STATUS, "Ann got up.\r\nTable open."));
  EXPECT_EQ(netServer.tables[0].seated, 0);
  EXPECT_EQ(netServer.clients[2].seat, SPECTATOR);
  // The table takes new players at once.
  b.sendValue(MSG_NEW_GAME, 1);
  pump();
  EXPECT_EQ(netServer.tables[0].seated, 1);
  EXPECT_EQ(netServer.tables[0].player[WHITE], 2);
  // Joining the same table again makes a spectator of its player, and the seat is free as well.
  b.sendValue(MSG_JOIN_TABLE, 0);
  pump();
  EXPECT_EQ(netServer.tables[0].seated, 0);
  EXPECT_EQ(netServer.clients[2].seat, SPECTATOR);
}

// Resigning: the other colour wins; the result is repeated after every later relayed move until the
// next reset, a take-back leaving it as it is.
TEST_F(ServerTest, ResignationAndTheResultThatStays) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  RawPeer& c = connectPeer("Cid");
  seatTwo(a, b);
  c.sendValue(MSG_GAME_OVER, 1);  // a spectator cannot resign
  pump();
  EXPECT_EQ(netServer.tables[0].status, RESULT_PLAYING);
  b.send(MSG_MOVE, movePayload(BLACK, 1, D3));
  pump();
  a.sendValue(MSG_GAME_OVER, 1);
  ASSERT_TRUE(pumpUntil([&] { return c.has(MSG_STATUS, "<Ann Resigns!>"); }));
  EXPECT_EQ(c.firstOf(MSG_GAME_OVER).value(), WHITE);
  EXPECT_EQ(netServer.tables[0].status, RESULT_BLACK_WON);
  a.sendValue(MSG_TAKEBACK, 1);
  b.sendValue(MSG_TAKEBACK, 1);
  ASSERT_TRUE(pumpUntil([&] { return !c.ofType(MSG_TAKEBACK).empty(); }));
  c.take();
  b.send(MSG_MOVE, movePayload(BLACK, 2, D3));
  ASSERT_TRUE(pumpUntil([&] { return c.has(MSG_STATUS, "Black Wins"); }));
}

// Both players must ask: the first request is announced, the second completes it.
TEST_F(ServerTest, AgreementsNeedBothPlayers) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  seatTwo(a, b);
  b.send(MSG_MOVE, movePayload(BLACK, 4, D3));
  pump();
  a.sendValue(MSG_TAKEBACK, 1);
  ASSERT_TRUE(pumpUntil([&] { return b.has(MSG_STATUS, "<Ann requests a Takeback!>"); }));
  b.sendValue(MSG_TAKEBACK, 1);
  ASSERT_TRUE(pumpUntil([&] { return !a.ofType(MSG_TAKEBACK).empty(); }));
  EXPECT_EQ(moveListLength(netServer.tables[0].moves), 0);
  EXPECT_TRUE(isStartBoard(netServer.tables[0].board));

  a.sendValue(MSG_CONTINUE, 0);
  ASSERT_TRUE(pumpUntil([&] { return b.has(MSG_STATUS, "<Ann requests to Continue Game!>"); }));
  b.sendValue(MSG_CONTINUE, 0);
  ASSERT_TRUE(pumpUntil([&] { return !a.ofType(MSG_CONTINUE).empty(); }));
  EXPECT_EQ(netServer.tables[0].blackTime, 0);

  a.take();
  b.take();
  a.sendValue(MSG_NEW_GAME, 1);
  ASSERT_TRUE(pumpUntil([&] { return b.has(MSG_STATUS, "<Ann requests New Game!>"); }));
  b.sendValue(MSG_NEW_GAME, 1);
  ASSERT_TRUE(pumpUntil([&] { return !a.ofType(MSG_START_SETUP).empty() && !b.ofType(MSG_START_SETUP).empty(); }));
  EXPECT_FALSE(a.ofType(MSG_NEW_GAME).empty());
  EXPECT_TRUE(a.ofType(MSG_WHITE_NAME).empty());  // the names are not sent again
}

// A relayed move clears half-made requests.
TEST_F(ServerTest, AMoveClearsTheRequests) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  seatTwo(a, b);
  a.sendValue(MSG_TAKEBACK, 1);
  pump();
  b.send(MSG_MOVE, movePayload(BLACK, 4, D3));
  pump();
  b.sendValue(MSG_TAKEBACK, 1);
  pump();
  EXPECT_TRUE(a.ofType(MSG_TAKEBACK).empty());
  EXPECT_EQ(moveListLength(netServer.tables[0].moves), 1);
}

// The table's game always starts at the standard start, so a take-back rebuilds from there, whatever
// the host has set up on its own board.
TEST_F(ServerTest, TakebackRebuildsFromTheStandardStart) {
  currentGame.startBoard.squares[0] = WHITE;  // the host's own set-up position
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  seatTwo(a, b);
  b.send(MSG_MOVE, movePayload(BLACK, 1, D3));
  pump();
  a.send(MSG_MOVE, movePayload(WHITE, 1, C3));
  pump();
  a.sendValue(MSG_TAKEBACK, 1);
  b.sendValue(MSG_TAKEBACK, 1);
  ASSERT_TRUE(pumpUntil([&] { return !a.ofType(MSG_TAKEBACK).empty(); }));
  GameBoard expected = startBoard();
  playMove(D3 % 8, D3 / 8, expected, nullptr);
  EXPECT_EQ(std::memcmp(&netServer.tables[0].board, &expected, sizeof expected), 0);
}

// Resetting a table leaves the host's own game alone.
TEST_F(ServerTest, TableResetKeepsTheHostsGame) {
  playMove(C4 % 8, C4 / 8, currentGame.board, &currentGame.moves);
  GameBoard hostBoard = currentGame.board;
  currentGame.whiteSeconds = 17;
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  seatTwo(a, b);
  EXPECT_EQ(std::memcmp(&currentGame.board, &hostBoard, sizeof hostBoard), 0);
  EXPECT_EQ(moveListLength(currentGame.moves), 1);
  EXPECT_EQ(currentGame.whiteSeconds, 17);
}

// Own time loss: the table hears who lost; a spectator's claim is nothing.
TEST_F(ServerTest, TimeLoss) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  RawPeer& c = connectPeer("Cid");
  seatTwo(a, b);
  c.sendValue(MSG_TIME_LOSS, WHITE);
  pump();
  EXPECT_EQ(netServer.tables[0].status, RESULT_PLAYING);
  b.sendValue(MSG_TIME_LOSS, BLACK);
  ASSERT_TRUE(pumpUntil([&] { return !c.ofType(MSG_TIME_LOSS).empty(); }));
  EXPECT_TRUE(c.has(MSG_STATUS, "<Bob Lost on Time>"));
  EXPECT_EQ(c.firstOf(MSG_TIME_LOSS).value(), BLACK);
  EXPECT_EQ(netServer.tables[0].status, RESULT_WHITE_WON);
}

// Getting up ends the game for both and opens the table.
TEST_F(ServerTest, GettingUp) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  seatTwo(a, b);
  b.send(MSG_LEAVE_SEAT, "");
  ASSERT_TRUE(pumpUntil([&] { return a.has(MSG_WHITE_NAME, "-Empty-") && b.has(MSG_WHITE_NAME, "-Empty-"); }));
  EXPECT_EQ(a.firstOf(MSG_GAME_OVER).value(), BLACK);
  EXPECT_EQ(a.firstOf(MSG_COLOUR).value(), SPECTATOR);
  EXPECT_EQ(b.firstOf(MSG_COLOUR).value(), SPECTATOR);
  EXPECT_TRUE(a.has(MSG_STATUS, "Bob got up.\r\nTable open."));
  EXPECT_TRUE(a.has(MSG_BLACK_NAME, "-Empty-"));
  EXPECT_EQ(netServer.tables[0].seated, 0);
}
