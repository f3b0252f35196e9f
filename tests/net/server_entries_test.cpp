// Entries coming and going: disconnections and renumbering, a full server, and peers that break the
// protocol — the server keeps serving everyone else and loses no state.
#include <random>

#include "tests/net/server_fixture.h"

using namespace net_test;

// When entry 2 of three remote clients drops out, entry 3 becomes entry 2: its socket reports under
// the new number and its seat is found under player value 2.
TEST_F(ServerTest, EntriesMoveDownWhenOneLeaves) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  RawPeer& c = connectPeer("Cid");
  c.sendValue(MSG_NEW_GAME, 1);
  pump();
  a.sendValue(MSG_NEW_GAME, 1);
  pump();
  ASSERT_EQ(netServer.tables[0].player[WHITE], 3);
  ASSERT_EQ(netServer.tables[0].player[BLACK], 1);
  a.take();
  c.take();
  b.close();
  ASSERT_TRUE(pumpUntil([&] { return a.has(MSG_CHAT, "** Bob Disconnected **"); }));
  EXPECT_TRUE(statusSeen("Client 2 is disconnected"));
  EXPECT_EQ(netServer.clientCount, 3);
  EXPECT_EQ(std::string(netServer.clients[2].name), "Cid");
  EXPECT_EQ(netServer.tables[0].player[WHITE], 2);
  EXPECT_EQ(netServer.tables[0].seated, 2);  // a spectator's going has no game effect
  EXPECT_TRUE(a.ofType(MSG_GAME_OVER).empty());
  // Cid, now entry 2, still plays WHITE at the table.
  a.send(MSG_MOVE, movePayload(BLACK, 0, 19));
  ASSERT_TRUE(pumpUntil([&] { return !c.ofType(MSG_MOVE).empty(); }));
  c.send(MSG_MOVE, movePayload(WHITE, 0, 18));
  ASSERT_TRUE(pumpUntil([&] { return a.ofType(MSG_MOVE).size() == 2; }));
  EXPECT_EQ(moveListLength(netServer.tables[0].moves), 2);
  c.send(MSG_CHAT, "still here");
  ASSERT_TRUE(pumpUntil([&] { return a.has(MSG_CHAT, "[1] Cid> still here"); }));
}

// A reset connection is reported with its reason, and a seated player's going ends the game.
TEST_F(ServerTest, ResetConnectionOfAPlayer) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  seatTwo(a, b);
  b.reset();
  ASSERT_TRUE(pumpUntil([&] { return a.has(MSG_CHAT, "** Bob Disconnected **"); }));
  EXPECT_EQ(a.firstOf(MSG_GAME_OVER).value(), BLACK);
  EXPECT_TRUE(statusSeen("Client 2 is disconnected\r\n(Reason: Connection Reset by Client)"));
  EXPECT_EQ(netServer.tables[0].seated, 0);
}

// The 48th entry (47th remote client) is accepted, the next is refused and waits; when a place comes
// free it gets in.
TEST_F(ServerTest, FullServer) {
  hostJoins();
  for (int i = 1; i < NET_MAX_ENTRIES; ++i) connectPeer();
  ASSERT_EQ(netServer.clientCount, NET_MAX_ENTRIES);
  peers.push_back(std::make_unique<RawPeer>());
  RawPeer& late = *peers.back();
  ASSERT_TRUE(late.connect(port));
  ASSERT_TRUE(pumpUntil([&] { return statusSeen("Server Full...\r\n(Connection Attempted)"); }));
  EXPECT_EQ(netServer.clientCount, NET_MAX_ENTRIES);
  peers[3]->close();
  ASSERT_TRUE(pumpUntil([&] { return netServer.clientCount == NET_MAX_ENTRIES && statusSeen("Client 47 Connected"); }));
  late.sendValue(MSG_JOIN_TABLE, 0);
  ASSERT_TRUE(pumpUntil([&] { return !late.ofType(MSG_SETTINGS).empty(); }));
}

namespace {
struct BadInput {
  const char* what;
  std::string bytes;
};
std::vector<BadInput> badInputs() {
  std::string big = frameBytes(MSG_CHAT, std::string(3000, 'x'));
  return {
      {"length 0", std::string("\x80\x80\x02", 3)},
      {"length 3", std::string("\x83\x80\x02", 3)},
      {"length 3199", std::string("\xFF\x8C\x02", 3) + std::string(3196, 'x')},
      {"length 65535", std::string("\x7F\x7F\x02xxxxxxxx", 11)},
      {"a frame of a foreign type", valueFrameBytes(MSG_CLIENT_GONE, 0) + valueFrameBytes(16, 1) + valueFrameBytes(99, 1)},
      {"empty texts of every type", [] {
         std::string all;
         for (int t = 0; t < 30; ++t) all += frameBytes(t, "");
         return all;
       }()},
  };
}
}  // namespace

