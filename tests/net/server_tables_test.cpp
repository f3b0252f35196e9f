// The server's tables: joining, seating, names, chat and "/list", with raw-frame peers over loopback.
#include "tests/net/server_fixture.h"

using namespace net_test;

namespace {
std::string settingsPayload(int minutes, int second, int white, int black) {
  std::uint8_t w[3], b[3];
  encodeClockField(white, w);
  encodeClockField(black, b);
  return std::string{char(minutes + 1), char(second + 1), char(w[0]), char(w[1]), char(w[2]),
                     char(b[0]), char(b[1]), char(b[2])};
}
std::vector<int> types(const std::vector<Frame>& frames) {
  std::vector<int> out;
  for (const Frame& f : frames) out.push_back(f.type);
  return out;
}
}  // namespace

// A new client is a guest at table 0 and hears nothing until it joins; joining an empty table brings
// the announcement, its role, both empty names, a fresh game and the table's settings.
TEST_F(ServerTest, JoiningAnEmptyTable) {
  RawPeer& p = connectPeer();
  EXPECT_EQ(std::string(netServer.clients[1].name), "Guest1");
  EXPECT_TRUE(statusSeen("Client 1 Connected"));
  p.sendValue(MSG_JOIN_TABLE, 0);
  ASSERT_TRUE(pumpUntil([&] { return !p.ofType(MSG_SETTINGS).empty(); }));
  std::vector<Frame> got = p.take();
  EXPECT_EQ(types(got), (std::vector<int>{MSG_CHAT, MSG_COLOUR, MSG_BLACK_NAME, MSG_WHITE_NAME, MSG_NEW_GAME, MSG_SETTINGS}));
  EXPECT_EQ(got[0].payload, "** Guest1 joined table 1 **");
  EXPECT_EQ(got[1].value(), SPECTATOR);
  EXPECT_EQ(got[2].payload, "-Empty-");
  EXPECT_EQ(got[3].payload, "-Empty-");
  EXPECT_EQ(got[4].payload, "");
  EXPECT_EQ(got[5].payload, settingsPayload(5, 5, 0, 0));
}

TEST_F(ServerTest, NamesAreAnnouncedAndCut) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  b.send(MSG_NAME, std::string(60, 'n'));
  ASSERT_TRUE(pumpUntil([&] { return !a.ofType(MSG_CHAT).empty(); }));
  EXPECT_EQ(a.firstOf(MSG_CHAT).payload, "** " + std::string(39, 'n') + " Connected **");
  EXPECT_EQ(std::string(netServer.clients[2].name), std::string(39, 'n'));
  // Outside text is never a format.
  a.send(MSG_NAME, "%s%n%x%d");
  ASSERT_TRUE(pumpUntil([&] { return b.has(MSG_CHAT, "** %s%n%x%d Connected **"); }));
}

TEST_F(ServerTest, TablesOutsideZeroToFiveDoNotExist) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  for (int n : {6, 255 /* -1 */, 127}) {
    a.sendValue(MSG_JOIN_TABLE, n);
    ASSERT_TRUE(pumpUntil([&] { return !a.ofType(MSG_STATUS).empty(); }));
    int shown = static_cast<std::int8_t>(n);
    EXPECT_EQ(a.take()[0].payload, "< Table " + std::to_string(shown) + " does not exist >");
  }
  pump();
  EXPECT_TRUE(b.frames().empty());
  EXPECT_EQ(netServer.clients[1].table, 0);
}

// The old table hears that e left, the new one that e joined; a late joiner at a table in play gets
// its game, both names and the settings.
TEST_F(ServerTest, ChangingTablesAndLateJoiners) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  RawPeer& c = connectPeer("Cid");
  seatTwo(a, b);
  b.send(MSG_MOVE, movePayload(BLACK, 3, 19));  // BLACK d3
  pumpUntil([&] { return !c.ofType(MSG_MOVE).empty(); });
  c.take();
  c.sendValue(MSG_JOIN_TABLE, 3);
  ASSERT_TRUE(pumpUntil([&] { return a.has(MSG_CHAT, "** Cid left table 1 **") && c.has(MSG_CHAT, "** Cid joined table 4 **"); }));
  EXPECT_FALSE(a.has(MSG_CHAT, "** Cid joined table 4 **"));
  c.take();
  c.sendValue(MSG_JOIN_TABLE, 0);
  ASSERT_TRUE(pumpUntil([&] { return !c.ofType(MSG_SETTINGS).empty(); }));
  std::vector<Frame> got = c.take();
  std::vector<int> expected{MSG_CHAT, MSG_CHAT, MSG_COLOUR, MSG_GAME_RECORD, MSG_WHITE_NAME, MSG_BLACK_NAME, MSG_SETTINGS};
  ASSERT_EQ(types(got), expected);
  EXPECT_EQ(got[3].payload, std::string("\x01\x01" "d3", 4));
  EXPECT_EQ(got[4].payload, "Ann");
  EXPECT_EQ(got[5].payload, "Bob");
  EXPECT_EQ(got[6].payload, settingsPayload(5, 5, 0, 3));
}