// Broken frames close only the sender's connection; frames of types the server does not take change
// nothing; the other peers are served as before.
TEST_F(ServerTest, BadFramesCloseOnlyTheirConnection) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  seatTwo(a, b);
  for (const BadInput& bad : badInputs()) {
    SCOPED_TRACE(bad.what);
    RawPeer& x = connectPeer("Xen");
    int count = netServer.clientCount;
    x.sendRaw(bad.bytes);
    pump(10);
    bool closed = x.closedByServer();
    if (closed) {
      EXPECT_EQ(netServer.clientCount, count - 1);
    } else {
      EXPECT_EQ(netServer.clientCount, count);
      x.close();
      pumpUntil([&] { return netServer.clientCount == count - 1; });
    }
    EXPECT_EQ(netServer.tables[0].seated, 2);
    EXPECT_EQ(netServer.tables[0].player[WHITE], 1);
    EXPECT_EQ(netServer.tables[0].player[BLACK], 2);
    a.take();
    b.send(MSG_CHAT, bad.what);
    ASSERT_TRUE(pumpUntil([&] { return a.has(MSG_CHAT, std::string("[1] Bob> ") + bad.what); }));
  }
}

// Random bytes: the server survives them and serves the others.
TEST_F(ServerTest, RandomFramesDoNoHarm) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  seatTwo(a, b);
  std::mt19937 random(5);
  for (int round = 0; round < 12; ++round) {
    RawPeer& x = connectPeer("Rnd");
    std::string noise;
    // Well-formed frames of random types and payloads first, then pure noise.
    for (int i = 0; i < 40; ++i) {
      std::string payload(random() % 12, '\0');
      for (char& ch : payload) ch = static_cast<char>(1 + random() % 255);
      noise += frameBytes(static_cast<int>(random() % 26), payload);
    }
    for (int i = 0; i < 200; ++i) noise += static_cast<char>(random());
    x.sendRaw(noise);
    pump(4);
    x.close();
    pumpUntil([&] { return netServer.clientCount == 3; });
    ASSERT_EQ(netServer.clientCount, 3);
    for (int t = 0; t < NET_TABLES; ++t) ASSERT_LE(netServer.tables[t].seated, 2);
  }
  a.take();
  b.send(MSG_MOVE, movePayload(BLACK, 1, 19));
  ASSERT_TRUE(pumpUntil([&] { return !a.ofType(MSG_MOVE).empty(); }));
  EXPECT_EQ(netServer.tables[0].player[BLACK], 2);
}

// A peer that sends half a frame and stalls holds up nobody; one that disconnects mid-frame is
// removed and its half frame forgotten.
TEST_F(ServerTest, HalfFramesStallOnlyTheirSender) {
  RawPeer& a = connectPeer("Ann");
  RawPeer& b = connectPeer("Bob");
  RawPeer& stall = connectPeer("Sta");
  std::string chat = frameBytes(MSG_CHAT, "never finished");
  stall.sendRaw(chat.substr(0, 7));
  pump();
  EXPECT_EQ(netServer.clients[3].receive.count, 7);
  b.send(MSG_CHAT, "meanwhile");
  ASSERT_TRUE(pumpUntil([&] { return a.has(MSG_CHAT, "[1] Bob> meanwhile"); }));
  stall.sendRaw(chat.substr(7));
  ASSERT_TRUE(pumpUntil([&] { return a.has(MSG_CHAT, "[1] Sta> never finished"); }));

  stall.sendRaw(chat.substr(0, 1));
  pump();
  stall.close();
  ASSERT_TRUE(pumpUntil([&] { return a.has(MSG_CHAT, "** Sta Disconnected **"); }));
  EXPECT_EQ(netServer.clientCount, 3);
  EXPECT_EQ(netServer.clients[3].receive.count, 0);
  b.send(MSG_CHAT, "after");
  ASSERT_TRUE(pumpUntil([&] { return a.has(MSG_CHAT, "[1] Bob> after"); }));
}