// The first to ask plays WHITE, the second BLACK; then the game is reset and set-up begins.
TEST_F(ServerTest, SeatingTwoPlayers) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  a.sendValue(MSG_NEW_GAME, 1);
  ASSERT_TRUE(pumpUntil([&] { return b.has(MSG_WHITE_NAME, "Ann"); }));
  EXPECT_TRUE(b.has(MSG_STATUS, "<Ann is Ready to Play>"));
  EXPECT_EQ(netServer.tables[0].seated, 1);
  a.sendValue(MSG_NEW_GAME, 1);  // already seated
  pump();
  EXPECT_EQ(netServer.tables[0].seated, 1);
  a.take();
  b.take();
  b.sendValue(MSG_NEW_GAME, 1);
  ASSERT_TRUE(pumpUntil([&] { return a.has(MSG_BLACK_NAME, "Bob") && b.has(MSG_BLACK_NAME, "Bob"); }));
  EXPECT_EQ(types(a.frames()), (std::vector<int>{MSG_STATUS, MSG_NEW_GAME, MSG_START_SETUP, MSG_WHITE_NAME, MSG_BLACK_NAME}));
  EXPECT_EQ(a.firstOf(MSG_START_SETUP).value(), WHITE);
  EXPECT_EQ(b.firstOf(MSG_START_SETUP).value(), BLACK);
  EXPECT_EQ(netServer.clients[1].seat, WHITE);
  EXPECT_EQ(netServer.clients[2].seat, BLACK);
  EXPECT_EQ(netServer.tables[0].player[WHITE], 1);
  EXPECT_EQ(netServer.tables[0].player[BLACK], 2);
}

// A spectator's new game at a full table does nothing and says nothing.
TEST_F(ServerTest, SpectatorNewGameAtAFullTable) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  RawPeer& c = connectPeer("Cid");
  seatTwo(a, b);
  c.take();
  c.sendValue(MSG_NEW_GAME, 1);
  pump();
  EXPECT_TRUE(a.frames().empty());
  EXPECT_TRUE(c.frames().empty());
  EXPECT_EQ(netServer.clients[3].seat, SPECTATOR);
}

// Chat goes to everyone at every table as "[table] name> text", cut to 239 characters.
TEST_F(ServerTest, ChatReachesEveryTable) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  b.sendValue(MSG_JOIN_TABLE, 4);
  pump();
  a.take();
  b.take();
  a.send(MSG_CHAT, "hello");
  ASSERT_TRUE(pumpUntil([&] { return b.has(MSG_CHAT, "[1] Ann> hello"); }));
  EXPECT_TRUE(a.has(MSG_CHAT, "[1] Ann> hello"));
  bool hostHeard = false;
  for (const Frame& f : hostFrames) hostHeard |= f.type == MSG_CHAT && f.payload == "[1] Ann> hello";
  EXPECT_TRUE(hostHeard);
  b.send(MSG_CHAT, std::string(400, 'z'));
  ASSERT_TRUE(pumpUntil([&] { return a.has(MSG_CHAT, "[5] Bob> " + std::string(239, 'z')); }));
}

// "/list" (any text beginning with those five characters) answers only the asker, one line per
// entry, the host included; four of the characters are an ordinary chat line.
TEST_F(ServerTest, ListAnswersOnlyTheAsker) {
  hostJoins();
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  seatTwo(a, b);
  for (const char* asked : {"/list", "/listing please"}) {
    b.send(MSG_CHAT, asked);
    ASSERT_TRUE(pumpUntil([&] { return b.ofType(MSG_CHAT).size() == 4; }));
    std::vector<Frame> lines = b.take();
    EXPECT_EQ(lines[0].payload, "Client List:");
    EXPECT_EQ(lines[1].payload, " 0. Host [1] (spec)");
    EXPECT_EQ(lines[2].payload, " 1. Ann [1] (white)");
    EXPECT_EQ(lines[3].payload, " 2. Bob [1] (black)");
    pump();
    EXPECT_TRUE(a.frames().empty());
  }
  b.send(MSG_CHAT, "/lis");
  ASSERT_TRUE(pumpUntil([&] { return a.has(MSG_CHAT, "[1] Bob> /lis"); }));
}
